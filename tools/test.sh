#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   tools/test.sh              normal build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   --core (with either)       only the test programs of model, services and state that need no
#                              Qt Quick (the code that reads outside data and holds the state)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=false; core=false
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=true ;;
    --core) core=true ;;
    *) echo "usage: tools/test.sh [--sanitize] [--core]" >&2; exit 2 ;;
  esac
done
bash "$root/tools/install-deps.sh"

# Both builds stop on any warning in src/.
dir=build; flags=(-DFELLMARK_WERROR=ON)
if $sanitize; then
  dir=build-asan; flags=(-DFELLMARK_SANITIZE=ON -DFELLMARK_BENCH=OFF -DFELLMARK_WERROR=ON)
  # Leaks fail every test program, the window tests and the soak too, except the allocations of
  # system libraries the suppressions file lists, each with why it is not ours.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
# CI's machines may have little free disk, and every test program carries its own copy of the
# libraries' debug info: there it is line tables only, which still names the file and line in a
# sanitizer's stack trace.
debug=-g; [ "${CI:-}" = true ] && debug=-g1
flags+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 $debug -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 $debug -DNDEBUG")
jobs=${FELLMARK_JOBS:-$(nproc)}
targets=(); tests=()
if $core; then targets=(--target fellmark_core_tests); tests=(-L '^core$'); fi
cmake -S "$root" -B "$root/$dir" -G Ninja "${flags[@]}"
cmake --build "$root/$dir" -j "$jobs" "${targets[@]}"
cd "$root/$dir"
ctest --output-on-failure -j "$jobs" --timeout 600 "${tests[@]}"
