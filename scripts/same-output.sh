#!/usr/bin/env bash
# Shows whether two quilltop programs behave alike, byte for byte: before and
# after a change, run
#   scripts/same-output.sh [--quick] [--keep] OLD NEW
# where OLD and NEW are two Linux builds of quilltop, or two quilltop.exe
# builds that run under Wine (told by the file: a name ending in .exe or a
# PE32 executable). Each case lays out a board (Quilltop.cfg, a member log,
# perhaps earlier pages), copies it fresh for each program to the same path,
# runs the program there with the same arguments, standard input and a fixed
# environment (no terminal), and compares what the two leave and say: every
# file and directory of the board's tree (names, types, permission bits,
# owners, link counts and bytes), the standard output, the standard error and
# the exit status. With Linux builds, a set of cases runs on a pseudo-terminal
# of 80 x 25 instead, the program's controlling terminal and its standard
# input, output and error, and compares every byte written to it (the
# console screen, with the standard output and error among it) besides the
# files and the status. One line per case, "same" or what differs, then
# "N passed, N failed"; the status is 1 when any case differs.
#
#   --quick  fewer boards (no 20,000-member logs, fewer flag sets), for a
#            first look; Wine runs take a few times as long as Linux ones
#   --keep   keep the boards of the cases that differ (their directory is
#            printed at the end); without it they are removed
#
# MAKE_LOG names the member log generator (bench/make_log.cpp, built here
# when unset), ON_TERMINAL the runner on a pseudo-terminal
# (scripts/on_terminal.cpp, built here when unset); WINEPREFIX a Wine prefix
# to use (a fresh one of its own when unset); WINE the wine program
# (/usr/lib/wine/wine64).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

quick=no keep=no
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=yes ;;
    --keep) keep=yes ;;
    --) shift; break ;;
    -*) echo "same-output.sh: unknown option $1" >&2; exit 64 ;;
    *) break ;;
  esac
  shift
done
if [ $# -ne 2 ]; then
  echo "usage: scripts/same-output.sh [--quick] [--keep] OLD NEW" >&2
  exit 64
fi
old=$(realpath "$1")
new=$(realpath "$2")
for program in "$old" "$new"; do
  [ -f "$program" ] || { echo "same-output.sh: no program $program" >&2; exit 64; }
done

is_windows() {
  case $1 in *.exe | *.EXE) return 0 ;; esac
  file -b "$1" | grep -q '^PE32'
}
kind=linux
if is_windows "$old"; then kind=windows; fi
if { [ "$kind" = windows ] && ! is_windows "$new"; } || { [ "$kind" = linux ] && is_windows "$new"; }; then
  echo "same-output.sh: OLD and NEW must both be Linux programs or both Windows ones" >&2
  exit 64
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/same-output.XXXXXX")
# Traversable by all, so that a board handed to another user can be reached.
chmod 755 "$work"
cleanup() {
  if [ "$kind" = windows ] && [ -n "${wineserver:-}" ]; then "$wineserver" -k 2>/dev/null || true; fi
  if [ "$keep" = yes ] && [ "$failed" -gt 0 ]; then return; fi
  rm -rf "$work"
}
failed=0 passed=0
trap cleanup EXIT
umask 022

# The member logs come from the benchmark's generator, the builder of member
# blocks that every test log comes from.
make_log=${MAKE_LOG:-}
if [ -z "$make_log" ]; then
  make_log="$work/make_log"
  "${CXX:-c++}" -std=c++20 -O1 -I "$top/tests" -I "$top/bench" "$top/bench/make_log.cpp" -o "$make_log"
fi
mkdir "$work/logs"
# The terminal cases' runner: a fresh pseudo-terminal of a fixed size for
# every run, nothing typed on it, every byte written to it kept.
on_terminal=${ON_TERMINAL:-}
if [ "$kind" = linux ] && [ -z "$on_terminal" ]; then
  on_terminal="$work/on_terminal"
  "${CXX:-c++}" -std=c++20 -O1 "$top/scripts/on_terminal.cpp" -o "$on_terminal"
fi
log_of() {  # members: the path of a log with that many members, made once
  local path="$work/logs/$1.log"
  [ -f "$path" ] || "$make_log" "$1" "$path"
  printf '%s' "$path"
}

# What every run gets from its environment, nothing else: no terminal,
# a fixed locale, terminal type, time zone and home. A Linux run starts a
# session of its own, without the controlling terminal that the script may
# have been started from, on which the program would draw its screen.
mkdir "$work/home"
run_env=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 TERM=xterm TZ=UTC)
launcher=(setsid -w)
if [ "$kind" = windows ]; then
  wine=${WINE:-/usr/lib/wine/wine64}
  wineserver=$(dirname "$(realpath "$wine")")/wineserver
  [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
  export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
  mkdir -p "$WINEPREFIX"
  # Wine's words off but for its err:virtual channel, which tells of a start
  # that failed to map Windows' fixed pages; every Wine process started with
  # address-space randomisation off, as the tests' emulator starts it
  # (cmake/mingw-w64-x86_64.cmake says why).
  run_env+=(WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all,err+virtual)
  launcher=(setarch "$(uname -m)" -R "$wine")
  # One wineserver for every run, the prefix made before the first.
  env -i "${run_env[@]}" "$wineserver" -p
  env -i "${run_env[@]}" "${launcher[@]}" cmd /c exit >/dev/null 2>&1 || true
fi

# Every case's tree: the board in $tree/board, a directory outside it in
# $tree/elsewhere (the working directory of a run given -C) and one for pages
# written outside the board, $tree/pages. Both programs run at this same
# path, one after the other, so that the paths they print are the same.
tree="$work/tree"
board="$tree/board"
new_board() {  # a fresh, empty case tree
  rm -rf "$work/case"
  mkdir -p "$work/case/board" "$work/case/elsewhere" "$work/case/pages"
  cb="$work/case/board"
}

# Quilltop.cfg: log path, four flags (one character each, "-" for an empty
# line), listing, then the four bulletin paths (defaults newmem.*), CR LF.
config() {
  local logpath=$1 flags=$2 mode=$3 i flag
  local paths=("${4-newmem.ans}" "${5-newmem.asc}" "${6-newmem.rip}" "${7-newmem.bbs}")
  printf '%s\r\n' "$logpath"
  for i in 0 1 2 3; do
    flag=${flags:i:1}
    [ "$flag" = - ] && flag=
    printf '%s\r\n%s\r\n' "$flag" "${paths[i]}"
  done
  printf '%s\r\n' "$mode"
}

# One run of $1 (old or new) in the tree: arguments "${args[@]}", standard
# input from the file $input (or piped through cat when pipe=yes), or all
# three standard streams on a terminal when terminal=yes (then the
# terminal's bytes stand in for the standard output, and the standard error
# holds only what the runner says), from the working directory $cwd; `runs`
# times over, each run's status, output and errors appended.
run_side() {
  local side=$1 program i status
  program=$old
  [ "$side" = new ] && program=$new
  rm -rf "$tree"
  cp -a "$work/case" "$tree"
  : >"$work/$side.out"
  : >"$work/$side.err"
  statuses=
  for ((i = 0; i < runs; i++)); do
    status=0
    if [ "$terminal" = yes ]; then
      (cd "$cwd" && env -i "${run_env[@]}" "$on_terminal" 80 25 "$work/$side.tty" "$program" "${args[@]}" \
        </dev/null >>"$work/$side.err" 2>&1) || status=$?
      cat "$work/$side.tty" >>"$work/$side.out"
    elif [ "$pipe" = yes ]; then
      # The program's status, not that of cat (which a run that stops
      # reading may break off).
      # shellcheck disable=SC2002 # the input must come through a pipe
      (set +e +o pipefail
        cd "$cwd" && cat "$input" 2>/dev/null | env -i "${run_env[@]}" "${launcher[@]}" "$program" "${args[@]}" \
          >>"$work/$side.out" 2>>"$work/$side.err"
        exit "${PIPESTATUS[1]}") || status=$?
    else
      (cd "$cwd" && env -i "${run_env[@]}" "${launcher[@]}" "$program" "${args[@]}" <"$input" \
        >>"$work/$side.out" 2>>"$work/$side.err") || status=$?
    fi
    statuses="$statuses${statuses:+ }$status"
  done
  printf '%s\n' "$statuses" >"$work/$side.status"
  # Names, types, permission bits, owners, link counts and sizes; then every
  # file made readable for the byte comparison (Quilltop.lck is write-only).
  (cd "$tree" && find . -mindepth 1 -printf '%P %y %m %u:%g %n %s\n' | LC_ALL=C sort) >"$work/$side.list"
  chmod -R u+rwX "$tree"
  rm -rf "${work:?}/$side"
  mv "$tree" "$work/$side"
}

# Where old.$1 and new.$1 part: "at byte N, line L", or which one is shorter.
where_differs() {
  local said
  said=$(cmp "$work/old.$1" "$work/new.$1" 2>&1 || true)
  case $said in
    *differ:*) printf '%s' "${said##*differ: }" ;;
    *EOF\ on\ "$work/old.$1"*) printf 'OLD'"'"'s is shorter' ;;
    *EOF\ on\ "$work/new.$1"*) printf 'NEW'"'"'s is shorter' ;;
    *) printf '%s' "$said" ;;
  esac
}

# Runs the case NAME on the board in $work/case with the arguments after it
# (globals: input, pipe, terminal, runs, cwd, set by the caller or reset
# here).
compare() {
  local name=$1 why="" out='standard output'
  shift
  args=("$@")
  input=${input:-/dev/null} pipe=${pipe:-no} terminal=${terminal:-no} runs=${runs:-1} cwd=${cwd:-$board}
  [ "$terminal" = yes ] && out='terminal output'
  run_side old
  run_side new
  local so sn
  so=$(<"$work/old.status") sn=$(<"$work/new.status")
  [ "$so" = "$sn" ] || why="status $so, then $sn"
  cmp -s "$work/old.out" "$work/new.out" || why="$why${why:+; }$out differs ($(where_differs out))"
  cmp -s "$work/old.err" "$work/new.err" || why="$why${why:+; }standard error differs ($(where_differs err))"
  if ! cmp -s "$work/old.list" "$work/new.list"; then
    why="$why${why:+; }files differ in name, type, mode, owner, links or size: $(
      diff "$work/old.list" "$work/new.list" | sed -n 's/^\([<>]\)/\1/p' | head -4 | paste -sd ' ' - || true)"
  elif ! diff -rq "$work/old" "$work/new" >"$work/diff" 2>&1; then
    why="$why${why:+; }bytes differ in $(sed -e "s|$work/old/||g" -e "s|$work/new/||g" \
      -e 's/^Files \(.*\) and .* differ$/\1/' "$work/diff" | head -4 | paste -sd ' ' - || true)"
  fi
  if [ -n "$why" ]; then
    echo "DIFFERS $name: $why"
    failed=$((failed + 1))
    if [ "$keep" = yes ]; then
      mkdir -p "$work/differs/$name"
      mv "$work/old" "$work/old.out" "$work/old.err" "$work/old.status" "$work/old.list" \
        "$work/new" "$work/new.out" "$work/new.err" "$work/new.status" "$work/new.list" "$work/differs/$name/"
    fi
  else
    echo "same $name (status $so)"
    passed=$((passed + 1))
  fi
  input='' pipe='' terminal='' runs='' cwd=''
}

# The example board as it is, and a second run over the first one's pages.
example() {
  new_board
  cp "$top"/examples/board/Quilltop.cfg "$top"/examples/board/members.log "$cb/"
}
example && compare example
example && compare example--check --check
example && compare example--strict --strict
example && runs=2 compare example-twice-verbose -v
example && cwd=$tree/elsewhere compare example-C -C "$board"
example && cwd=$tree/elsewhere compare example-directory= --directory="$board" --check

# Generated boards: sizes x listings x formats x flags. "one" selects a
# single format, a different one as size and listing go round, so that each
# format is seen alone with each listing.
sizes=(0 1 30 1000 20000)
flag_sets=("" --check --strict -v)
if [ "$quick" = yes ]; then
  sizes=(0 1 30 1000)
  flag_sets=("" --check)
fi
modes=(DATE AMOUNT BOTH XYZ)
formats=(ANSI ASCII RIP WILDCAT)
for si in "${!sizes[@]}"; do
  members=${sizes[si]}
  for mi in "${!modes[@]}"; do
    mode=${modes[mi]}
    one=$(((si + mi) % 4))
    for selection in all one none; do
      case $selection in
        all) flags=YYYY label=all ;;
        one)
          flags=NNNN
          flags=${flags:0:one}Y${flags:one+1} label=${formats[one]}
          ;;
        none) flags=NNNN label=none ;;
      esac
      for flagset in "${flag_sets[@]}"; do
        new_board
        cp "$(log_of "$members")" "$cb/members.log"
        config members.log "$flags" "$mode" >"$cb/Quilltop.cfg"
        # shellcheck disable=SC2086 # a flag set is one word or none
        compare "$members-$mode-$label${flagset:+-}$flagset" $flagset
      done
    done
  done
done

# Boards that differ from the plain ones in one way, at a few sizes and every
# listing.
variant_sizes=(0 1 30 1000)
[ "$quick" = yes ] && variant_sizes=(1 30)
utf8_block() {  # name: one member's 13 lines, LF only, as a Linux editor writes them
  printf 'Member #:    0001\nDate:        02/19/93\nName:        %s\nAddress:     1 Main St\n' "$1"
  printf 'City:        Fresno\nState/Zip:   CA 93721\nPhone:       555-1234\nHandle:      Quill\n'
  printf 'Method:      Cash\nLevel:       Supporter\nAmount Given:  $%s\nNotes:       none\n%s\n' "$2" \
    ----------------------------------------
}
for members in "${variant_sizes[@]}"; do
  log=$(log_of "$members")
  for mode in DATE AMOUNT BOTH XYZ; do
    c="$members-$mode"
    # -C from another directory.
    new_board && cp "$log" "$cb/members.log" && config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    cwd=$tree/elsewhere compare "$c-C" -C "$board"
    # The member log on the standard input, as a file and through a pipe.
    new_board && config "" YYYY "$mode" >"$cb/Quilltop.cfg"
    input=$log compare "$c-stdin-file"
    new_board && config "" YYYY "$mode" >"$cb/Quilltop.cfg"
    input=$log pipe=yes compare "$c-stdin-pipe"
    new_board && config "" YYYY "$mode" >"$cb/Quilltop.cfg"
    input=$log pipe=yes compare "$c-stdin-pipe--check" --check
    # One bulletin, then all four, on the standard output.
    new_board && cp "$log" "$cb/members.log"
    config members.log YYYY "$mode" newmem.ans "" >"$cb/Quilltop.cfg"
    compare "$c-ascii-to-stdout"
    new_board && cp "$log" "$cb/members.log"
    config members.log YYYY "$mode" "" "" "" "" >"$cb/Quilltop.cfg"
    compare "$c-all-to-stdout"
    # An LF-only log, a CR-only one, one with a byte-order mark, blank lines
    # after the last block (a warning) and one behind a Ctrl-Z.
    new_board && tr -d '\r' <"$log" >"$cb/members.log" && config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    compare "$c-lf-log"
    new_board && tr -d '\n' <"$log" >"$cb/members.log" && config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    compare "$c-cr-log"
    new_board && { printf '\xEF\xBB\xBF'; cat "$log"; } >"$cb/members.log"
    config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    compare "$c-bom-log"
    new_board && { cat "$log"; printf '\r\n\r\n'; } >"$cb/members.log"
    config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    compare "$c-trailing-blank-lines"
    new_board && { cat "$log"; printf '\x1a\r\njunk'; } >"$cb/members.log"
    config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    compare "$c-ctrl-z"
    # Quilltop.cfg as Notepad writes it (a byte-order mark, blanks after the
    # values), with LF line ends only, and in lower case.
    new_board && cp "$log" "$cb/members.log"
    { printf '\xEF\xBB\xBF'; config 'members.log ' 'YYYY' "$mode"$' \t' 'newmem.ans ' $'newmem.asc\t'; } \
      >"$cb/Quilltop.cfg"
    compare "$c-notepad-config"
    new_board && cp "$log" "$cb/members.log"
    config members.log YYYY "$mode" | tr -d '\r' >"$cb/Quilltop.cfg"
    compare "$c-lf-config"
    new_board && cp "$log" "$cb/MEMBERS.LOG"
    config members.log yyyy "${mode,,}" NewMem.Ans newmem.asc NEWMEM.RIP newmem.bbs >"$cb/Quilltop.cfg"
    compare "$c-lower-case-config"
    # Bulletins outside the board, and a second run over the first one's
    # pages and working files.
    new_board && cp "$log" "$cb/members.log"
    config members.log YYYY "$mode" ../pages/newmem.ans ../pages/newmem.asc ../pages/newmem.rip \
      ../pages/newmem.bbs >"$cb/Quilltop.cfg"
    runs=2 compare "$c-pages-elsewhere-twice" -v
  done
done

# Names in UTF-8 beside code page 437 ones, read either way.
new_board
for name in 'José Müller' 'Jos\x82 M\x81ller' 'Łukasz Wałęsa' 'Ődön ǽsa' 'Rene\xCC\x81e ﬁ Иван' 'Ann Lee' \
  'Bad \xC3 byte' 'Zoë Ångström-Ødegård'; do
  utf8_block "$(printf '%b' "$name")" "${#name}.00"
done >"$cb/members.log"
for mode in DATE AMOUNT BOTH XYZ; do
  config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
  compare "utf8-log-$mode"
  compare "utf8-log-$mode--check" --check
  compare "utf8-log-$mode-cp437" --log-encoding=cp437
done
config members.log YYYY DATE >"$cb/Quilltop.cfg"
compare utf8-log-cp437--check --log-encoding=cp437 --check
compare utf8-log-verbose-strict -v --strict

# Runs that end early, and boards that a run refuses.
new_board && config nolog.txt YYYY DATE >"$cb/Quilltop.cfg"
compare missing-log
compare missing-log--check --check
compare missing-log--strict --strict
new_board
compare missing-config
compare missing-config--check --check
cwd=$tree/elsewhere compare missing-directory-C -C "$tree/nowhere"
new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE nodir/newmem.ans >"$cb/Quilltop.cfg"
compare bulletin-in-missing-directory
compare bulletin-in-missing-directory--check --check
new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE newmem.ans ./ >"$cb/Quilltop.cfg"
compare bulletin-names-no-file
new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE newmem.ans MEMBERS.LOG >"$cb/Quilltop.cfg"
compare bulletin-names-the-log
compare bulletin-names-the-log--check --check
new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE Regs.dat >"$cb/Quilltop.cfg"
compare bulletin-names-regs.dat
new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE x.ans X.ANS >"$cb/Quilltop.cfg"
compare two-bulletins-one-file
new_board && cp "$(log_of 3)" "$cb/Ans.dat" && config ans.dat YYYY DATE >"$cb/Quilltop.cfg"
compare log-names-a-working-file
# A full disk: a full device of the board's own, as Linux's /dev/full, where
# the script runs as root (only root makes a device node), so that no run
# writes to the machine's own devices.
full_disk() {  # a board whose ANSI page is its own full device
  new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE full >"$cb/Quilltop.cfg" &&
    mknod "$cb/full" c 1 7 2>/dev/null
}
if full_disk; then compare disk-full; else echo "skipped disk-full: a device node is made as root"; fi
# A bulletin with a second hard link, which keeps the earlier page.
new_board && cp "$(log_of 30)" "$cb/members.log" && config members.log YYYY BOTH >"$cb/Quilltop.cfg"
printf 'an earlier page\r\n' >"$cb/newmem.asc" && ln "$cb/newmem.asc" "$cb/pages-copy.asc"
compare hard-linked-bulletin -v
# The command line.
example
compare bad-option --bogus
compare two-directories -C "$board" -C "$board"
compare check-twice --check --check
compare help --help
compare version --version
# Another locale: the plain words and --check's report as LANG=C reads them.
run_env_saved=("${run_env[@]}")
run_env=("${run_env[@]/#LANG=*/LANG=C}")
compare example-LANG=C--check --check
new_board && { cat "$(log_of 5)"; printf '\r\n'; } >"$cb/members.log" && config members.log YYYY DATE >"$cb/Quilltop.cfg"
compare trailing-blank-line-LANG=C
run_env=("${run_env_saved[@]}")

# On a terminal (Linux builds): the screen drawn through a run that ends
# well, with each listing over a thousand members, and through runs that
# stop, fail or are refused, and --check's report; in UTF-8 and, once, in
# the plain characters of LANG=C.
if [ "$kind" = linux ]; then
  example && terminal=yes compare terminal-example
  example && terminal=yes compare terminal-example--check --check
  run_env_saved=("${run_env[@]}")
  run_env=("${run_env[@]/#LANG=*/LANG=C}")
  example && terminal=yes compare terminal-example-LANG=C
  run_env=("${run_env_saved[@]}")
  for mode in DATE AMOUNT BOTH XYZ; do
    new_board && cp "$(log_of 1000)" "$cb/members.log" && config members.log YYYY "$mode" >"$cb/Quilltop.cfg"
    terminal=yes compare "terminal-1000-$mode"
  done
  new_board && config nolog.txt YYYY DATE >"$cb/Quilltop.cfg"
  terminal=yes compare terminal-missing-log
  new_board
  terminal=yes compare terminal-missing-config
  new_board && cp "$(log_of 3)" "$cb/members.log" && config members.log YYYY DATE newmem.ans MEMBERS.LOG >"$cb/Quilltop.cfg"
  terminal=yes compare terminal-bulletin-names-the-log
  if full_disk; then terminal=yes compare terminal-disk-full; fi
fi

# The rules for root, on Linux: a board of another user, where the run takes
# that user's identity, and a root board in a directory its group may write.
if [ "$kind" = linux ] && [ "$(id -u)" -eq 0 ]; then
  example && chown -R nobody:nogroup "$cb" && compare other-users-board
  example && chown -R nobody:nogroup "$cb" && cwd=$tree/elsewhere compare other-users-board-C--check -C "$board" --check
  example && chmod g+w "$cb" && compare group-writable-root-board
  example && chmod g+w "$cb/Quilltop.cfg" && compare group-writable-config
  example && ln -s members.log "$cb/link.log" && chown -h nobody:nogroup "$cb/link.log" &&
    config link.log YYYY DATE >"$cb/Quilltop.cfg" && compare others-symbolic-link
fi

if [ "$failed" -gt 0 ] && [ "$keep" = yes ]; then
  echo "the boards of the cases that differ: $work/differs"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
