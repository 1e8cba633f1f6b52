#!/usr/bin/env bash
# Installs what is missing, builds the app (the program alone: no tests, no benchmarks) and starts
# it. Arguments go to the app (fellmark --help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Without a display the window cannot open: say so now, not after the build. (The app says the
# same itself; --help and --version need no display.)
wants_window=true
platform_named=false
for arg in "$@"; do
  case $arg in
    -h|--help|-v|--version) wants_window=false ;;
    -platform|--platform) platform_named=true ;;
  esac
done
if $wants_window && ! $platform_named && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] \
   && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "fellmark: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it on a desktop, or set QT_QPA_PLATFORM=offscreen" >&2
  exit 2
fi
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" --target fellmark -j "$(nproc)"
exec "$root/build/src/app/fellmark" "$@"
