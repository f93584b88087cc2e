#!/usr/bin/env bash
# Runs quilltop under every address-space limit (ulimit -v) from FROM to TO
# KiB in steps of STEP KiB, on a small board with every bulletin selected:
# as root in a board of root's, and (run as root) as the board's user in a
# board of its own. Every run must end with status 0 or 203, by no signal,
# with each page the earlier one or a complete new one, and no temporary
# page left. CI runs it once; it takes a minute or two (the two users' runs
# go side by side).
#   scripts/memory-sweep.sh QUILLTOP [FROM TO STEP]
set -euo pipefail
binary=$(realpath "$1")
from=${2:-2048}
to=${3:-16384}
step=${4:-4}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$binary" "$work/quilltop"
chmod 755 "$work/quilltop"

block() {
  printf 'Member #:    %s\r\nDate Given:  02/19/93\r\nName:        %s\r\n' "$1" "$2"
  for i in 4 5 6 7 8 9 10; do printf 'Line %s\r\n' "$i"; done
  printf 'Amount Given:  $5.00\r\nLine 12\r\nLine 13\r\n'
}

pages=(NEWMEM.ANS NEWMEM.ASC NEWMEM.RIP NEWMEM.BBS)

# A board in $work/$1: three members, every bulletin selected.
make_board() {
  local dir="$work/$1"
  mkdir -p "$dir"
  { block 1 "Olga Hart"; block 2 "Doug Smith"; block 3 "Ann Lee"; } >"$dir/MEMBERS.LOG"
  printf '%s\r\n' MEMBERS.LOG Y NEWMEM.ANS Y NEWMEM.ASC Y NEWMEM.RIP Y NEWMEM.BBS BOTH >"$dir/Quilltop.cfg"
}

shopt -s nullglob

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# One run in board $1 under a limit of $2 KiB, as user $3 (root or nobody).
try() {
  local dir="$work/$1" limit=$2 user=$3 status page bytes
  for page in "${pages[@]}"; do printf 'the earlier %s\r\n' "$page" >"$dir/$page"; done
  [ "$user" = root ] || chown "$user" "$dir"/*
  set +e
  if [ "$user" = root ]; then
    (cd "$dir" && ulimit -v "$limit" && exec "$work/quilltop") >"$dir.out" 2>"$dir.err" </dev/null
  else
    (cd "$dir" && exec setpriv --reuid="$user" --regid=nogroup --clear-groups \
      bash -c "ulimit -v $limit && exec $work/quilltop") >"$dir.out" 2>"$dir.err" </dev/null
  fi
  status=$?
  set -e
  local err
  err=$(<"$dir.err")
  # A limit too small to start the program at all (the loader fails) is no
  # run of quilltop's.
  if [ "$status" = 127 ] || [[ "$err" == *"error while loading shared libraries"* ]]; then return; fi
  runs=$((runs + 1))
  case "$status" in
    0 | 203) ;;
    *) fail "$user, ulimit -v $limit: status $status: ${err:0:300}" ;;
  esac
  for page in "${pages[@]}"; do
    bytes=$(<"$dir/$page")
    if [ "$bytes" = "the earlier $page"$'\r' ]; then
      [ "$status" != 0 ] || fail "$user, ulimit -v $limit: $page not written"
    elif [[ "$bytes" != *"Ann Lee"* ]]; then
      fail "$user, ulimit -v $limit: $page torn"
    fi
  done
  local left=("$dir"/.[!.]*)
  if [ "${#left[@]}" != 0 ]; then
    fail "$user, ulimit -v $limit: left ${left[*]}"
    rm -f "${left[@]}"
  fi
}

# Every limit for one user, in a board of its own; says how it went.
sweep() {
  local board=$1 user=$2 limit
  failures=0
  runs=0
  for ((limit = from; limit <= to; limit += step)); do try "$board" "$limit" "$user"; done
  echo "$user: $runs runs under ulimit -v $from to $to KiB, $failures failures"
  [ "$failures" = 0 ]
}

make_board root-board
make_board user-board
chown -R nobody "$work/user-board"
sweep root-board root &
as_root=$!
sweep user-board nobody &
as_user=$!
ok=0
wait "$as_root" || ok=1
wait "$as_user" || ok=1
exit "$ok"
