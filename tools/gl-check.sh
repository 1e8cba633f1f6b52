#!/usr/bin/env bash
# The window tests as a desktop draws them, alone: every ctest entry labelled gl (each window test
# program again, and tests/gl), each in an X server of its own (tools/xvfb-test.sh) with the xcb
# platform and Mesa's software OpenGL. tools/test.sh runs them among the rest; this runs only them.
#   tools/gl-check.sh [BUILD_DIR] [ctest arguments...]      (default build/, already built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
shift || true
if [[ ! -f "$build/CTestTestfile.cmake" ]]; then
  echo "gl-check: no build in $build (run tools/test.sh first)" >&2
  exit 2
fi
exec ctest --test-dir "$build" -L '^gl$' --output-on-failure --timeout 900 -j "${FELLMARK_JOBS:-$(nproc)}" "$@"
