#!/usr/bin/env bash
# Makes a Wine prefix the tests and the demo run Windows programs in (once; then reused), by
# default out/wine/prefix, or out/wine/NAME for tests that need one of their own. Prints its
# path. Made without any network, so that nothing it starts can send. Wine's menu builder is
# turned off in it: shortcuts made inside the prefix stay there, with no menu entries or desktop
# files for the machine's own user.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix="$top/out/wine/${1:-prefix}"
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  unshare --net env WINEPREFIX="$prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    sh -c 'wineboot --init &&
      wine reg add "HKCU\Software\Wine\DllOverrides" /v winemenubuilder.exe /d "" /f &&
      wineserver -w' >/dev/null 2>&1
fi
echo "$prefix"
