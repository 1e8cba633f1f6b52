#!/usr/bin/env bash
# Renders one screen of the real app into a PNG, with its own empty data folder.
#
#   tools/screenshot/screenshot.sh [--gl] OUT.png [NAME=VALUE ...]
#
# The app starts sealed from this machine (tools/sealed-env.list: its own folders, no position
# source, sensor or bus of the host); every NAME=VALUE is put in its environment over the seal
# (FELLMARK_POSITION=gpsd names a source): the test switches (QS_TAB=home, QS_PUSH=settings,
# QS_DIALOG=about, QS_LANG=en, QS_THEME=dark, QS_SEED=mixed, QS_WELCOME=1, QS_WELCOME_PAGE=2,
# QS_TOAST=copied, ...; src/state/TestSwitches.h lists them) or Qt's own (QT_SCALE_FACTOR=2).
# The visible items' objectName and text go to OUT.png.json. The app's warnings are shown on stderr.
# By default the app draws off screen with Qt's software renderer. With --gl it runs in an X server
# of its own (Xvfb) on the xcb platform with the OpenGL renderer (Mesa's software GL), the renderer
# a desktop uses; the renderer that ran is checked and printed. FELLMARK_XVFB_FROM is the display
# number from which a free one is looked for (default 100).
# FELLMARK_BINARY chooses the program (default: build/src/app/fellmark under the project).
# Two renders of one state are equal pixel for pixel: see "Renders that repeat" below.
# Exit code: the app's (0 when the PNG was written).
set -euo pipefail

gl=false
if [[ "${1:-}" == --gl ]]; then
  gl=true
  shift
fi
if [[ $# -lt 1 || "$1" == -* ]]; then
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
out=$(realpath -m "$1")
shift

root=$(cd "$(dirname "$0")/../.." && pwd)
binary=${FELLMARK_BINARY:-$root/build/src/app/fellmark}
if [[ ! -x "$binary" ]]; then
  echo "screenshot: no app at $binary (build it first, or set FELLMARK_BINARY)" >&2
  exit 2
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$out")"

# Nothing of the caller's environment but PATH, and over that the seal the tests start the app in
# (tools/sealed-env.list: no position source, sensor or bus of this machine, its own folders).
# shellcheck source=../sealed-env.sh
source "$root/tools/sealed-env.sh"
sealed_env "$home"

# Renders that repeat. QT_HASH_SEED=0: the scene graph puts the glyphs of each text into its atlas in
# the order of a hash, which otherwise differs from run to run, and the OpenGL path's text edges
# with it. The file pickers open in the home folder and show its path and its entries' times: a home
# of a fixed name whose entries have fixed times (the app's own folders stay in $home, and nothing
# writes to this one), and times told in UTC whatever the machine's zone. The caret is steady and
# the app waits for its toasts to go by themselves (src/app/ScreenshotHook.cpp).
picker_home=/tmp/fellmark-screenshot-home
picker_entries=(cache config data runtime)
mkdir -p "${picker_entries[@]/#/$picker_home/}"
if [[ ! -O "$picker_home" ]]; then
  echo "screenshot: $picker_home belongs to another user" >&2
  exit 2
fi
touch -d '2026-09-05 12:00:00 UTC' "${picker_entries[@]/#/$picker_home/}"
run=(env -i PATH="$PATH" "${SEALED_ENV[@]}" HOME="$picker_home" TZ=UTC QT_HASH_SEED=0
  FELLMARK_SCREENSHOT="$out" FELLMARK_SCREENSHOT_ITEMS="$out.json")
# A sanitizer build keeps the options its test run set (tools/test.sh): they are the run's, not
# this machine's.
for option in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!option:-}" ] && run+=("$option=${!option}")
done

if ! $gl; then
  exec "${run[@]}" QT_QPA_PLATFORM=offscreen "$@" "$binary"
fi

if ! command -v xvfb-run > /dev/null; then
  echo "screenshot: --gl needs xvfb-run (Debian package xvfb)" >&2
  exit 2
fi
# Room for the window at twice its size; 96 dpi so that Qt adds no scale of its own.
set +e
# xvfb-run gives the X server's address in its own environment, which env -i would drop.
xvfb-run -a -n "${FELLMARK_XVFB_FROM:-100}" -s "-screen 0 1200x1800x24 -dpi 96 -nolisten tcp" \
  bash -c 'exec "$1" "$2" DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" "${@:3}"' run "${run[@]}" \
  QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1 QSG_INFO=1 "$@" "$binary" 2> "$home/log"
code=$?
set -e
# QSG_INFO's lines say which renderer ran; they are not warnings of the app.
grep -v '^qt\.scenegraph\.general: \|^qt\.rhi\.general: \|^  [A-Z]' "$home/log" >&2 || true
renderer=$(sed -n 's/.*OpenGL VENDOR: .* RENDERER: \(.*\) VERSION: .*/\1/p' "$home/log" | head -n 1)
backend=$(sed -n 's/.*[Uu]sing QRhi with backend *//p' "$home/log" | head -n 1)
if [[ $code -eq 0 && ( -z "$renderer" || "$backend" != OpenGL* ) ]]; then
  echo "screenshot: the OpenGL renderer did not run (backend '${backend}', GL_RENDERER '${renderer}')" >&2
  exit 3
fi
[[ $code -eq 0 ]] && echo "screenshot: $backend, $renderer" >&2
exit $code
