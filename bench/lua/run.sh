#!/usr/bin/env bash
# Builds qmlua in Release in its own build directory and times every benchmark
# program with qmlua and lua5.1 (median of 3 runs each). Run by hand.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build="$top/build/bench-lua"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qmlua >/dev/null
qmlua="$build/qmlib/qmlua"
lua51=$(command -v lua5.1 || true)

# median of three wall-clock times in seconds of "$@" (output discarded)
median3() {
  local times=()
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n 2p
}

printf '%-14s %10s %10s %8s\n' program qmlua lua5.1 ratio
cd "$here"
for prog in *.lua; do
  q=$(median3 "$qmlua" "$prog")
  if [ -n "$lua51" ]; then
    l=$(median3 "$lua51" "$prog")
    r=$(echo "$q / $l" | bc -l)
    printf '%-14s %10.3f %10.3f %8.2f\n' "${prog%.lua}" "$q" "$l" "$r"
  else
    printf '%-14s %10.3f %10s %8s\n' "${prog%.lua}" "$q" "-" "-"
  fi
done
