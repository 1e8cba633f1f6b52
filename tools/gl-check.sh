#!/usr/bin/env bash
# The short OpenGL check: the gl.check test program (tests/gl) in an X server of its own (Xvfb)
# with the xcb platform and Mesa's software OpenGL, the renderer a desktop uses: a toast's box and
# text inside the window, hairlines at every sub-pixel offset, a real tap on the latest trip card.
#   tools/gl-check.sh [BUILD_DIR]      (default build/; test_gl must be built)
# Without an X server the same ctest entry only skips, which is why this script exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
if [[ ! -x "$build/tests/gl/test_gl" ]]; then
  echo "gl-check: no $build/tests/gl/test_gl (build the target test_gl first)" >&2
  exit 2
fi
# QSG_INFO (set by the ctest entry) makes the log say which renderer ran.
exec xvfb-run -a -n "${FELLMARK_XVFB_FROM:-100}" -s "-screen 0 1200x1800x24 -dpi 96 -nolisten tcp" \
  ctest --test-dir "$build" -R '^gl\.' --output-on-failure --timeout 120
