#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 60),
# side by side where the machine has a core for each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
bash "$root/tools/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DFELLMARK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
targets=()
for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
cmake --build "$root/build-fuzz" -j "$(nproc)" --target "${targets[@]}"
# One fuzzer: its corpus grows in build-fuzz, seeded from fuzz/seeds; its output goes to stdout.
fuzz_one() {
  local name=$1
  local corpus="$root/build-fuzz/corpus-$name"
  mkdir -p "$corpus"
  local seeds=() dict=()
  [ -d "$root/fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name")
  [ -f "$root/fuzz/seeds/$name.dict" ] && dict=("-dict=$root/fuzz/seeds/$name.dict")
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 "${dict[@]}" "$corpus" "${seeds[@]}"
}

# With a core for each, the fuzzers run side by side (each its full time, the whole step that
# long); otherwise one after another. Each one's output is printed whole, in order.
if [ "$(nproc)" -ge ${#targets[@]} ]; then
  logs=$(mktemp -d)
  trap 'rm -rf "$logs"' EXIT
  pids=()
  for name in "${targets[@]}"; do
    fuzz_one "$name" > "$logs/$name.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || { status=$?; echo "fuzz: ${targets[$i]} failed (exit $status)"; }
    cat "$logs/${targets[$i]}.log"
  done
  exit $status
fi
for name in "${targets[@]}"; do
  fuzz_one "$name"
done
