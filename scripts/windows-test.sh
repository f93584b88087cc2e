#!/usr/bin/env bash
# The Windows build's tests under Wine: cross-builds quilltop.exe and the unit
# tests (warnings are errors), runs the unit tests, then compares whole runs
# of quilltop.exe with those of the Linux build LINUX_QUILLTOP
# (tests/windows/compare_runs.sh) and tries the release zip as its README
# says (tests/windows/release_zip.sh).
#   scripts/windows-test.sh LINUX_QUILLTOP [BUILD_DIR]   (default build-win-test)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/needs.sh"
needs "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
linux=$(realpath "$1")
build=$(realpath -m "${2:-$top/build-win-test}")
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DQUILLTOP_WERROR=ON >/dev/null

# A Wine prefix of the build's own, so that a fresh machine needs no set-up,
# and one wineserver kept for every run, started while the build goes on.
# Wine's words are off but for its err:virtual channel, which tells of a
# start that failed to map Windows' fixed pages.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all,err+virtual
# wine64's own programs, where Debian keeps them (the wine package adds the
# links in /usr/bin).
wineserver=/usr/lib/wine/wineserver
mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# Every Wine process starts with address-space randomisation off, as the
# tests' emulator does (cmake/mingw-w64-x86_64.cmake says why).
setarch "$(uname -m)" -R /usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1 &
boot=$!
cmake --build "$build" -j "$(nproc)"
wait "$boot" || true

cmake --build "$build" --target windows_zip >/dev/null
ctest --test-dir "$build" --output-on-failure -j 4
"$top/tests/windows/compare_runs.sh" "$linux" "$build/quilltop.exe"
"$top/tests/windows/release_zip.sh" "$build"/quilltop-*-win64.zip
