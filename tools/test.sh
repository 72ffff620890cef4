#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Run as root: the end-to-end tests make
# network namespaces (never touching the machine's own interfaces).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
"$top/tools/build.sh"
ctest --test-dir "$top/out/build/linux" --output-on-failure -j"$(nproc)" "$@"
