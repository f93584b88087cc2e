#!/usr/bin/env bash
# quilltop.exe under Wine against the Linux build, run for run: on the example
# board and on boards like the bulletin tests' (every listing, odd and full
# pages, trailing blank lines, a Ctrl-Z, an unknown listing, the standard
# input, a second run over the first one's pages), on boards as Linux and
# Windows editors write them (LF and mixed line ends, byte-order marks, UTF-8
# names beside code page 437 ones, a Notepad Quilltop.cfg with blanks after
# its values, Windows paths), each board's bulletins,
# working files and Regs.dat must be byte-identical, and so must the exit
# status, the standard output (the run-time error line) and the plain words
# on standard error, also of a missing member log, a missing Quilltop.cfg, a
# bulletin or a member log in a missing directory, a member log that is a
# directory or a device and a full disk, and of boards that the run's plan
# refuses; boards whose names Windows takes without the dots and blanks they
# end in are held to what those names are on Windows.
#   tests/windows/compare_runs.sh LINUX_QUILLTOP QUILLTOP_EXE
# WINEPREFIX and WINEDEBUG as the caller sets them; MAKE_LOG names the member
# log generator when it is not in the Linux build's bench/. Wine starts with
# address-space randomisation off, as the tests' emulator starts it
# (cmake/mingw-w64-x86_64.cmake says why).
set -euo pipefail
linux=$(realpath "$1")
exe=$(realpath "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
wine=(setarch "$(uname -m)" -R "${WINE:-/usr/lib/wine/wine64}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Member logs from the benchmark's generator beside the Linux build, so that
# every log of the tests comes from one builder of member blocks.
make_log=${MAKE_LOG:-$(dirname "$linux")/bench/quilltop_bench_log}
log() {  # members, then an optional trailer
  "$make_log" "$1" "$work/log.tmp"
  cat "$work/log.tmp"
  printf '%b' "${2:-}"
}
config() {  # logPath mode [page paths]
  printf '%s\r\nY\r\n%s\r\nY\r\n%s\r\nY\r\n%s\r\nY\r\n%s\r\n%s\r\n' "$1" "${3:-newmem.ans}" "${4:-newmem.asc}" \
    "${5:-newmem.rip}" "${6:-newmem.bbs}" "$2"
}

failures=0
passed=0
# Runs both builds on a copy of board $1 each (with standard input $2) and
# compares everything they leave and say.
# The arguments of both runs are in `args`.
args=()
retried=0
# Runs quilltop.exe on a fresh copy of board $1 into $1.windows, with
# standard input $2; its status goes to `ws`.
run_windows() {
  local name=$1 input=$2 win="$work/$1.windows"
  rm -rf "$win" && cp -r "$work/$name" "$win"
  ws=0
  (cd "$win" && "${wine[@]}" "$exe" "${args[@]}" <"$input" >"$work/$name.windows.out" 2>"$work/$name.windows.err") || ws=$?
}
# Whether the two runs of board $1 (statuses ls and ws) left and said the
# same; what differs goes to `why`.
same_runs() {
  local name=$1 lin="$work/$1.linux" win="$work/$1.windows"
  why=""
  [ "$ls" = "$ws" ] || why="exit status $ls on Linux, $ws on Windows"
  cmp -s "$work/$name.linux.out" "$work/$name.windows.out" || why="$why; standard output differs"
  # The plain words name the run's directory as each system spells it; a
  # shell command that a Linux warning suggests has no Windows counterpart.
  local lerr werr windir="Z:${win//\//\\}"
  lerr=$(sed 's/; delete them with: .*//' "$work/$name.linux.err")
  werr=$(<"$work/$name.windows.err")
  [ "${lerr//"$lin"/DIR}" = "${werr//"$windir"/DIR}" ] || why="$why; standard error differs"
  diff -r "$lin" "$win" >"$work/$name.diff" 2>&1 || why="$why; files differ: $(head -c 300 "$work/$name.diff")"
  [ -z "$why" ]
}
compare() {
  local name=$1 input=${2:-/dev/null} lin="$work/$1.linux"
  cp -r "$work/$name" "$lin"
  local ls=0 ws why note=""
  (cd "$lin" && "$linux" "${args[@]}" <"$input" >"$work/$name.linux.out" 2>"$work/$name.linux.err") || ls=$?
  run_windows "$name" "$input"
  if ! same_runs "$name" && grep -q 'err:virtual:' "$work/$name.windows.err"; then
    # Wine itself failed to map Windows' fixed pages at its start (its
    # err:virtual channel says so), before the program ran: the case is run
    # once more on a fresh board, and what the first run said is printed.
    # Any other difference fails at once, so that a fault of the program
    # that shows only now and then is never run away from.
    note=" after a retry; the first Windows run: $why; status $ws, standard error '$(head -c 300 "$work/$name.windows.err" | tr -c '[:print:]' '?')'"
    run_windows "$name" "$input"
    if same_runs "$name"; then retried=$((retried + 1)); fi
  fi
  if [ -n "$why" ]; then
    echo "FAILED $name: $why"
    failures=$((failures + 1))
  else
    echo "ok $name (status $ls, $(find "$lin" -type f | wc -l) files)$note"
    passed=$((passed + 1))
  fi
}

mkdir "$work/example" && cp "$top"/examples/board/* "$work/example/"
compare example
# A second run over the first one's pages and working files.
rm -rf "$work/example.again" && cp -r "$work/example.linux" "$work/example.again" && compare example.again

for mode in DATE AMOUNT BOTH; do
  for members in 0 5 31; do
    b="$mode.$members"
    mkdir "$work/$b"
    log "$members" >"$work/$b/members.log"
    config members.log "$mode" >"$work/$b/Quilltop.cfg"
    compare "$b"
  done
done
mkdir "$work/trailing-blank-lines" && log 7 '\r\n\r\n' >"$work/trailing-blank-lines/members.log"
config members.log DATE >"$work/trailing-blank-lines/Quilltop.cfg"
compare trailing-blank-lines
mkdir "$work/ctrl-z" && log 6 '\x1a\r\njunk' >"$work/ctrl-z/members.log"
config members.log AMOUNT >"$work/ctrl-z/Quilltop.cfg"
compare ctrl-z
# Linux line ends in Quilltop.cfg, a lower-case flag and mode, an unknown
# listing that leaves only the RIP page.
mkdir "$work/lf-config" && log 4 >"$work/lf-config/members.log"
config members.log both | tr -d '\r' | sed 's/^Y$/y/' >"$work/lf-config/Quilltop.cfg"
compare lf-config
mkdir "$work/unknown-listing" && log 4 >"$work/unknown-listing/members.log"
config members.log WEEKLY >"$work/unknown-listing/Quilltop.cfg"
compare unknown-listing
# The member log on the standard input.
mkdir "$work/standard-input" && log 9 >"$work/standard-input.log"
config "" DATE >"$work/standard-input/Quilltop.cfg"
compare standard-input "$work/standard-input.log"
# What the plan refuses before anything is written: a member log named as
# the lock file, a bulletin path that holds a NUL byte, a member log or a
# bulletin that has the name of a page's temporary file. (A standard input
# that is a working file is not among them: Wine describes no file handle it
# was given as standard input, which the run then reads as a pipe.)
mkdir "$work/log-is-lock-file" && config quilltop.lck DATE >"$work/log-is-lock-file/Quilltop.cfg"
compare log-is-lock-file
mkdir "$work/nul-in-a-page" && log 3 >"$work/nul-in-a-page/members.log"
printf 'members.log\r\nY\r\nnewmem.ans\r\nY\r\nx\0.asc\r\nN\r\n\r\nN\r\n\r\nDATE\r\n' >"$work/nul-in-a-page/Quilltop.cfg"
compare nul-in-a-page
mkdir "$work/log-named-as-a-temporary" && log 3 >"$work/log-named-as-a-temporary/.newmem.ans.oldlog"
config .newmem.ans.oldlog DATE >"$work/log-named-as-a-temporary/Quilltop.cfg"
compare log-named-as-a-temporary
mkdir "$work/page-named-as-a-temporary" && log 3 >"$work/page-named-as-a-temporary/members.log"
config members.log DATE .newmem.asc.AAAAAA >"$work/page-named-as-a-temporary/Quilltop.cfg"
compare page-named-as-a-temporary

# Boards as Linux and Windows editors write them.
block() {  # name: one member's 13 lines, CR LF
  printf 'Member #:    0001\r\nDate:        02/19/93\r\nName:        %s\r\nAddress:     1 Main St\r\n' "$1"
  printf 'City:        Fresno\r\nState/Zip:   CA 93721\r\nPhone:       555-1234\r\nHandle:      Quill\r\n'
  printf 'Method:      Cash\r\nLevel:       Supporter\r\nAmount Given:  $5\r\nNotes:       none\r\n%s\r\n' \
    ----------------------------------------
}
mkdir "$work/lf-log" && log 9 | tr -d '\r' >"$work/lf-log/members.log"
config members.log DATE >"$work/lf-log/Quilltop.cfg"
compare lf-log
mkdir "$work/mixed-log" && { log 6; log 1 | tr -d '\r'; } >"$work/mixed-log/members.log"
config members.log AMOUNT >"$work/mixed-log/Quilltop.cfg"
compare mixed-log
mkdir "$work/bom-log" && { printf '\xEF\xBB\xBF'; log 5; } >"$work/bom-log/members.log"
config members.log BOTH >"$work/bom-log/Quilltop.cfg"
compare bom-log
mkdir "$work/utf8-names"
for name in 'José Müller' 'Jos\x82 M\x81ller' 'Łukasz Wałęsa' 'Ődön ǽsa' 'Rene\xCC\x81e ﬁ Иван' 'Ann Lee'; do
  block "$(printf '%b' "$name")"
done | tr -d '\r' >"$work/utf8-names/members.log"
config members.log DATE >"$work/utf8-names/Quilltop.cfg"
compare utf8-names
rm -rf "$work/utf8-names-cp437" && cp -r "$work/utf8-names" "$work/utf8-names-cp437"
args=(--log-encoding=cp437)
compare utf8-names-cp437
args=()
# Notepad's UTF-8: a byte-order mark, CR LF, and blanks after values.
mkdir "$work/notepad-config" && log 8 >"$work/notepad-config/members.log"
{ printf '\xEF\xBB\xBF'; config 'members.log ' $'date \t' 'newmem.ans ' $'newmem.asc\t'; } >"$work/notepad-config/Quilltop.cfg"
compare notepad-config
# "date " lists by date there, and "newmem.ans " is newmem.ans.
if ! [ -s "$work/notepad-config.windows/Ans.dat" ] || ! [ -s "$work/notepad-config.windows/newmem.ans" ] ||
  [ -e "$work/notepad-config.windows/newmem.ans " ]; then
  echo "FAILED notepad-config: no listing by date in newmem.ans"
  failures=$((failures + 1))
fi

# How runs end early.
mkdir "$work/missing-log" && config nolog.txt DATE >"$work/missing-log/Quilltop.cfg"
compare missing-log
mkdir "$work/missing-config"
compare missing-config
mkdir "$work/missing-directory" && log 3 >"$work/missing-directory/members.log"
config members.log DATE nodir/newmem.ans >"$work/missing-directory/Quilltop.cfg"
compare missing-directory
# A member log below a missing directory: the same words as on Linux.
mkdir "$work/log-in-missing-directory" && config nodir/members.log DATE >"$work/log-in-missing-directory/Quilltop.cfg"
compare log-in-missing-directory

# A member log that is a directory, or a device: refused with 5 by both,
# before anything is written.
mkdir -p "$work/log-directory/LOGS" && config LOGS DATE >"$work/log-directory/Quilltop.cfg"
compare log-directory
# The device is a null device of the board's own, made where the script runs
# as root, which Wine reaches by the same name.
mkdir "$work/device-log.linux" "$work/device-log.windows"
if mknod "$work/device-log.linux/null" c 1 3 2>/dev/null && mknod "$work/device-log.windows/null" c 1 3; then
  config null DATE >"$work/device-log.linux/Quilltop.cfg"
  cp "$work/device-log.linux/Quilltop.cfg" "$work/device-log.windows/"
  ls=0 ws=0
  (cd "$work/device-log.linux" && "$linux" </dev/null >/dev/null 2>&1) || ls=$?
  (cd "$work/device-log.windows" && "${wine[@]}" "$exe" </dev/null >/dev/null 2>&1) || ws=$?
  if [ "$ls" = 5 ] && [ "$ws" = 5 ] && [ "$(ls "$work/device-log.windows" | tr '\n' ' ')" = "Quilltop.cfg null " ]; then
    echo "ok device-log (status $ls)"
    passed=$((passed + 1))
  else
    echo "FAILED device-log: Linux $ls, Windows $ws, Windows files: $(ls "$work/device-log.windows" | tr '\n' ' ')"
    failures=$((failures + 1))
  fi
else
  echo "skipped device-log: a device node is made as root"
fi

# Names that Windows takes without the dots and blanks they end in. What
# Linux writes under such a name (NEWMEM.ANS.) a Windows disk cannot hold,
# so these boards hold the Windows run to what the names are there: one of
# the run's files named twice is refused with 5, nothing written; a page
# named so alone is the page of the name Windows gives it, as Linux writes
# it under that name, and --check says that name.
refused_on_windows() {  # board: status 5 as --check says, every file as it was
  local predicted
  predicted=$(cd "$work/$1" && "${wine[@]}" "$exe" --check </dev/null 2>&1) || true
  run_windows "$1" /dev/null
  if [ "$ws" = 5 ] && [[ "$predicted" == *$'\na run ends with status 5: '* ]] &&
    diff -r "$work/$1" "$work/$1.windows" >"$work/$1.diff" 2>&1; then
    echo "ok $1 (Windows status 5, nothing written)"
    passed=$((passed + 1))
  else
    echo "FAILED $1: Windows status $ws: $(head -c 300 "$work/$1.diff") $(head -c 200 "$work/$1.windows.err")" \
      "$(grep 'a run ends' <<<"$predicted")"
    failures=$((failures + 1))
  fi
}
mkdir "$work/dotted-clash" && log 3 >"$work/dotted-clash/members.log"
config members.log DATE newmem.ans NEWMEM.ANS. >"$work/dotted-clash/Quilltop.cfg"
refused_on_windows dotted-clash
mkdir "$work/dotted-working-file" && log 3 >"$work/dotted-working-file/members.log"
config members.log DATE ans.dat. >"$work/dotted-working-file/Quilltop.cfg"
refused_on_windows dotted-working-file
mkdir "$work/blank-dotted-regs" && log 3 >"$work/blank-dotted-regs/members.log"
config members.log DATE newmem.ans 'regs.dat ..' >"$work/blank-dotted-regs/Quilltop.cfg"
refused_on_windows blank-dotted-regs
mkdir "$work/dotted-log" && config ans.dat. DATE >"$work/dotted-log/Quilltop.cfg"
refused_on_windows dotted-log
mkdir "$work/dotted-page.linux" "$work/dotted-page.windows"
for side in linux windows; do log 4 >"$work/dotted-page.$side/members.log"; done
config members.log AMOUNT newmem.ans newmem.asc >"$work/dotted-page.linux/Quilltop.cfg"
config members.log AMOUNT newmem.ans 'newmem.asc .' >"$work/dotted-page.windows/Quilltop.cfg"
wcheck=$(cd "$work/dotted-page.windows" && "${wine[@]}" "$exe" --check </dev/null 2>&1) || true
ls=0 ws=0
(cd "$work/dotted-page.linux" && "$linux" </dev/null >/dev/null 2>&1) || ls=$?
(cd "$work/dotted-page.windows" && "${wine[@]}" "$exe" </dev/null >/dev/null 2>&1) || ws=$?
if [ "$ls" = 0 ] && [ "$ws" = 0 ] && [[ "$wcheck" == *'"NEWMEM.ASC ."     to be created as newmem.asc'$'\n'* ]] &&
  diff -r -x Quilltop.cfg "$work/dotted-page.linux" "$work/dotted-page.windows" >"$work/dotted-page.diff" 2>&1; then
  echo "ok dotted-page (status $ls, $(find "$work/dotted-page.windows" -type f | wc -l) files)"
  passed=$((passed + 1))
else
  echo "FAILED dotted-page: Linux $ls, Windows $ws: $(head -c 300 "$work/dotted-page.diff") $(grep ASCII <<<"$wcheck")"
  failures=$((failures + 1))
fi

# A full disk: a full device of the board's own (as Linux's /dev/full, made
# where the script runs as root, so that no run writes to the machine's own
# devices), which Wine reaches by the same name; only the statuses and the
# run-time error lines are compared.
mkdir "$work/full-disk.linux" "$work/full-disk.windows"
if mknod "$work/full-disk.linux/full" c 1 7 2>/dev/null && mknod "$work/full-disk.windows/full" c 1 7; then
  log 3 >"$work/full-disk.linux/members.log" && cp "$work/full-disk.linux/members.log" "$work/full-disk.windows/"
  config members.log DATE full >"$work/full-disk.linux/Quilltop.cfg"
  cp "$work/full-disk.linux/Quilltop.cfg" "$work/full-disk.windows/"
  ls=0 ws=0
  lout=$(cd "$work/full-disk.linux" && "$linux" </dev/null 2>/dev/null) || ls=$?
  wout=$(cd "$work/full-disk.windows" && "${wine[@]}" "$exe" </dev/null 2>"$work/full-disk.windows.err") || ws=$?
  if [ "$ls" = 101 ] && [ "$ws" = "$ls" ] && [ "$lout" = "$wout" ] && [ -c "$work/full-disk.linux/full" ] &&
    [ -c "$work/full-disk.windows/full" ]; then
    echo "ok full-disk (status $ls, $wout)"
    passed=$((passed + 1))
  else
    echo "FAILED full-disk: Linux $ls '$lout', Windows $ws '$wout', $(head -c 300 "$work/full-disk.windows.err")"
    failures=$((failures + 1))
  fi
else
  echo "skipped full-disk: a device node is made as root"
fi

# Windows paths, as the release README writes them: an absolute log path with
# a drive and backslashes, bulletins in ..\GFILES; the Linux board has the
# same paths the Linux way. Statuses, standard output and every file but
# Quilltop.cfg are compared.
for side in linux windows; do
  mkdir -p "$work/paths.$side/BBS/QUILLTOP" "$work/paths.$side/BBS/GFILES" "$work/paths.$side/BBS/LOGS"
  log 5 >"$work/paths.$side/BBS/LOGS/MEMBERS.LOG"
done
lroot="$work/paths.linux/BBS" wroot="Z:${work//\//\\}\\paths.windows\\BBS"
config "$lroot/LOGS/MEMBERS.LOG" DATE ../GFILES/NEWMEM.ANS ../GFILES/NEWMEM.ASC ../GFILES/NEWMEM.RIP \
  ../GFILES/NEWMEM.BBS >"$lroot/QUILLTOP/Quilltop.cfg"
config "$wroot\\LOGS\\MEMBERS.LOG" DATE '..\GFILES\NEWMEM.ANS' '..\GFILES\NEWMEM.ASC' '..\GFILES\NEWMEM.RIP' \
  '..\GFILES\NEWMEM.BBS' >"$work/paths.windows/BBS/QUILLTOP/Quilltop.cfg"
ls=0 ws=0
lout=$(cd "$lroot/QUILLTOP" && "$linux" </dev/null 2>/dev/null) || ls=$?
wout=$(cd "$work/paths.windows/BBS/QUILLTOP" && "${wine[@]}" "$exe" </dev/null 2>"$work/paths.windows.err") || ws=$?
if [ "$ls" = 0 ] && [ "$ws" = 0 ] && [ "$lout" = "$wout" ] && [ -s "$lroot/GFILES/NEWMEM.ANS" ] &&
  diff -r -x Quilltop.cfg "$work/paths.linux" "$work/paths.windows" >"$work/paths.diff" 2>&1; then
  echo "ok windows-paths (status $ls, $(find "$lroot" -type f | wc -l) files)"
  passed=$((passed + 1))
else
  echo "FAILED windows-paths: Linux $ls, Windows $ws: $(head -c 300 "$work/paths.diff") $(head -c 300 "$work/paths.windows.err")"
  failures=$((failures + 1))
fi

echo "compare_runs: $passed passed ($retried after a retry), $failures failed"
[ "$failures" -eq 0 ]
