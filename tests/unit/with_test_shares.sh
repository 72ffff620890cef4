#!/bin/sh
# Runs a Windows test program under Wine with two device shares: \\10.99.0.1\HDD_1 with room
# and \\10.99.0.1\HDD_2 with 64 KiB in all, each a link in the prefix's dosdevices/unc to a
# fresh local folder. No network and a private mount table; the links, the folders and the
# prefix's unc folder (when this made it) are removed afterwards.
# Usage: with_test_shares.sh PREFIX PROGRAM.exe
set -eu
prefix=$(cd "$1" && pwd)
program=$2
host=10.99.0.1
unc="$prefix/dosdevices/unc"
work=$(mktemp -d)
made_unc=
[ -d "$unc" ] || made_unc=yes
cleanup() {
  rm -rf "${unc:?}/$host" "$work"
  if [ -n "$made_unc" ]; then rmdir "$unc" 2>/dev/null || true; fi
}
trap cleanup EXIT
mkdir -p "$unc/$host" "$work/room" "$work/full"
ln -sfn "$work/room" "$unc/$host/HDD_1"
ln -sfn "$work/full" "$unc/$host/HDD_2"

export WINEPREFIX="$prefix" WINEDEBUG=-all
export QUENBY_TEST_SHARE="\\\\$host\\HDD_1" QUENBY_TEST_FULL_SHARE="\\\\$host\\HDD_2"
export QUENBY_TEST_SHARE_FOLDER="$work/room"
status=0
unshare --net --mount sh -c '
  mount -t tmpfs -o size=64k quenby-full-share "$1/full" || exit 1
  wine "$2"
  status=$?
  wineserver -k
  exit $status' sh "$work" "$program" || status=$?
exit $status
