#!/usr/bin/env bash
# Builds everything: native programs and tests (out/linux), Windows programs (out/win32) and
# the device's watchdog (out/arm).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/out/build/linux" -G Ninja >/dev/null
cmake --build "$top/out/build/linux" -j"$(nproc)"
