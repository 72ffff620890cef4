#!/usr/bin/env bash
# Makes the Debian package of the Linux tools with Debian's own tools: dpkg-shlibdeps names the
# library packages the programs need, dpkg-query the packages of the commands they run, dpkg-deb
# builds the archive.
#   build-deb.sh VERSION ARCHITECTURE PROGRAMS_FOLDER MANUAL_FOLDER STAGE_FOLDER OUT.deb
# MANUAL_FOLDER holds quenbyctl.1, nasemu.1 and lanbed.1, made by the build from the help.
# Every folder and file may be given relative to where it is started.
set -euo pipefail
version=$1 architecture=$2
absolute() { case $1 in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
programs=$(absolute "$3") manuals=$(absolute "$4") stage=$(absolute "$5") deb=$(absolute "$6")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
package=quenby-tools
doc=usr/share/doc/$package

# The commands the programs run: lanbed runs ip (namespaces, links, addresses), sysctl (IPv6
# off), unshare and hostname (the PC's own host name) and sh; nasemu runs ip when it moves.
commands="ip sysctl unshare hostname sh"

# The package that has the command here, found by its path as dpkg recorded it (/bin/ip for
# /usr/sbin/ip on a merged /usr).
package_of() {
  local path candidate found
  path=$(PATH=$PATH:/usr/sbin:/sbin command -v "$1") || {
    echo "build-deb.sh: no command $1 on this machine" >&2
    return 1
  }
  for candidate in "$path" "/bin/${path##*/}" "/sbin/${path##*/}" "$(readlink -f "$path")"; do
    found=$(dpkg-query -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -1 || true)
    if [ -n "$found" ]; then
      printf '%s' "${found%%:*}"
      return 0
    fi
  done
  echo "build-deb.sh: no package has $path" >&2
  return 1
}

# Essential packages are on every Debian system and are not named.
runs=""
for command in $commands; do
  owner=$(package_of "$command")
  [ "$(dpkg-query -W -f='${Essential}' "$owner")" = yes ] && continue
  case ", $runs, " in *", $owner, "*) ;; *) runs=${runs:+$runs, }$owner ;; esac
done

# The libraries quenbyctl loads only in the commands that use them (the installs' libsmbclient,
# the mounts' GIO), which say what to install when one is missing: recommended, each by the
# package that has it here.
loaded="libsmbclient.so.0 libgio-2.0.so.0"
recommends=""
for library in $loaded; do
  owner=$(dpkg-query -S "*/$library" 2>/dev/null | grep -E "^[^:,]+(:$architecture)?: " |
    head -1 || true)
  if [ -z "$owner" ]; then
    echo "build-deb.sh: no package has $library on this machine" >&2
    exit 1
  fi
  recommends=${recommends:+$recommends, }${owner%%:*}
done

rm -rf "$stage"
root=$stage/root
mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/$doc/docs" "$root/usr/share/man/man1"
umask 022
for program in quenbyctl nasemu lanbed; do
  install -m 755 "$programs/$program" "$root/usr/bin/$program"
  # What Debian's own packaging also takes out: the compilers' notes.
  strip --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
  gzip -9n <"$manuals/$program.1" >"$root/usr/share/man/man1/$program.1.gz"
done
install -m 644 "$here/copyright" "$root/$doc/copyright"
gzip -9n <"$here/changelog" >"$root/$doc/changelog.gz"
# The README and the pages it links to, uncompressed so that its links resolve.
install -m 644 "$top/README.md" "$root/$doc/README.md"
install -m 644 "$top"/docs/*.md "$root/$doc/docs/"
chmod 644 "$root/$doc"/*.gz "$root/usr/share/man/man1"/*.gz
find "$root" -type d -exec chmod 755 {} +

# dpkg-shlibdeps reads the package's name from a source package's control file.
mkdir -p "$stage/source/debian"
printf 'Source: quenby\n\nPackage: %s\nArchitecture: any\n' "$package" \
  >"$stage/source/debian/control"
libraries=$(cd "$stage/source" && dpkg-shlibdeps -O "$root"/usr/bin/*)
libraries=${libraries#shlibs:Depends=}

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@DEPENDS@/$libraries${runs:+, $runs}/" -e "s/@LOADED@/$recommends/" -e "s/@INSTALLED_SIZE@/$size/" \
    "$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -printf '%P\0' | sort -z | sed -z 's|^|usr/|' |
  xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

# Dated at the version's release, so that a build gives the same archive.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$here/changelog" | head -1)" +%s) \
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb.part" >/dev/null
mv "$deb.part" "$deb"
