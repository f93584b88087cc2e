#!/bin/sh
# Installs the build under /usr in a temporary DESTDIR, checks that the tree
# holds exactly what a package of it must, and runs the installed quilltop on
# a copy of the installed example board.
#   installed_tree.sh CMAKE BUILD_DIR CONFIG PREVIEW_BUILT(0|1)
set -eu
cmake=$1 build=$2 config=$3 preview=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr --config "$config" >/dev/null
usr="$work/root/usr"

# The installed files, nothing missing and nothing more: only the example
# board's two inputs, not what a run leaves there.
{
  echo bin/quilltop
  echo share/doc/quilltop/LICENSE
  echo share/doc/quilltop/README.md
  echo share/doc/quilltop/examples/board/Quilltop.cfg
  echo share/doc/quilltop/examples/board/members.log
  echo share/doc/quilltop/examples/cron/quilltop
  echo share/doc/quilltop/examples/systemd/quilltop@.path
  echo share/doc/quilltop/examples/systemd/quilltop@.service
  echo share/doc/quilltop/examples/systemd/quilltop@.timer
  echo share/bash-completion/completions/quilltop
  echo share/man/man1/quilltop.1
  if [ "$preview" = 1 ]; then
    echo bin/quilltop-preview
    echo share/bash-completion/completions/quilltop-preview
    echo share/man/man1/quilltop-preview.1
  fi
} | LC_ALL=C sort > "$work/expected-files"
(cd "$usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > "$work/installed-files"
diff "$work/expected-files" "$work/installed-files" >&2 || fail "installed files differ (< expected, > installed)"
[ -x "$usr/bin/quilltop" ] || fail "bin/quilltop is not executable"

[ "$("$usr/bin/quilltop" --version)" = "quilltop 1.04" ] || fail "installed quilltop --version is not \"quilltop 1.04\""

# A run on the installed example board, without a controlling terminal as
# from cron: status 0, nothing on standard output, and on standard error
# only the warnings of the one long name that pushes its row.
cp -R "$usr/share/doc/quilltop/examples/board" "$work/board"
cd "$work/board"
status=0
setsid -w "$usr/bin/quilltop" </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" = 0 ] || { cat "$work/stderr" >&2; fail "installed quilltop ended with status $status"; }
[ ! -s "$work/stdout" ] || fail "installed quilltop wrote to standard output"
long_name="quilltop: warning: names of 28 characters push the rows 9 columns right on the ANSI and WILDCAT bulletins, whose name columns hold 19 (the newest is block 17)
quilltop: warning: names of 28 characters push the rows 11 columns right on the ASCII bulletin, whose name columns hold 17 (the newest is block 17)"
[ "$(cat "$work/stderr")" = "$long_name" ] || { cat "$work/stderr" >&2; fail "installed quilltop wrote other words to standard error"; }

for bulletin in newmem.ans newmem.asc newmem.rip newmem.bbs; do
  [ -s "$bulletin" ] || fail "no bulletin $bulletin"
done
leftover=$(ls -A | grep '^\.' || true)
[ -z "$leftover" ] || fail "temporary files left: $leftover"

# The ASCII page: 22 lines, each ended by CR LF, the first the top of the
# box (3 spaces, a double top-left corner, 67 double bars, a double
# top-right corner), the last the banner.
lf=$(tr -cd '\n' < newmem.asc | wc -c)
cr=$(tr -cd '\r' < newmem.asc | wc -c)
[ "$lf" -eq 22 ] && [ "$cr" -eq 22 ] || fail "newmem.asc has $lf LF and $cr CR, not 22 lines ended by CR LF"
{
  printf '   \311'
  i=0
  while [ $i -lt 67 ]; do printf '\315'; i=$((i + 1)); done
  printf '\273\r\n'
} > "$work/box-top"
head -c 74 newmem.asc | cmp -s - "$work/box-top" || fail "newmem.asc does not begin with the top line of its box"
printf '       QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692\r\n' > "$work/banner"
tail -c 67 newmem.asc | cmp -s - "$work/banner" || fail "newmem.asc does not end with its banner line"
echo "installed tree and its run on the example board: ok"
