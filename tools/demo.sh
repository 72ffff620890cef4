#!/usr/bin/env bash
# Installs what is needed, builds, brings up an emulated LAN (three storage devices, two on the
# PC's first LAN and one on its second), lists the devices the PC finds, logs in to one, reads
# its volumes and code page, installs a language pack onto its real SMB share, mounts one of
# its volumes through GVfs, lists its files and unmounts it, moves it to
# another address, lists the devices again and removes the LAN. Before that it starts the window, quenby.exe, under Wine on the same PC: in a window
# when a display answers, otherwise on a virtual one, saving a screenshot. Run as root: the LAN
# is made of network namespaces, apart from the machine's own interfaces.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" demo
# Only what the demo runs: the Linux tools, the window with the device's watchdog it carries,
# and the driver that reads the window's list (tools/build.sh builds everything).
echo "building what the demo runs (a few minutes the first time)"
cmake -S "$top" -B "$top/out/build/linux" -G Ninja >/dev/null
cmake --build "$top/out/build/linux" --target lanbed quenbyctl nasemu build_arm \
  build_win32-configure >/dev/null
cmake --build "$top/out/build/win32" --target quenby quenby_gui_driver >/dev/null
# The demo devices take the user admin with an empty password.
"$top/out/linux/lanbed" run "$top/testbed/demo-lan.json" -- env QUENBY_PASSWORD= sh -c '
  set -e
  ctl=$0
  echo "$ quenbyctl discover"; "$ctl" discover
  for command in login volumes codepage; do
    echo "$ quenbyctl $command --device 10.77.1.10"; "$ctl" "$command" --device 10.77.1.10
  done
  echo "$ quenbyctl install-language --device 10.77.1.10 --language \"Western European\" --wait 3"
  "$ctl" install-language --device 10.77.1.10 --language "Western European" --wait 3
  # A volume mounted through GVfs in a D-Bus session of its own, as a desktop session has one.
  runtime=$(mktemp -d) && chmod 700 "$runtime"
  # The session bus and GVfs chatter on standard error; quenbyctl speaks through descriptor 3.
  XDG_RUNTIME_DIR=$runtime dbus-run-session -- sh -c '\''
    set -e
    echo "$ quenbyctl mount --device 10.77.1.10 HDD_1"
    path=$("$0" mount --device 10.77.1.10 HDD_1 2>&3); echo "$path"
    echo "$ ls \"$path\""; ls "$path"
    echo "$ quenbyctl unmount --device 10.77.1.10 HDD_1"
    "$0" unmount --device 10.77.1.10 HDD_1 2>&3
  '\'' "$ctl" 3>&2 2>/dev/null
  fusermount3 -u -z "$runtime/gvfs" 2>/dev/null || true
  rm -rf --one-file-system "$runtime"
  echo "$ quenbyctl set-static --device 10.77.1.10 --ip 10.77.1.50 --netmask 255.255.255.0 --gateway 10.77.1.1"
  "$ctl" set-static --device 10.77.1.10 --ip 10.77.1.50 --netmask 255.255.255.0 \
    --gateway 10.77.1.1
  echo "$ quenbyctl discover"; "$ctl" discover
  "$1"
' "$top/out/linux/quenbyctl" "$top/tools/demo-window.sh"
