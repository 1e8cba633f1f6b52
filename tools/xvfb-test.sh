#!/usr/bin/env bash
# Runs one test program as a desktop runs the app: in an X server of its own (Xvfb, which picks a
# free display itself, so that any number of these run side by side), with the xcb platform and
# Mesa's software OpenGL. The ctest entries "gl.*" run their programs through it.
#   tools/xvfb-test.sh PROGRAM [ARGS...]
# Without Xvfb it exits 77, which those entries take as skipped.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "xvfb-test: no Xvfb here (Debian's xvfb package): the OpenGL run is skipped"
  exit 77
fi
# No desktop's platform theme: a native file dialog would open outside the window under test.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME
tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1200x1800x24 -dpi 96 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
server=$!
if ! read -r -t 20 display <"$tmp/display"; then
  echo "xvfb-test: Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  exit 1
fi
# QSG_INFO makes the log say which renderer ran.
status=0
# Mesa draws on two threads: entries run side by side, and more only contend.
DISPLAY=":$display" LP_NUM_THREADS=${LP_NUM_THREADS:-2} FELLMARK_TEST_GL=1 QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1 QSG_INFO=1 "$@" || status=$?
exit "$status"
