#!/usr/bin/env bash
# Installs every Debian package that the build, the demo and the tests need; with "demo", only
# those the demo's build and run need. Safe to run again.
set -euo pipefail

packages=(
  # native build and tests
  cmake ninja-build g++ file binutils python3
  nlohmann-json3-dev libcli11-dev googletest libgtest-dev libgmock-dev
  # fuzz targets: clang with the libFuzzer runtime
  clang libclang-rt-14-dev
  # Windows cross build
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # device ARM build and its emulator
  gcc-arm-linux-gnueabi g++-arm-linux-gnueabi qemu-user-static musl-dev:armel
  # the native watchdog, statically linked against musl
  musl-tools
  # Windows programs under Wine, the emulated LAN
  wine wine32:i386 iproute2 util-linux procps
  # random loss on an emulated LAN, for the loss benchmark
  nftables
  # real shares on the emulated devices; the SMB client library quenbyctl writes the add-ons
  # with, and the library's own copy tool the benchmark compares it with
  samba smbclient libsmbclient-dev pkg-config
  # quenbyctl's volume mounts: GIO's headers for the build (the library is loaded at run
  # time); GVfs's SMB backend, its FUSE bridge and a D-Bus session for the mount tests and demo
  libglib2.0-dev gvfs gvfs-backends gvfs-fuse dbus-user-session
  # the window program under Wine: a screen without a display, screenshots
  xvfb imagemagick
  # quenbyctl's manual page, made from its help
  help2man
  # the packages users install: the Windows setup program, the Debian package and its check
  nsis dpkg-dev lintian
)

# The demo builds neither the fuzz targets nor the manual page, and checks no package.
if [ "${1:-}" = demo ]; then
  not_for_demo=" clang libclang-rt-14-dev help2man lintian "
  kept=()
  for p in "${packages[@]}"; do [[ $not_for_demo == *" $p "* ]] || kept+=("$p"); done
  packages=("${kept[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
archs=$(dpkg --print-foreign-architectures)
grep -qx i386 <<<"$archs" || dpkg --add-architecture i386
grep -qx armel <<<"$archs" || dpkg --add-architecture armel
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
