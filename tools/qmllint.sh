#!/usr/bin/env bash
# QML lint over the project's QML modules (their <target>_qmllint targets in build/, which must be
# configured). Qt 6.4's qmllint exits non-zero only for warning-level findings and reports
# info-level ones (an unused import) with success, so its output is read too.
#
# Every module (the design system, the app shell, the field screens and the pushed pages) must
# have no finding: any fails the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
modules=(fellmark_design_qmllint fellmark_app_qmllint fellmark_field_qmllint fellmark_pages_qmllint)

findings() { grep -cE '^(Warning|Info|Error):' <<<"$1"; }

failed=0
for target in "${modules[@]}"; do
  output=$(cmake --build "$dir" --target "$target" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ "$(findings "$output")" -ne 0 ]; then
    printf '%s\n' "$output"
    echo "qmllint: findings in ${target%_qmllint} above" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "qmllint: no findings in ${#modules[@]} modules"
exit $failed
