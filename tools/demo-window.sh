#!/usr/bin/env bash
# The window part of the demo, run on the PC of the emulated LAN (inside its namespace): starts
# quenby.exe under Wine in a window when a display answers, otherwise on a virtual display,
# where it waits for the device list and for the window to be painted, saves a screenshot,
# prints its path and closes the window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$("$top/tools/wine-prefix.sh")" WINEDEBUG=-all
driver="$top/out/win32/quenby_gui_driver.exe"
shot="$top/out/demo/quenby-window.png"

display_answers() {
  [ -n "${DISPLAY:-}" ] && timeout 5 /usr/bin/import -window root -crop 1x1+0+0 null: 2>/dev/null
}

wineserver -p  # one server for the program and the driver, inside this namespace
trap 'wineserver -k 2>/dev/null || true' EXIT

if display_answers; then
  echo "$ wine quenby.exe    (close the window to end the demo)"
  wine "$top/out/win32/quenby.exe"
  exit 0
fi

# Xvfb picks a free display number and writes it to the descriptor it is given.
number_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5>"$number_file" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
[ -s "$number_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$number_file")"
echo "$ wine quenby.exe    (on the virtual display $DISPLAY)"
wine "$top/out/win32/quenby.exe" &
window=$!
wine "$driver" "main 60" "rows 1000 3 30" >/dev/null
# The list has its rows before the window has painted the rest (group boxes, labels, buttons):
# the screenshot is saved once two captures a moment apart are the same, or after about 15 s.
mkdir -p "$(dirname "$shot")"
capture=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$number_file" "$capture"' EXIT
/usr/bin/import -window root "rgb:$capture/previous"
for _ in $(seq 50); do
  sleep 0.3
  /usr/bin/import -window root "rgb:$capture/now"
  cmp -s "$capture/previous" "$capture/now" && break
  mv "$capture/now" "$capture/previous"
done
/usr/bin/import -window root "$shot"
wine "$driver" "main 10" "list 1000" | tr -d '\r' | tail -n +2
wine "$driver" "main 10" "close" "ended 10" >/dev/null
wait "$window" || true
echo "screenshot: $shot"
