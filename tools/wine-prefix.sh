#!/usr/bin/env bash
# Makes the Wine prefix the tests and the demo run Windows programs in (once; then reused).
# Prints its path. Made without any network, so that nothing it starts can send.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/out/wine/prefix"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  unshare --net env WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    sh -c 'wineboot --init && wineserver -w' >/dev/null 2>&1
fi
echo "$prefix"
