#!/bin/sh
# Runs a test program on an X display of its own: a fresh Xvfb, gone when the program ends. A
# window test that owns its display takes no turns with the other window tests (their windows
# cannot map over its own), so the suite runs them side by side. Without a display to begin
# with the suite runs offscreen, and without Xvfb on the shared display: then the command runs
# as it is.
#   own_display.sh COMMAND [ARGUMENTS...]
if [ -z "$DISPLAY" ] || ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
dir="$(mktemp -d /tmp/marchbrute-display-XXXXXX)" || exec "$@"
# The server picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
tries=0
while ! grep -q . "$dir/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 1000 ]; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.01
done
DISPLAY=":$(head -n 1 "$dir/display")" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
