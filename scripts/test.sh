#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test.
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
