#!/usr/bin/env bash
# The app over a real AT-SPI bus, as a screen reader on a Linux desktop meets it: an X server of
# its own (Xvfb, through tools/xvfb-test.sh), a D-Bus session of its own with the accessibility bus
# (at-spi2-core), and the check in tests/app/atspi/atspi_check.py (python3 with gi and Atspi)
# driving the app.
#   tools/atspi-check.sh PROGRAM          names, actions and the toast's notification
#   tools/atspi-check.sh PROGRAM orca     Orca (Debian's orca) beside the app speaks each toast and
#                                         names each Tab stop of ten screens; it
#                                         runs in a PID namespace of its own (unshare), where no
#                                         other Orca of the user can be seen to make it exit
#   tools/atspi-check.sh PROGRAM texts [SCREEN ...]
#                                         every visible text of each screen (or those named) is read
# Exits 77 (skipped) with the reason when any of these cannot be had here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=$1
mode=${2:-app}
skip() { echo "atspi-check: skipped: $*"; exit 77; }
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian's dbus)"
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || skip "no at-spi-bus-launcher (Debian's at-spi2-core)"
# Debian's own python, which the python3-gi and gir1.2-atspi-2.0 packages install into.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3 || true)
[ -n "$python" ] && "$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null \
  || skip "no python3 with gi and Atspi (Debian's python3-gi, gir1.2-atspi-2.0)"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The check's arguments, quoted for the session's script; Orca writes its log here.
args=$(printf ' %q' "$program" "${@:2}")
[ "$mode" = orca ] && args="$args $(printf %q "$tmp/orca.log")"

# Inside the session: the accessibility bus first (its launcher registers it on the session bus),
# then the check. A session or bus that cannot be had is a skip, not a failure.
cat >"$tmp/session.sh" <<SESSION
set -u
touch "$tmp/session"
"$launcher" --launch-immediately >"$tmp/launcher.log" 2>&1 &
for i in \$(seq 50); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 \
  || { touch "$tmp/nobus"; exit 77; }
"$python" "$here/tests/app/atspi/atspi_check.py"$args
SESSION
# In an X server of its own (tools/xvfb-test.sh, which skips without Xvfb).
status=0
bash "$here/tools/xvfb-test.sh" dbus-run-session -- bash "$tmp/session.sh" || status=$?
if [ -f "$tmp/nobus" ]; then
  skip "the accessibility bus did not start: $(head -c 300 "$tmp/launcher.log" 2>/dev/null)"
elif [ "$status" != 0 ] && [ "$status" != 77 ] && [ ! -f "$tmp/session" ]; then
  skip "no D-Bus session could be started"
fi
# What Orca said, when it was asked and something did not hold.
if [ "$mode" = orca ] && [ "$status" = 1 ] && [ -f "$tmp/orca.log" ]; then
  grep -E "SPEECH OUTPUT|Event is for object|onShowingChanged" "$tmp/orca.log" | tail -n 40 || true
fi
exit "$status"
