#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build" -j "$(nproc)"
if [ ! -x "$root/build/src/app/fellmark" ]; then
  echo "The app is not built yet: only its libraries and tests exist so far." >&2
  exit 1
fi
exec "$root/build/src/app/fellmark" "$@"
