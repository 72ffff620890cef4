#!/usr/bin/env bash
# Makes the Wine prefix of the window's test at 150 % (out/wine/dpi144): a prefix of its own,
# drawn at 144 DPI from its first window on. Prints its path.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$("$top/tools/wine-prefix.sh" dpi144)
unshare --net env WINEPREFIX="$prefix" WINEDEBUG=-all \
  sh -c 'wine reg add "HKCU\Control Panel\Desktop" /v LogPixels /t REG_DWORD /d 144 /f &&
    wineserver -w' >/dev/null 2>&1
echo "$prefix"
