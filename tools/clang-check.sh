#!/usr/bin/env bash
# Runs clang 14 over every C++ file of src/ in a build, with that build's flags (after a build: it
# reads the build's compile_commands.json and the headers moc generated).
#   tools/clang-check.sh [BUILD_DIR]          compiles each file a second time with clang++-14,
#                                             syntax only, every warning an error: the build itself
#                                             uses g++, and what one compiler accepts the other may not
#   tools/clang-check.sh --tidy [BUILD_DIR]   runs clang-tidy-14 with the checks of .clang-tidy on
#                                             each file (tools/tidy-check.sh), clang's own warnings
#                                             among them, so it covers the syntax pass; any finding
#                                             fails
# BUILD_DIR defaults to build/. The commands come from tools/clang-commands.py. Jobs: FELLMARK_JOBS,
# else one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=syntax
if [ "${1:-}" = --tidy ]; then mode=tidy; shift; fi
build=$(cd "${1:-$root/build}" && pwd)
database=$build/compile_commands.json
if [ $mode = tidy ]; then tool=${CLANG_TIDY:-clang-tidy-14}; name=tidy-check; else tool=${CLANG:-clang++-14}; name=clang-check; fi
if [ ! -f "$database" ]; then
  echo "$name: no $database (configure and build first)" >&2
  exit 2
fi
command -v "$tool" >/dev/null || { echo "$name: $tool not found (tools/debian-packages.txt lists it)" >&2; exit 2; }

commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
python3 "$root/tools/clang-commands.py" "$database" "$root" "$commands" $mode "$tool"
count=$(find "$commands" -name '*.sh' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "$name: the compile database holds no file of src/" >&2
  exit 1
fi
jobs=${FELLMARK_JOBS:-$(nproc)}
# Each file's diagnostics go to a file of its own, so that parallel runs do not interleave.
find "$commands" -name '*.sh' -print0 |
  xargs -0 -P "$jobs" -I{} bash -c 'bash "$1" >"$1.log" 2>&1 || echo failed >"$1.failed"' _ {}
failed=$(find "$commands" -name '*.failed' | wc -l)
for marker in "$commands"/*.failed; do
  [ -e "$marker" ] || continue
  cat "${marker%.failed}.log" >&2
done
if [ $mode = tidy ]; then
  if [ "$failed" -gt 0 ]; then
    echo "$name: $tool has findings in $failed of $count files of src/ (.clang-tidy)" >&2
    exit 1
  fi
  echo "$name: $count files of src/ pass $tool (.clang-tidy)"
  exit 0
fi
if [ "$failed" -gt 0 ]; then
  echo "$name: $failed of $count files of src/ do not compile cleanly with $tool" >&2
  exit 1
fi
echo "$name: $count files of src/ compile cleanly with $tool (syntax only, warnings as errors)"
