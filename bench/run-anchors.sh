#!/usr/bin/env bash
# Runs our drawing benchmarks and the anchor programs (the same work in LÖVE
# 11.4) alternately, several rounds, and prints per row the medians of the
# rounds and the ratio ours / anchor. Machines are shared and noisy: absolute
# times drift, the ratios of one run hold.
#
#   bench/run-anchors.sh [rounds=3]
#
# Environment: BUILD (default build/bench: a Release build with
# -DQM_BUILD_BENCH=ON, made when missing), ANCHORS (default ../shared/anchors
# beside the source tree), FRAMES (sprite frames per case, 150), NS (sprite
# counts, 100,300,1000,3000,10000), OUT (where the logs go, a fresh scratch
# folder by default). Other variables pass through to both (LP_NUM_THREADS,
# say). Needs `love` (apt-get install love).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-3}
build=${BUILD:-$top/build/bench}
anchors=${ANCHORS:-$top/../shared/anchors}
frames=${FRAMES:-150}
ns=${NS:-100,300,1000,3000,10000}
out=${OUT:-$(mktemp -d /tmp/run-anchors.XXXXXX)}

command -v love >/dev/null || { echo "run-anchors: no love (apt-get install love)" >&2; exit 1; }
[ -d "$anchors/love-sprites" ] && [ -d "$anchors/love-text" ] || { echo "run-anchors: no anchors in $anchors" >&2; exit 1; }
if [ ! -x "$build/bench/gl/qm_spritebench" ] || [ ! -x "$build/bench/fonts/qm_textbench" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target qm_spritebench qm_textbench -- -j8 >/dev/null
fi

# Nothing lands in the home folder; both run headless on the same driver.
mkdir -p "$out/data" "$out/cache"
export XDG_DATA_HOME=$out/data XDG_CACHE_HOME=$out/cache
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LOVE_GRAPHICS_USE_GL2=1

ours_sprites() { "$build/bench/gl/qm_spritebench" --frames "$frames" --ns "$1" 2>/dev/null; }
love_sprites() { ANCHOR_FRAMES=$frames ANCHOR_NS=$1 love "$anchors/love-sprites" 2>/dev/null; }
ours_text() { "$build/bench/fonts/qm_textbench" 2>/dev/null; }
love_text() { love "$anchors/love-text" 2>/dev/null; }

for r in $(seq 1 "$rounds"); do
  echo "round $r of $rounds" >&2
  : >"$out/ours_sprites_$r.log"
  : >"$out/love_sprites_$r.log"
  # One sprite count at a time, and who goes first takes turns, so that
  # the machine's drift falls on both.
  for n in ${ns//,/ }; do
    if [ $((r % 2)) -eq 1 ]; then
      ours_sprites "$n" >>"$out/ours_sprites_$r.log"; love_sprites "$n" >>"$out/love_sprites_$r.log"
    else
      love_sprites "$n" >>"$out/love_sprites_$r.log"; ours_sprites "$n" >>"$out/ours_sprites_$r.log"
    fi
  done
  if [ $((r % 2)) -eq 1 ]; then
    ours_text >"$out/ours_text_$r.log"; love_text >"$out/love_text_$r.log"
  else
    love_text >"$out/love_text_$r.log"; ours_text >"$out/ours_text_$r.log"
  fi
done

python3 - "$out" "$rounds" <<'PY'
import re, statistics as st, sys
out, rounds = sys.argv[1], int(sys.argv[2])

def sprites(path):
    d = {}
    for l in open(path):
        m = re.match(r'RESULT n=(\d+) variant=(\w+) .*?median_ms=([\d.]+)', l)
        if m:
            d[(int(m[1]), m[2])] = float(m[3])
    return d

def ours_text(path):
    d = {}
    for l in open(path):
        m = re.match(r'TEXT size=(\d+) variant=(\w+) .*?median_us=([\d.]+)', l)
        if m:
            d[(int(m[1]), m[2])] = float(m[3]) / 1000
    return d

def love_text(path):
    d = {}
    for l in open(path):
        m = re.match(r'LOVETEXT size (\d+): .*text frame (\d+) us, empty frame (\d+) us', l)
        if m:
            d[(int(m[1]), 'text')] = float(m[2]) / 1000
            d[(int(m[1]), 'empty')] = float(m[3]) / 1000
    return d

rows = []  # (label, ours key, anchor key, source)
runs = {'os': [], 'ls': [], 'ot': [], 'lt': []}
for r in range(1, rounds + 1):
    runs['os'].append(sprites(f'{out}/ours_sprites_{r}.log'))
    runs['ls'].append(sprites(f'{out}/love_sprites_{r}.log'))
    runs['ot'].append(ours_text(f'{out}/ours_text_{r}.log'))
    runs['lt'].append(love_text(f'{out}/love_text_{r}.log'))

ns = sorted({k[0] for d in runs['os'] for k in d})
for v in ('draw', 'batch'):
    for n in ns:
        rows.append((f'{n} sprites, {"one call each" if v == "draw" else "one batch"}', 'os', (n, v), 'ls', (n, v)))
for size in (16, 24, 40):
    rows.append((f'paragraph {size} px, static', 'ot', (size, 'static'), 'lt', (size, 'text')))
    rows.append((f'paragraph {size} px, changed every frame', 'ot', (size, 'changing'), 'lt', (size, 'text')))
    rows.append((f'paragraph {size} px, as runs (before)', 'ot', (size, 'runs'), 'lt', (size, 'text')))
    rows.append((f'paragraph {size} px, bold and italic', 'ot', (size, 'tagged'), 'lt', (size, 'text')))
rows.append(('empty frame', 'ot', (16, 'empty'), 'lt', (16, 'empty')))

print(f'{rounds} rounds; medians of the rounds in ms; ratio = ours / anchor; per-round ratios')
print(f'{"work per frame (800x600, clear + draw + present + glFinish)":<58} {"ours":>8} {"anchor":>8} {"ratio":>6}  rounds')
for label, o, ok, a, ak in rows:
    ov = [d[ok] for d in runs[o] if ok in d]
    av = [d[ak] for d in runs[a] if ak in d]
    if not ov or not av:
        continue
    om, am = st.median(ov), st.median(av)
    per = ' '.join(f'{x / y:.2f}' for x, y in zip(ov, av))
    print(f'{label:<58} {om:8.2f} {am:8.2f} {om / am:6.2f}  {per}')
print(f'logs in {out}')
PY
