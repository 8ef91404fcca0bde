#!/usr/bin/env bash
# Builds the Debian package and lists what it holds and needs.
#   deb_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d /tmp/marchbrute-deb-XXXXXX)"
trap 'rm -rf "$work"' EXIT
# Uncompressed: what the package holds and needs does not depend on it, and compressing the
# data is a quarter of the packaging's time.
(cd "$build" && cpack -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=none >/dev/null)
deb="$(ls "$work"/marchbrute_*.deb)"
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/marchbrute ./usr/bin/marchbrute-sim \
  ./usr/share/applications/org.marchbrute.Marchbrute.desktop \
  ./usr/share/metainfo/org.marchbrute.Marchbrute.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/marchbrute.svg \
  ./usr/share/marchbrute/assets/data/ ./usr/share/marchbrute/assets/text/English.csv; do
  grep -qF "$path" <<<"$contents" || { echo "The package lacks $path" >&2; exit 1; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
  grep -q "$library" <<<"$depends" || { echo "The package does not depend on $library: $depends" >&2; exit 1; }
done
echo "$(basename "$deb"): $(wc -l <<<"$contents") entries; Depends: $depends"
