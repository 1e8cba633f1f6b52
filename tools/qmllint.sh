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

# Qt 6.4's own type information for its internal dialog types declares each of them twice; the
# 'Ambiguous type detected' lines that importing them prints are about Qt's files, not ours.
findings() { grep -E '^(Warning|Info|Error):' <<<"$1" | grep -cv '^Warning: Ambiguous type detected\.'; }

failed=0
for target in "${modules[@]}"; do
  output=$(cmake --build "$dir" --target "$target" 2>&1)
  status=$?
  # qmllint exits non-zero for those lines too: a failure with no finding of ours counts only
  # where they are not the reason.
  if [ "$(findings "$output")" -ne 0 ] || { [ $status -ne 0 ] && ! grep -q '^Warning: Ambiguous type detected' <<<"$output"; }; then
    printf '%s\n' "$output"
    echo "qmllint: findings in ${target%_qmllint} above" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "qmllint: no findings in ${#modules[@]} modules"
exit $failed
