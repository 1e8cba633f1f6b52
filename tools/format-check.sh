#!/usr/bin/env bash
# Checks the layout of the project's C++ against .clang-format (clang-format 14).
#   tools/format-check.sh          lists each file that differs, with how many places in it would
#                                  change, and fails if any does
#   tools/format-check.sh --fix    rewrites those files in place (one pass over the whole tree)
# The files are the C++ that git tracks under src/, tests/, bench/, fuzz/ and tools/. Jobs:
# FELLMARK_JOBS, else one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fix=false
case "${1:-}" in
  "") ;;
  --fix) fix=true ;;
  *) echo "usage: tools/format-check.sh [--fix]" >&2; exit 2 ;;
esac
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || { echo "format-check: $format not found (tools/debian-packages.txt lists it)" >&2; exit 2; }
cd "$root"
jobs=${FELLMARK_JOBS:-$(nproc)}
files=$(mktemp)
trap 'rm -f "$files"' EXIT
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'tools/*.cpp' 'tools/*.h' > "$files"
if $fix; then
  xargs -0 -P "$jobs" -n 16 "$format" -i --style=file < "$files"
  echo "format-check: formatted $(tr -cd '\0' < "$files" | wc -c) files"
  exit 0
fi
# One line per file that differs: how many places in it the formatter would change, and its path.
# clang-format takes many files a run (starting it costs more than formatting a file) and, with
# --dry-run, reports each place as a diagnostic "path:line:column: warning: ...". Each run's
# lines are written whole (grep --line-buffered), so parallel runs do not cut into each other.
status=0
differing=$(xargs -0 -P "$jobs" -n 64 bash -c '
  "$0" --dry-run --Werror --style=file "$@" 2>&1 | grep --line-buffered -E ":[0-9]+:[0-9]+: (warning|error): code should be clang-formatted"
  exit "${PIPESTATUS[0]}"' "$format" < "$files" | sed -E 's/:[0-9]+:[0-9]+: .*//' | sort | uniq -c) || status=$?
if [ "$status" -ne 0 ] && [ -z "$differing" ]; then
  echo "format-check: $format failed without naming a place that differs" >&2
  exit 1
fi
if [ -n "$differing" ]; then
  echo "$differing" | awk '{ printf "format-check: %s (%d places)\n", $2, $1 }' >&2
  echo "format-check: $(echo "$differing" | wc -l) files differ from .clang-format; bash tools/format-check.sh --fix rewrites them" >&2
  exit 1
fi
echo "format-check: $(tr -cd '\0' < "$files" | wc -c) files match .clang-format"
