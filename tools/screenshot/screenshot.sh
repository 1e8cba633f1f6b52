#!/usr/bin/env bash
# Renders one screen of the real app into a PNG, off screen, with its own empty data folder.
#
#   tools/screenshot/screenshot.sh OUT.png [NAME=VALUE ...]
#
# Every NAME=VALUE is put in the app's environment: the test switches (QS_TAB=home, QS_PUSH=settings,
# QS_DIALOG=about, QS_LANG=en, QS_THEME=dark, QS_SEED=mixed, QS_WELCOME=1, QS_WELCOME_PAGE=2, ...).
# The visible items' objectName and text go to OUT.png.json. The app's warnings are shown on stderr.
# FELLMARK_BINARY chooses the program (default: build/src/app/fellmark under the project).
# Exit code: the app's (0 when the PNG was written).
set -euo pipefail

if [[ $# -lt 1 || "$1" == -* ]]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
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
mkdir -p "$(dirname "$out")" "$home/data" "$home/cache" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"

env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen \
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
  XDG_RUNTIME_DIR="$home/runtime" \
  FELLMARK_SCREENSHOT="$out" FELLMARK_SCREENSHOT_ITEMS="$out.json" \
  "$@" "$binary"
