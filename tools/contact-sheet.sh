#!/usr/bin/env bash
# Renders every screen and every transient state of the app through the OpenGL mode of the
# screenshot harness (tools/screenshot/screenshot.sh --gl), and puts them on contact sheets: one
# sheet per theme (light, dark, red) and language (zh, en), each tile labelled with its state.
#
#   tools/contact-sheet.sh OUT_DIR [STATE_FILTER]
#
# OUT_DIR gets sheet-<theme>-<lang>.png, and the single renders with their items JSON under
# OUT_DIR/shots/. STATE_FILTER, a grep pattern, keeps only the states whose names match.
# FELLMARK_JOBS renders that many at once (default 4), each in an X server of its own, looked for
# from display FELLMARK_XVFB_FROM on (default 110; each worker takes ten numbers from there);
# FELLMARK_SHEETS_ONLY=1 only lays out the renders already there.
# Two runs on one binary give equal renders: compare them with tools/compare-renders.sh.
# Needs ImageMagick's montage. Exit code 1 when any render failed (listed at the end).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
out=$(realpath -m "$1")
filter=${2:-.}
root=$(cd "$(dirname "$0")/.." && pwd)
shot="$root/tools/screenshot/screenshot.sh"
gpx="$root/tests/services/gpx/golden/track.gpx"
jobs=${FELLMARK_JOBS:-4}
displays=${FELLMARK_XVFB_FROM:-110}
mkdir -p "$out/shots"

# name | switches. Every state is rendered in each theme and language.
states=(
  "places|QS_TAB=places QS_SEED=mixed"
  "places-empty|QS_TAB=places"
  "compass|QS_TAB=home QS_SEED=mixed"
  "compass-empty|QS_TAB=home"
  "trail|QS_TAB=trail QS_SEED=mixed"
  "trail-active|QS_TAB=trail QS_SEED=active"
  "trail-empty|QS_TAB=trail"
  "trip-detail|QS_TAB=trail QS_SEED=mixed QS_PUSH=tripDetail"
  "trip-share|QS_TAB=trail QS_SEED=mixed QS_PUSH=tripShare"
  "sample-trip|QS_TAB=trail QS_PUSH=sampleTrip"
  "settings|QS_PUSH=settings"
  "altimeter|QS_SEED=mixed QS_PUSH=altimeter"
  "celestial|QS_SEED=mixed QS_PUSH=celestial"
  "help|QS_PUSH=help"
  "privacy|QS_PUSH=privacy"
  "terms|QS_PUSH=terms"
  "welcome-1|QS_WELCOME=1 QS_WELCOME_PAGE=1"
  "welcome-2|QS_WELCOME=1 QS_WELCOME_PAGE=2"
  "welcome-3|QS_WELCOME=1 QS_WELCOME_PAGE=3"
  "dialog-about|QS_DIALOG=about"
  "dialog-recordingNeedsFix|QS_TAB=trail QS_DIALOG=recordingNeedsFix"
  "dialog-saveNeedsFix|QS_DIALOG=saveNeedsFix"
  "dialog-savePlace|QS_SEED=mixed QS_DIALOG=savePlace"
  "dialog-renamePlace|QS_SEED=mixed QS_DIALOG=renamePlace"
  "dialog-deleteTrip|QS_TAB=trail QS_SEED=mixed QS_DIALOG=deleteTrip"
  "dialog-reference|QS_SEED=mixed QS_PUSH=altimeter QS_DIALOG=reference"
  "dialog-sunDetails|QS_SEED=mixed QS_PUSH=celestial QS_DIALOG=sunDetails"
  "share-sheet|QS_TAB=trail QS_SEED=mixed QS_PUSH=tripShare QS_DIALOG=shareSheet"
  "picker-save|QS_TAB=trail QS_SEED=mixed QS_PUSH=tripShare QS_DIALOG=savePicker"
  "picker-import|QS_TAB=trail QS_SEED=mixed QS_DIALOG=importPicker"
  "import-menu|QS_TAB=trail QS_SEED=mixed QS_DIALOG=importMenu"
  "import-review|QS_TAB=trail QS_SEED=mixed QS_IMPORT=$gpx"
  "reset-alert|QS_PUSH=settings QS_DIALOG=resetAlert"
)
# The toasts, by text key, over the compass: short and long ones, outcomes and errors of each area.
for key in targetSet placeSaved coordinatesCopied recordingStarted recordingNeedsFix tripDeleted \
           referenceUpdated referenceRangeError resetDone saveUnavailable invalidGpx noSupportedData \
           gpxExportError shareSaveCopyError shareSaved; do
  states+=("toast-$key|QS_TAB=home QS_SEED=mixed QS_TOAST=$key")
done

tasks=()
for theme in light dark red; do
  for lang in zh en; do
    for entry in "${states[@]}"; do
      name=${entry%%|*}
      grep -q -- "$filter" <<< "$name" || continue
      switches=${entry#*|}
      [[ "$switches" == *QS_WELCOME=* ]] || switches="QS_RESET=1 $switches"
      tasks+=("$theme-$lang-$name|QS_THEME=$theme QS_LANG=$lang $switches")
    done
  done
done

render() {
  local task=$1 slot=$2
  local name=${task%%|*}
  # Each worker looks for a free X display from its own number on; a second try covers two
  # workers that took the same number at once.
  for attempt in 1 2; do
    # shellcheck disable=SC2086
    if FELLMARK_XVFB_FROM=$((displays + 10 * slot + attempt)) bash "$shot" --gl "$out/shots/$name.png" ${task#*|} \
         > "$out/shots/$name.log" 2>&1; then
      echo "ok $name"
      return
    fi
  done
  echo "FAILED $name (see shots/$name.log)"
}
export -f render
export shot out displays

# FELLMARK_SHEETS_ONLY=1 lays out the renders already in OUT_DIR/shots without rendering again.
[[ -n "${FELLMARK_SHEETS_ONLY:-}" ]] && tasks=() && : > "$out/render.log"
[[ ${#tasks[@]} -gt 0 ]] && printf '%s\n' "${tasks[@]}" | nl -w1 -s' ' | \
  xargs -P "$jobs" -I{} bash -c 'line="{}"; n=${line%% *}; render "${line#* }" $((n % '"$jobs"'))' \
  | tee "$out/render.log" | grep -v '^ok ' || true

for theme in light dark red; do
  for lang in zh en; do
    tiles=()
    for entry in "${states[@]}"; do
      name=${entry%%|*}
      png="$out/shots/$theme-$lang-$name.png"
      [[ -f "$png" ]] && tiles+=(-label "$name" "$png")
    done
    [[ ${#tiles[@]} -eq 0 ]] && continue
    montage "${tiles[@]}" -tile 8x -geometry 262x568+6+6 -font DejaVu-Sans -pointsize 13 \
      -title "Fellmark, OpenGL renderer: $theme, $lang" "$out/sheet-$theme-$lang.png"
    echo "sheet $out/sheet-$theme-$lang.png"
  done
done
! grep -q '^FAILED' "$out/render.log"
