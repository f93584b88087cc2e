#!/usr/bin/env bash
# Builds quilltop and runs it on the example board in examples/board.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/needs.sh"
needs "${BUILD_PACKAGES[@]}"
build="$top/build"
cmake -S "$top" -B "$build" -DQUILLTOP_TESTS=OFF >/dev/null
cmake --build "$build" --target quilltop -j "$(nproc)" >/dev/null
cd "$top/examples/board"
status=0
"$build/quilltop" || status=$?
echo "quilltop ended with status $status; the bulletins are in examples/board:" >&2
ls -l newmem.* >&2 || true
exit "$status"
