#!/usr/bin/env bash
# Rebuilds the built-in font's source and assets/fonts/default.mvec from DejaVu Sans,
# and the game's faces: fonts/arial.mvec (DejaVu Sans) and fonts/mercurius.mvec (DejaVu Serif Bold).
# usage: tools/fontconv/regenerate.sh path/to/fontconv
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
conv=${1:?path to the fontconv binary}
dejavu=/usr/share/fonts/truetype/dejavu
face=$dejavu/DejaVuSans.ttf
"$conv" --default --descent 40.25 --name "tools/fontconv/regenerate.sh" \
  --source "$top/qmlib/src/text/defaultfont.cpp" "$face" "$top/assets/fonts/default.mvec"
"$conv" "$face" "$top/assets/fonts/arial.mvec"
"$conv" "$dejavu/DejaVuSerif-Bold.ttf" "$top/assets/fonts/mercurius.mvec"
