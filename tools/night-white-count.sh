#!/usr/bin/env bash
# Counts the near-white pixels (R, G and B all above 200) in the red theme's renders of the contact
# sheet, outside the pictures whose colours are fixed whatever the theme (the share card, the sample
# trip's cover photo, the onboarding photo). The night theme keeps the eyes dark-adapted, so the
# app's own drawing should leave none: the target is 0.
#
#   tools/night-white-count.sh SHOTS_DIR
#
# SHOTS_DIR is the contact sheet's OUT_DIR (or its shots/ folder): the renders red-*.png with the
# items JSON the screenshot harness writes next to each. Prints one line per render, "COUNT NAME",
# then the total. A render that is not red as a whole (the settings page turns the red theme into
# dark when it opens) is listed as "- NAME" and not counted. Exit code 0 when every count is 0, 1
# when any is not, 2 when nothing was found. Needs ImageMagick's convert.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
dir=$1
[[ -d "$dir/shots" ]] && dir="$dir/shots"

# The fixed pictures, by the objectName of the item that covers them.
fixed='^(field\.share\.preview|field\.cover\.photo|welcome\.drawing)$'

# Prints "x0,y0 x1,y1" in device pixels for every visible item of ITEMS_JSON whose objectName
# matches $fixed. The harness writes one key a line, each object's keys in sorted order.
fixed_rectangles() {
  awk -v pattern="$fixed" '
    /"devicePixelRatio":/ { gsub(/[^0-9.]/, "", $2); dpr = $2 + 0 }
    /^ *\{ *$/ { name = ""; x = y = w = h = 0 }
    /"objectName":/ { line = $0; sub(/^[^:]*: *"/, "", line); sub(/",? *$/, "", line); name = line }
    /"x":/ { gsub(/[^0-9.eE+-]/, "", $2); x = $2 + 0 }
    /"y":/ { gsub(/[^0-9.eE+-]/, "", $2); y = $2 + 0 }
    /"width":/ { gsub(/[^0-9.eE+-]/, "", $2); w = $2 + 0 }
    /"height":/ { gsub(/[^0-9.eE+-]/, "", $2); h = $2 + 0 }
    /^ *\},? *$/ {
      if (name ~ pattern && w > 0 && h > 0) {
        s = dpr > 0 ? dpr : 1
        printf "%d,%d %d,%d\n", int(x * s), int(y * s), int((x + w) * s + 0.999) - 1, int((y + h) * s + 0.999) - 1
      }
    }
  ' "$1"
}

total=0
found=0
skipped=0
status=0
for png in "$dir"/red-*.png; do
  [[ -f "$png" ]] || continue
  found=$((found + 1))
  name=$(basename "$png" .png)
  if [[ $(convert "$png" -alpha off -format '%[fx:mean.r > mean.g && mean.r > mean.b]' info:) != 1 ]]; then
    echo "- $name"
    skipped=$((skipped + 1))
    continue
  fi
  draw=()
  if [[ -f "$png.json" ]]; then
    while read -r rectangle; do
      draw+=(-draw "rectangle $rectangle")
    done < <(fixed_rectangles "$png.json")
  else
    echo "night-white-count: no items JSON for $name, nothing masked" >&2
  fi
  # Black over the fixed pictures; then each channel above 200 (of 255) becomes 1, and the
  # smallest of the three is 1 only where all three are.
  count=$(convert "$png" -alpha off -fill black "${draw[@]}" -channel RGB -threshold 78.5% +channel \
            -separate -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:)
  echo "$count $name"
  total=$((total + count))
  [[ "$count" -eq 0 ]] || status=1
done
if [[ $found -eq 0 ]]; then
  echo "night-white-count: no red-*.png in $dir" >&2
  exit 2
fi
echo "total $total in $((found - skipped)) renders ($skipped not red)"
exit $status
