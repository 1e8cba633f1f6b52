#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   tools/test.sh              normal build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"

dir=build; flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan; flags=(-DFELLMARK_SANITIZE=ON -DFELLMARK_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=${FELLMARK_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/$dir" -G Ninja "${flags[@]}"
cmake --build "$root/$dir" -j "$jobs"
cd "$root/$dir"
ctest --output-on-failure -j "$jobs" --timeout 600
