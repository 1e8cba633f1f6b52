#!/usr/bin/env bash
# Compares two outputs of tools/contact-sheet.sh render by render: each PNG by the number of pixels
# that differ (ImageMagick's `compare -metric AE`, no fuzz) and each items JSON byte for byte.
#
#   tools/compare-renders.sh DIR_A DIR_B
#
# DIR_A and DIR_B are contact sheets' OUT_DIRs (or their shots/ folders). Every render that differs,
# or that only one side has, is printed with what differs; the sheets themselves are not compared.
# Exit code 0 when every render is equal, 1 when any differs, 2 when the folders cannot be read.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
shots() {
  if [[ -d "$1/shots" ]]; then echo "$1/shots"
  elif [[ -d "$1" ]]; then echo "$1"
  else echo "compare-renders: no folder $1" >&2; return 2
  fi
}
a=$(shots "$1") || exit 2
b=$(shots "$2") || exit 2
if ! command -v compare > /dev/null || ! command -v identify > /dev/null; then
  echo "compare-renders: needs ImageMagick's compare and identify" >&2
  exit 2
fi

shopt -s nullglob
pngs=("$a"/*.png "$b"/*.png)
shopt -u nullglob
names=$(for png in "${pngs[@]}"; do basename -- "$png"; done | sort -u)
if [[ -z "$names" ]]; then
  echo "compare-renders: no renders in $a or $b" >&2
  exit 2
fi

total=0 differ=0
while IFS= read -r png; do
  name=${png%.png}
  total=$((total + 1))
  what=()
  if [[ ! -f "$a/$png" || ! -f "$b/$png" ]]; then
    what+=("only in $([[ -f "$a/$png" ]] && echo "$a" || echo "$b")")
  else
    # compare would match images of different sizes by their overlap: the sizes are told instead.
    size_a=$(identify -format '%wx%h' "$a/$png" 2>&1) || size_a="unreadable"
    size_b=$(identify -format '%wx%h' "$b/$png" 2>&1) || size_b="unreadable"
    if [[ "$size_a" != "$size_b" || "$size_a" == unreadable ]]; then
      what+=("png not comparable: ${size_a//$'\n'/ } against ${size_b//$'\n'/ }")
    else
      # AE prints the count on stderr, and exits with 1 when it is not 0.
      pixels=$(compare -metric AE "$a/$png" "$b/$png" null: 2>&1) || true
      [[ "$pixels" == 0 ]] || what+=("png $pixels px")
    fi
    if [[ -f "$a/$png.json" || -f "$b/$png.json" ]]; then
      if [[ ! -f "$a/$png.json" || ! -f "$b/$png.json" ]]; then
        what+=("items json on one side only")
      elif ! cmp -s "$a/$png.json" "$b/$png.json"; then
        lines=$(diff "$a/$png.json" "$b/$png.json" | grep -c '^[<>]' || true)
        what+=("items json: $lines lines differ")
      fi
    fi
  fi
  if [[ ${#what[@]} -gt 0 ]]; then
    differ=$((differ + 1))
    line="$name: ${what[0]}"
    for more in "${what[@]:1}"; do line+="; $more"; done
    echo "$line"
  fi
done <<< "$names"

echo "$differ of $total renders differ"
[[ $differ -eq 0 ]]
