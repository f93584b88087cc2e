#!/bin/sh
# What the documents show of the example board and of a scheduled run holds:
# the manual page's EXAMPLES name the example board's bulletins as its
# Quilltop.cfg spells them, which is how a run writes them; the Windows
# README's scheduled task runs with --strict, and the README tells of -v.
#   documents.sh SOURCE_DIR
set -u
source=$1
if ! command -v mandoc >/dev/null 2>&1; then
  echo "SKIP: mandoc is not installed; install it with: apt-get install -y mandoc"
  exit 77
fi
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

examples=$(mandoc -T utf8 "$source/man/quilltop.1" | sed 's/.\x08//g' | sed -n '/^EXAMPLES$/,/^[A-Z][A-Z ]*$/p')
[ -n "$examples" ] || fail "quilltop(1) has no EXAMPLES"
for line in 3 5 7 9; do
  page=$(sed -n "${line}p" "$source/examples/board/Quilltop.cfg" | tr -d '\r')
  spelt=$(printf '%s\n' "$examples" | grep -oiF -- "$page" | sort -u)
  [ "$spelt" = "$page" ] || fail "quilltop(1) EXAMPLES name $page, line $line of the example Quilltop.cfg, as:" $spelt
done

readme="$source/docs/README-windows.txt"
grep -q '^ *schtasks /create .*quilltop\.exe --strict ' "$readme" || fail "README-windows.txt: the scheduled task runs without --strict"
grep -q '^With -v (--verbose) ' "$readme" || fail "README-windows.txt tells nothing of -v"
exit $status
