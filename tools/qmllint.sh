#!/usr/bin/env bash
# QML lint over the project's QML modules (their <target>_qmllint targets in build/, which must be
# configured). Qt 6.4's qmllint exits non-zero only for warning-level findings and reports
# info-level ones (an unused import) with success, so its output is read too.
#
# The design system, the app shell and the field screens must have no finding: any fails the run.
# The pushed pages are linted and their findings printed and counted, but they do not fail the run
# yet: they landed before the lint step did, and they are being brought to zero.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
strict=(fellmark_design_qmllint fellmark_app_qmllint fellmark_field_qmllint)
reported=(fellmark_pages_qmllint)

findings() { grep -cE '^(Warning|Info|Error):' <<<"$1"; }

failed=0
for target in "${strict[@]}"; do
  output=$(cmake --build "$dir" --target "$target" 2>&1)
  status=$?
  if [ $status -ne 0 ] || [ "$(findings "$output")" -ne 0 ]; then
    printf '%s\n' "$output"
    echo "qmllint: findings in ${target%_qmllint} above" >&2
    failed=1
  fi
done
for target in "${reported[@]}"; do
  output=$(cmake --build "$dir" --target "$target" -- -k 0 2>&1)
  count=$(findings "$output")
  if [ "$count" -ne 0 ]; then
    grep -E '^(Warning|Info|Error):' <<<"$output"
    echo "qmllint: $count findings in ${target%_qmllint} (reported, not yet failing)"
  fi
done
[ $failed -eq 0 ] && echo "qmllint: no findings in the design system, the app shell and the field screens"
exit $failed
