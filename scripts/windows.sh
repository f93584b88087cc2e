#!/usr/bin/env bash
# Cross-builds quilltop.exe for 64-bit Windows with MinGW-w64 and packs the
# release zip:
#   scripts/windows.sh [BUILD_DIR]     (default build-win)
# leaves BUILD_DIR/quilltop.exe and BUILD_DIR/quilltop-1.04-win64.zip.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/needs.sh"
needs "${WINDOWS_PACKAGES[@]}"
build="${1:-$top/build-win}"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLTOP_TESTS=OFF -DQUILLTOP_WERROR=ON >/dev/null
cmake --build "$build" --target quilltop windows_zip -j "$(nproc)"
ls -l "$build/quilltop.exe" "$build"/quilltop-*-win64.zip
