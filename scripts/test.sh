#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test: the Linux
# build's, then the Windows build's under Wine (scripts/windows-test.sh) in
# BUILD_DIR-windows, unless QUILLTOP_WINDOWS_TESTS=off (a second build of the
# same sources, under the sanitizers, has no need of them again).
#   scripts/test.sh [BUILD_DIR] [extra cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/needs.sh"
needs "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build="${1:-$top/build-test}"
shift || true
cmake -S "$top" -B "$build" -DQUILLTOP_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ "${QUILLTOP_WINDOWS_TESTS:-on}" != off ]; then
  "$top/scripts/windows-test.sh" "$build/quilltop" "$build-windows"
fi
