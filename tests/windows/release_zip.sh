#!/usr/bin/env bash
# The release zip as a Windows sysop gets it: the files its README.txt names
# are in it, every text file has CR LF line ends, the README has no Linux
# paths and no links to files the zip does not hold, and what the README
# says to run works under Wine as written: the example board from its own
# folder, and the board-event batch file in C:\BBS (the Wine prefix's C:).
#   tests/windows/release_zip.sh ZIP
# WINEPREFIX and WINEDEBUG as the caller sets them; Wine starts with
# address-space randomisation off, as the tests' emulator starts it
# (cmake/mingw-w64-x86_64.cmake says why).
set -euo pipefail
zip=$(realpath "$1")
wine=(setarch "$(uname -m)" -R "${WINE:-/usr/lib/wine/wine64}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED release zip: $*"
  failures=$((failures + 1))
}

(cd "$work" && cmake -E tar xf "$zip")
top=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
for file in quilltop.exe README.txt LICENSE.txt board/Quilltop.cfg board/members.log; do
  [ -f "$top/$file" ] || fail "no $file"
done
readme="$top/README.txt"
for text in README.txt LICENSE.txt board/Quilltop.cfg board/members.log; do
  if [ "$(tr -d '\r' <"$top/$text" | wc -l)" != "$(grep -c $'\r$' "$top/$text")" ]; then
    fail "$text has a line that does not end with CR LF"
  fi
done
if grep -nE '(^|[ ("])/(srv|etc|usr|home|var|tmp|opt)/|~/|\]\(|https?:|\.md\b|\.sh\b' "$readme"; then
  fail "README.txt holds a Linux path or a link"
fi

# The example, as the README says: cd board, ..\quilltop.exe.
status=0
(cd "$top/board" && "${wine[@]}" ../quilltop.exe </dev/null >/dev/null 2>&1) || status=$?
[ "$status" = 0 ] || fail "the example board ends with $status"
for page in newmem.ans newmem.asc newmem.rip newmem.bbs; do
  [ -s "$top/board/$page" ] || fail "the example board has no $page"
done

# The board-event batch file, cut out of the README, in the folders it names.
drive=$("${wine[@]}" winepath -u 'C:\' 2>/dev/null | tr -d '\r')
mkdir -p "$drive/BBS/UTIL" "$drive/BBS/QUILLTOP"
trap 'rm -rf "$work" "$drive/BBS"' EXIT
cp "$top/quilltop.exe" "$drive/BBS/UTIL/"
sed -n '/^  @echo off/,/^  :end/p' "$readme" | sed 's/^  //' >"$drive/BBS/QUILLTOP/NEWMEM.BAT"
run_batch() {
  # The batch file's errorlevel is no failure of this script.
  (cd "$drive/BBS/QUILLTOP" && { "${wine[@]}" cmd /c 'C:\BBS\QUILLTOP\NEWMEM.BAT' </dev/null 2>/dev/null || true; } |
    tr -d '\r')
}
said=$(run_batch)
[ "$said" = "QUILLTOP: Quilltop.cfg or the member log could not be opened" ] ||
  fail "the batch file without Quilltop.cfg says '$said'"
cp "$top/board/Quilltop.cfg" "$top/board/members.log" "$drive/BBS/QUILLTOP/"
said=$(run_batch)
[ -z "$said" ] && [ -s "$drive/BBS/QUILLTOP/newmem.ans" ] || fail "the batch file on the example board says '$said'"
rm "$drive/BBS/QUILLTOP/newmem.asc" && mkdir "$drive/BBS/QUILLTOP/newmem.asc"  # a page that cannot be written
said=$(run_batch)
[ "$said" = $'Runtime error 005 at 0005:0020.\nQUILLTOP: a file failed, errorlevel 5' ] ||
  fail "the batch file on a failing board says '$said'"

if [ "$failures" -eq 0 ]; then echo "ok release zip"; fi
[ "$failures" -eq 0 ]
