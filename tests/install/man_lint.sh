#!/bin/sh
# Every manual page given passes Debian's mandoc checker without a warning.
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
done
exit $status
