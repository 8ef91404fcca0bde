#!/usr/bin/env bash
# Installs the build into a staging folder, validates the desktop entry and the metainfo, moves
# the installed tree elsewhere and starts the moved game: it must find its data from its own
# folder and run with no error line in its log.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d /tmp/marchbrute-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
tree="$work/stage/usr"
desktop-file-validate "$tree/share/applications/org.marchbrute.Marchbrute.desktop"
appstreamcli validate --no-net --explain "$tree/share/metainfo/org.marchbrute.Marchbrute.metainfo.xml" >/dev/null
for size in 16 32 48 64 128 256; do
  test -s "$tree/share/icons/hicolor/${size}x${size}/apps/marchbrute.png"
done
test -s "$tree/share/icons/hicolor/scalable/apps/marchbrute.svg"

# Somewhere else entirely: nothing may point back at the build or the staging folder.
mv "$tree" "$work/moved"
moved="$work/moved"
"$moved/bin/marchbrute" --version | grep -q "^marchbrute "
"$moved/bin/marchbrute-sim" content | grep -q '"Dungeon/Caves"'

export XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state"
export SDL_AUDIODRIVER=dummy
status=0
# Three seconds: the first frame, and the sound's background render after it, with room for a
# loaded machine.
timeout 3 "$moved/bin/marchbrute" --software > "$work/stderr.txt" 2>&1 || status=$?
log="$XDG_STATE_HOME/marchbrute/marchbrute.log"
if [ "$status" -ne 124 ]; then
  echo "The moved game stopped by itself (exit $status):" >&2
  cat "$work/stderr.txt" >&2
  exit 1
fi
test -s "$log" || { echo "No log file at $log" >&2; exit 1; }
if grep -E "\[(error|critical)\]" "$log"; then
  echo "The moved game logged errors" >&2
  exit 1
fi
grep -q "\[Application\] Marchbrute" "$log"
echo "The moved installation runs: $(grep -c . "$log") log lines, none an error"
