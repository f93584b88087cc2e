#!/bin/sh
# Every manual page given passes Debian's mandoc checker without a warning,
# and renders each quotation closed before the next one opens: a macro
# nested in a quoting one (.Pq Ql a , Ql b) leaves its quotes unbalanced
# without a word from the checker.
#   man_lint.sh PAGE...
set -u
if ! command -v mandoc >/dev/null 2>&1; then
  echo "SKIP: mandoc is not installed; install it with: apt-get install -y mandoc"
  exit 77
fi
status=0
for page in "$@"; do
  # Warnings and worse only: style notes such as "referenced manual not
  # found" depend on what the machine has installed.
  if ! out=$(mandoc -T lint -W warning "$page" 2>&1) || [ -n "$out" ]; then
    printf 'FAIL: %s\n%s\n' "$page" "$out"
    status=1
  fi
  # The page's quotation marks in the order they stand, each pair taken
  # out once (as bytes, in any locale: an opening mark is A, a closing one
  # B): anything left is a quotation opened inside another or never closed.
  left=$(mandoc -T utf8 "$page" | sed 's/.\x08//g; s/[AB]//g; s/‘/A/g; s/“/A/g; s/’/B/g; s/”/B/g' | tr -cd AB | sed 's/AB//g')
  if [ -n "$left" ]; then
    printf 'FAIL: %s renders unbalanced quotation marks: %s\n' "$page" "$left"
    status=1
  fi
done
exit $status
