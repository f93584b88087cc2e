#!/usr/bin/env bash
# The example systemd units under a real systemd: a Debian container made by
# debootstrap and booted with systemd-nspawn, with the built quilltop as
# /usr/bin/quilltop and the units in /etc/systemd/system. In it:
#   - the service runs as root in a board user's directory (the pages are
#     that user's) and in root's own (the pages are root's);
#   - systemd-analyze security rates the service 3.0 or lower;
#   - the path unit fires when a member is appended to members.log;
#   - with --strict in a drop-in, a board that --check warns about keeps
#     its pages, the unit fails with status 1 and the journal has the
#     warning.
#
#   scripts/systemd-container.sh QUILLTOP
#
# It needs root, systemd-nspawn and debootstrap (installed here as root) and
# the Debian mirror, and takes a minute or two, most of it debootstrap.
# Where no container can be made or booted here (not root, no Debian mirror,
# or systemd-nspawn cannot start one), it prints one line beginning "SKIP:"
# and exits 0; a check that fails inside a container that booted exits 1. Everything it makes is in a
# temporary folder of its own. SYSTEMD_CONTAINER_TREE names a debootstrap
# tree (bookworm, minbase, with systemd and dbus) to copy instead of making
# one, for trying the script again quickly; it is only read.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: scripts/systemd-container.sh QUILLTOP" >&2
  exit 64
fi
quilltop=$(realpath "$1")
[ -x "$quilltop" ] || { echo "systemd-container.sh: no program $quilltop" >&2; exit 64; }
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: booting a container needs root"
  exit 0
fi
. "$top/scripts/needs.sh"
needs systemd-container debootstrap

work=$(mktemp -d "${TMPDIR:-/tmp}/systemd-container.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/root"
if [ -n "${SYSTEMD_CONTAINER_TREE:-}" ]; then
  cp -a "$SYSTEMD_CONTAINER_TREE" "$tree"
elif ! debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$tree" \
    http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1; then
  tail -n 20 "$work/debootstrap.log"
  echo "SKIP: debootstrap could not make the container's tree (is the Debian mirror reachable?)"
  exit 0
fi

# The program, the units, a board user's board and one of root's.
install -m 0755 "$quilltop" "$tree/usr/bin/quilltop"
cp "$top"/examples/systemd/quilltop@.* "$tree/etc/systemd/system/"
chroot "$tree" useradd --create-home --user-group bbs
for board in bbs root-board; do
  mkdir -p "$tree/srv/$board"
  cp "$top/examples/board/Quilltop.cfg" "$top/examples/board/members.log" "$tree/srv/$board/"
done
chroot "$tree" chown -R bbs:bbs /srv/bbs
# An earlier page of root's board in the group bbs, which the page that
# replaces it keeps.
printf 'the earlier page\r\n' >"$tree/srv/root-board/newmem.ans"
chroot "$tree" chgrp bbs /srv/root-board/newmem.ans

# The checks, run once the container has booted; their lines go to
# /results/log, and the container powers off after them.
mkdir -p "$work/results"
cat >"$tree/usr/local/sbin/quilltop-check" <<'CHECK'
#!/bin/bash
exec >/results/log 2>&1
failed=0
ok() { echo "ok: $*"; }
bad() { echo "FAIL: $*"; failed=1; }
pages="newmem.ans newmem.asc newmem.rip newmem.bbs"
owners() {  # DIR USER: every page is there and belongs to USER
  local page
  for page in $pages; do
    [ "$(stat -c %U:%G "$1/$page" 2>/dev/null)" = "$2:$2" ] || return 1
  done
}
sums() { (cd /srv/bbs && md5sum $pages 2>&1); }

if systemctl start quilltop@srv-bbs.service && owners /srv/bbs bbs; then
  ok "the service as root in bbs's /srv/bbs writes bbs's pages"
else
  bad "the service in /srv/bbs: $(systemctl show -p Result,ExecMainStatus quilltop@srv-bbs.service | tr '\n' ' ')"
  ls -l /srv/bbs
fi
if systemctl start 'quilltop@srv-root\x2dboard.service' && [ "$(stat -c %U:%G /srv/root-board/newmem.ans)" = root:bbs ] &&
   ! grep -q 'the earlier page' /srv/root-board/newmem.ans && (pages=${pages#newmem.ans } && owners /srv/root-board root); then
  ok "the service in root's own /srv/root-board writes root's pages, a replaced one in its earlier group"
else
  bad "the service in /srv/root-board: $(systemctl show -p Result,ExecMainStatus 'quilltop@srv-root\x2dboard.service' | tr '\n' ' ')"
  ls -l /srv/root-board
  journalctl --no-pager -o cat -u 'quilltop@srv-root\x2dboard.service'
fi

# "→ Overall exposure level for quilltop@srv-bbs.service: 1.4 OK 🙂"
overall=$(systemd-analyze security quilltop@srv-bbs.service 2>&1 |
  sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')
if [ -n "$overall" ] && awk -v score="$overall" 'BEGIN { exit !(score <= 3.0) }'; then
  ok "systemd-analyze security rates the service $overall"
else
  bad "systemd-analyze security rates the service ${overall:-not at all}"
  systemd-analyze security quilltop@srv-bbs.service 2>&1 | grep '✗'
fi

# A member appended: the path unit starts the service, which lists them.
systemctl start quilltop@srv-bbs.path
rm -f /srv/bbs/newmem.ans
tail -n 13 /srv/bbs/members.log | sed 's/^\(Name: *\).*\r$/\1Paula Path\r/' >>/srv/bbs/members.log
for _ in $(seq 100); do
  [ -f /srv/bbs/newmem.ans ] && grep -q 'Paula Path' /srv/bbs/newmem.asc && break
  sleep 0.2
done
if [ -f /srv/bbs/newmem.ans ] && grep -q 'Paula Path' /srv/bbs/newmem.asc && owners /srv/bbs bbs; then
  ok "the path unit fires when a member is appended"
else
  bad "the path unit did not make the pages anew"
  systemctl status quilltop@srv-bbs.path quilltop@srv-bbs.service --no-pager
fi
systemctl stop quilltop@srv-bbs.path

# --strict in a drop-in, on a board whose listing is none of the three.
mkdir -p /etc/systemd/system/quilltop@srv-bbs.service.d
printf '[Service]\nExecStart=\nExecStart=/usr/bin/quilltop --strict -C %%f\n' \
  >/etc/systemd/system/quilltop@srv-bbs.service.d/strict.conf
systemctl daemon-reload
sed -i 's/^DATE\r$/DAET\r/' /srv/bbs/Quilltop.cfg
before=$(sums)
since=$(date '+%Y-%m-%d %H:%M:%S')
if systemctl start quilltop@srv-bbs.service 2>/dev/null; then
  bad "--strict: the unit did not fail"
fi
status=$(systemctl show -p ExecMainStatus --value quilltop@srv-bbs.service)
journalctl --sync
said=$(journalctl --no-pager -o cat -u quilltop@srv-bbs.service --since "$since")
if [ "$status" = 1 ] && [ "$(sums)" = "$before" ] && grep -q '^quilltop: warning: ' <<<"$said"; then
  ok "--strict in a drop-in fails the unit with 1, keeps the pages and warns in the journal"
else
  bad "--strict in a drop-in: status $status, pages kept: $([ "$(sums)" = "$before" ] && echo yes || echo no)"
  echo "$said"
fi

[ "$failed" -eq 0 ] && echo PASS || echo FAIL
CHECK
chmod 0755 "$tree/usr/local/sbin/quilltop-check"
cat >"$tree/etc/systemd/system/quilltop-check.service" <<'UNIT'
[Unit]
Description=The checks of the quilltop units
After=multi-user.target

[Service]
Type=oneshot
ExecStart=/usr/local/sbin/quilltop-check
ExecStopPost=/usr/bin/systemctl --no-block poweroff

[Install]
WantedBy=multi-user.target
UNIT
mkdir -p "$tree/etc/systemd/system/multi-user.target.wants"
ln -s ../quilltop-check.service "$tree/etc/systemd/system/multi-user.target.wants/quilltop-check.service"

# Without a network of its own, without a terminal, registered with no
# machine manager and in no unit of its own, as on a machine whose first
# process is not systemd; ended after five minutes should it never power
# off. systemd-nspawn keeps its mount propagation under
# /run/systemd/nspawn, which must be a tmpfs: one is mounted there in a
# mount namespace of the container's own, unseen by the machine.
booted=0
timeout 300 unshare --mount --propagation private sh -c '
  mkdir -p /run/systemd/nspawn && mount -t tmpfs tmpfs /run/systemd/nspawn && exec "$@"' sh \
  systemd-nspawn --quiet --boot --directory="$tree" --private-network --register=no --keep-unit \
  --bind="$work/results:/results" --console=pipe </dev/null >"$work/boot.log" 2>&1 || booted=$?
if [ ! -s "$work/results/log" ]; then
  echo "SKIP: no container booted here to try the units (systemd-nspawn ended with $booted): $(tail -n 1 "$work/boot.log")"
  exit 0
fi
cat "$work/results/log"
[ "$(tail -n 1 "$work/results/log")" = PASS ] || { echo "FAIL: the units under a booted systemd" >&2; exit 1; }
