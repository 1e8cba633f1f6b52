#!/usr/bin/env bash
# QML lint over every QML module of the project (the all_qmllint target of build/, which must be
# configured). Fails on any finding: Qt 6.4's qmllint exits non-zero only for warning-level
# findings and reports info-level ones (an unused import) with success, so its output is read too.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
output=$(cmake --build "$dir" --target all_qmllint 2>&1)
status=$?
if [ $status -ne 0 ] || grep -qE '^(Warning|Info|Error):' <<<"$output"; then
  printf '%s\n' "$output"
  echo "qmllint: findings above" >&2
  exit 1
fi
echo "qmllint: no findings"
