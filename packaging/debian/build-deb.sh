#!/usr/bin/env bash
# Makes the Debian package of the Linux tools with Debian's own tools: dpkg-shlibdeps names the
# library packages the programs need, dpkg-deb builds the archive.
#   build-deb.sh VERSION ARCHITECTURE PROGRAMS_FOLDER MANUAL_PAGE STAGE_FOLDER OUT.deb
# MANUAL_PAGE is quenbyctl.1, made by the build from the help.
set -euo pipefail
version=$1 architecture=$2 programs=$3 manual_page=$4 stage=$5 deb=$6
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
package=quenby-tools
doc=usr/share/doc/$package

rm -rf "$stage"
root=$stage/root
mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/$doc"
umask 022
for program in quenbyctl nasemu lanbed; do
  install -m 755 "$programs/$program" "$root/usr/bin/$program"
  # What Debian's own packaging also takes out: the compilers' notes.
  strip --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
done
mkdir -p "$root/usr/share/man/man1"
gzip -9n <"$manual_page" >"$root/usr/share/man/man1/quenbyctl.1.gz"
install -m 644 "$here/copyright" "$root/$doc/copyright"
gzip -9n <"$top/README.md" >"$root/$doc/README.md.gz"
gzip -9n <"$here/changelog" >"$root/$doc/changelog.gz"
chmod 644 "$root/$doc"/*.gz
find "$root" -type d -exec chmod 755 {} +

# dpkg-shlibdeps reads the package's name from a source package's control file.
mkdir -p "$stage/source/debian"
printf 'Source: quenby\n\nPackage: %s\nArchitecture: any\n' "$package" \
  >"$stage/source/debian/control"
libraries=$(cd "$stage/source" && dpkg-shlibdeps -O "$root"/usr/bin/*)
libraries=${libraries#shlibs:Depends=}

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@DEPENDS@/$libraries, iproute2/" -e "s/@INSTALLED_SIZE@/$size/" \
    "$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -printf '%P\0' | sort -z | sed -z 's|^|usr/|' |
  xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

# Dated at the version's release, so that a build gives the same archive.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$here/changelog" | head -1)" +%s) \
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb.part" >/dev/null
mv "$deb.part" "$deb"
