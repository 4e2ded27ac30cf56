#!/usr/bin/env bash
# One contact sheet per language: the options screen and the menu as the game
# draws them (headless, --lang), and every rating word on the screen it
# stands on (zottel-preview with the language's texts and fonts).
#
# Usage: scripts/language-sheets.sh [BUILD]   (default build/asan; needs
# ImageMagick)  ->  BUILD/language-sheets/CODE.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
out=$build/language-sheets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for lang in de $(sed 's/#.*//' "$root/po/LINGUAS"); do
  mkdir -p "$work/$lang"
  "$build/zottel" --headless --lang "$lang" --script "$root/tests/languages/screens.script" \
    --shots "$work/$lang" >/dev/null
  shots=("$work/$lang/options.png" "$work/$lang/menu.png")
  if [ "$lang" != de ]; then
    ASAN_OPTIONS=detect_leaks=0 "$build/zottel-preview" "$build/data/res" "$work/$lang/pv" \
      "$lang" >/dev/null
    for f in "$work/$lang"/pv/rating-*[0-9]-game?.png; do
      # The previews are doubled in size: back to the game's 320 x 200.
      convert "$f" -filter point -resize 50% "$f"
      shots+=("$f")
    done
  fi
  montage "${shots[@]}" -tile 4x -geometry +4+4 -background '#333' \
    -font /usr/share/fonts/truetype/andika/Andika-Bold.ttf -title "$lang" -fill white \
    "$out/$lang.png"
  echo "$out/$lang.png"
done
