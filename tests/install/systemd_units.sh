#!/bin/sh
# The example systemd units pass `systemd-analyze verify` as instances for a
# board directory whose name needs escaping, with ExecStart= pointed at the
# built quilltop and Documentation= looked up among the project's manual
# pages. systemd-analyze reports unknown settings without failing, so any
# word from it fails the test. The service's exposure, as
# `systemd-analyze security` rates the unit file, is 3.0 or lower.
#   systemd_units.sh QUILLTOP SOURCE_DIR
set -eu
quilltop=$1 source=$2
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIP: systemd-analyze is not installed; install it with: apt-get install -y systemd"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/units" "$work/man/man1" "$work/my board-1"
for unit in "$source"/examples/systemd/*; do
  sed "s|^ExecStart=/usr/bin/quilltop |ExecStart=$quilltop |" "$unit" > "$work/units/${unit##*/}"
done
grep -q "^ExecStart=$quilltop -C " "$work/units/quilltop@.service" ||
  { echo "FAIL: quilltop@.service does not run /usr/bin/quilltop -C"; exit 1; }
cp "$source/man/quilltop.1" "$work/man/man1/"
man_check=--man=yes
command -v man >/dev/null 2>&1 || man_check=--man=no

instance=$(systemd-escape --path "$work/my board-1")
status=0
for kind in service timer path; do
  unit="$work/units/quilltop@$instance.$kind"
  if ! out=$(MANPATH="$work/man" systemd-analyze verify "$man_check" "$unit" 2>&1) || [ -n "$out" ]; then
    printf 'FAIL: quilltop@.%s\n%s\n' "$kind" "$out"
    status=1
  fi
done
# "→ Overall exposure level for quilltop@i.service: 1.4 OK 🙂"
service="$work/units/quilltop@.service"
overall=$(systemd-analyze security --offline=yes "$service" 2>&1 | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')
if [ -z "$overall" ]; then
  echo "FAIL: systemd-analyze security gives no exposure for quilltop@.service"
  status=1
elif ! awk -v score="$overall" 'BEGIN { exit !(score <= 3.0) }'; then
  echo "FAIL: quilltop@.service is exposed $overall, above 3.0"
  systemd-analyze security --offline=yes "$service" 2>&1 | grep '✗'
  status=1
fi
exit $status
