#!/usr/bin/env bash
# ./build.sh run [args]   install what is missing, build, and start the game on the bundled assets
# ./build.sh test         install what is missing, build with sanitizers, and run every test
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"
"$top/tools/setup-deps.sh"
jobs=$(nproc)

case "${1:-}" in
  run)
    shift
    cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$top/build/release" --target fernhollow -- -j"$jobs" >/dev/null
    exec "$top/build/release/game/fernhollow" "$@"
    ;;
  test)
    cmake -S "$top" -B "$top/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON >/dev/null
    cmake --build "$top/build/test" -- -j"$jobs"
    # Short fuzz runs of the readers and the Lua loader (libFuzzer needs clang).
    CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_FUZZ=ON >/dev/null
    cmake --build "$top/build/fuzz" --target fuzz_targets -- -j"$jobs" >/dev/null
    # A GL test that finds no display fails instead of skipping.
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QM_REQUIRE_GL=1
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    (cd "$top/build/fuzz" && ctest -L fuzz --output-on-failure --timeout 300 -j"$jobs")
    cd "$top/build/test"
    ctest --output-on-failure --timeout 300 -j"$jobs"
    ;;
  *)
    echo "usage: $0 run [args] | test" >&2
    exit 2
    ;;
esac
