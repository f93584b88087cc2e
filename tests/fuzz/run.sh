#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time; fails
# when any target finds a crash, a hang or a broken invariant.
#   tests/fuzz/run.sh [BUILD_DIR]
#   FUZZ_SECONDS=600 tests/fuzz/run.sh     # longer runs (default 30 s each)
#   FUZZ_TARGETS="backward_reader_fuzz" tests/fuzz/run.sh
# What a target finds is kept in BUILD_DIR/fuzz-artifacts/<target>/ with its
# log; the inputs it learns go to BUILD_DIR/fuzz-corpus/<target>/ (the seeds
# under tests/fuzz/corpus/ are only read). The whole-run target works in
# temporary directories under BUILD_DIR/fuzz-tmp/, where the one a crash
# left behind can be looked at.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/needs.sh"
needs clang libclang-rt-14-dev cmake ninja-build
build="${1:-$top/build-fuzz}"
seconds="${FUZZ_SECONDS:-30}"
targets="${FUZZ_TARGETS:-config_fuzz member_log_fuzz backward_reader_fuzz whole_run_fuzz}"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLTOP_WERROR=ON \
  -DQUILLTOP_FUZZ=ON -DQUILLTOP_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

failed=()
for target in $targets; do
  seeds="$top/tests/fuzz/corpus/${target%_fuzz}"
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  tmp="$build/fuzz-tmp/$target"
  mkdir -p "$corpus" "$artifacts" "$tmp"
  echo "== $target: ${seconds} s"
  if ! TMPDIR="$tmp" "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" \
       >"$artifacts/log" 2>&1; then
    tail -n 40 "$artifacts/log" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "$artifacts/log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "fuzzing: no faults found"
