#!/usr/bin/env bash
# The input soak (tests/app/soak) by hand: random real input to the app's window in an X server of
# its own (Xvfb) with the xcb platform and Mesa's OpenGL, for SECONDS in all, each round a fresh
# seed in a fresh process, until the time is up or a round fails. Prints each seed, its scene and
# its counts, and what it did not reach (a round of one fresh seed starts from one store and need
# not get everywhere; only the fixed seeds of CI's run must); a failing round's whole log is kept
# and its seed printed for a replay:
#   FELLMARK_SOAK_SEED=<seed> [FELLMARK_SOAK_INPUTS=<n>] tools/soak.sh ...
#
#   tools/soak.sh [SECONDS] [BUILD_DIR]    default 1800 s (30 minutes) and build/
#                                           (build-asan: the ASan+UBSan build, reports end a round,
#                                           a leak at a round's end too)
# FELLMARK_SOAK_ROUND sets the seconds of one round (default 120). The test program test_app_soak
# must be built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-1800}
build=$(realpath -m "${2:-$root/build}")
program=$build/tests/app/soak/test_app_soak
if [[ ! -x $program ]]; then
  echo "soak: no $program (build the target test_app_soak first)" >&2
  exit 2
fi

if [[ ${FELLMARK_SOAK_INSIDE_X:-} != 1 ]]; then
  # No desktop's platform theme: its native file dialog would open outside the window.
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME
  export FELLMARK_SOAK_INSIDE_X=1 FELLMARK_TEST_GL=1 QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  exec xvfb-run -a -n "${FELLMARK_XVFB_FROM:-100}" -s "-screen 0 1200x1800x24 -dpi 96 -nolisten tcp" \
    bash "$0" "$seconds" "$build"
fi

round=${FELLMARK_SOAK_ROUND:-120}
logs=$(mktemp -d "${TMPDIR:-/tmp}/fellmark-soak.XXXXXX")
start=$SECONDS
rounds=0 inputs=0
while (( SECONDS - start < seconds )); do
  left=$(( seconds - (SECONDS - start) ))
  chunk=$(( left < round ? left : round ))
  seed=${FELLMARK_SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
  log=$logs/seed-$seed.log
  status=0
  FELLMARK_SOAK_SEED=$seed FELLMARK_SOAK_SECONDS=$chunk "$program" >"$log" 2>&1 || status=$?
  rounds=$(( rounds + 1 ))
  grep -E '^soak: (seed [0-9]+|not reached): ' "$log" || true
  n=$(sed -nE 's/^soak: seed [0-9]+: ([0-9]+) inputs.*/\1/p' "$log" | tail -1)
  inputs=$(( inputs + ${n:-0} ))
  if (( status != 0 )); then
    echo "soak: seed $seed FAILED (exit $status) after $(( SECONDS - start )) s; its log: $log" >&2
    grep -vE '^org\.fellmark\.' "$log" | tail -n 80 >&2
    exit 1
  fi
  rm -f "$log"
  [[ -n ${FELLMARK_SOAK_SEED:-} ]] && break
done
rmdir "$logs" 2>/dev/null || true
echo "soak: $rounds rounds, $inputs inputs in $(( SECONDS - start )) s, no failure"
