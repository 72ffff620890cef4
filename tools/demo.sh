#!/usr/bin/env bash
# Installs what is needed, builds, brings up an emulated LAN (three storage devices, two on the
# PC's first LAN and one on its second), lists the devices the PC finds, and removes the LAN.
# Run as root: the LAN is made of network namespaces, apart from the machine's own interfaces.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
"$top/tools/build.sh" >/dev/null
echo "Devices found by quenbyctl discover on the emulated LAN:"
"$top/out/linux/lanbed" run "$top/testbed/demo-lan.json" -- "$top/out/linux/quenbyctl" discover
