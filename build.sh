#!/usr/bin/env bash
# ./build.sh run [args]   install what is missing, build, and start the game on the bundled assets
# ./build.sh test         install what is missing, build with sanitizers and run every test, then run
#                         every test again on the release build
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"

usage() {
  echo "usage: $0 run [args] | test" >&2
  exit 2
}
case "${1:-}" in
  run|test) ;;
  *) usage ;;
esac

"$top/tools/setup-deps.sh"
jobs=$(nproc)

# configure DIR [cmake options]: quiet unless it fails.
configure() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! cmake -S "$top" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "build: configuring $dir failed" >&2
    exit 1
  fi
}

# build DIR [targets]: shows progress and every error; a build with nothing to do prints nothing.
build() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" "${targets[@]}" -- -j"$jobs" | sed '/^ninja: no work to do\.$/d'
}

release="$top/build/release"
case "$1" in
  run)
    shift
    configure "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    build "$release" fernhollow qm_viewer qmlua
    exec "$release/game/fernhollow" "$@"
    ;;
  test)
    configure "$top/build/test" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
    build "$top/build/test"
    # Short fuzz runs of the readers and the Lua loader (libFuzzer needs clang).
    CC=clang CXX=clang++ configure "$top/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DQM_FUZZ=ON
    build "$top/build/fuzz" fuzz_targets
    configure "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    build "$release"

    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    # Under the test command a GL test that cannot make a context fails instead of skipping.
    export QM_REQUIRE_GL=1
    # The leak checker's reading of dynamic TLS trips over the GL driver's
    # unloaded modules: it is left out (intercept_tls_get_addr=0).
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    echo "== fuzz passes"
    (cd "$top/build/fuzz" && ctest -L fuzz --output-on-failure --timeout 300 -j"$jobs")
    echo "== every test, sanitizer build"
    (cd "$top/build/test" && ctest --output-on-failure --timeout 300 -j"$jobs")
    echo "== every test, release build"
    (cd "$release" && ctest --output-on-failure --timeout 300 -j"$jobs")
    ;;
esac
