#!/bin/bash
# Draws the program's icon at 256 px with ImageMagick (the same picture as
# hicolor/scalable/apps/com.brontel.K7Tolvaro.svg) and scales it to the hicolor sizes: hicolor/<N>x<N>/apps/.
# Run from anywhere; writes beside this script. The PNGs are kept in the repository.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
im=convert-im6.q16
command -v $im >/dev/null || im=convert
master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT
$im -size 256x256 xc:none \
  -fill '#3d4f6b' -draw 'roundrectangle 8,8 247,247 36,36' \
  \( -size 176x148 xc:'#f4f1ea' \
     -fill '#a9dcf8' -draw 'rectangle 12,12 163,123' \
     -fill '#ffcc33' -draw 'circle 126,42 140,42' \
     -fill '#3f8f4f' -draw 'polygon 12,124 58,66 88,98 110,76 164,124' \
     -fill '#2f6f3c' -draw 'polygon 12,124 58,66 76,86 44,124' \
     -background none -rotate -6 \) -gravity center -geometry +0-8 -composite \
  -font DejaVu-Sans-Bold -pointsize 30 -fill white -gravity south -annotate +0+14 'K7' \
  -strip PNG32:"$master"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/hicolor/${size}x${size}/apps"
  $im "$master" -resize ${size}x${size} -strip PNG32:"$here/hicolor/${size}x${size}/apps/com.brontel.K7Tolvaro.png"
done
