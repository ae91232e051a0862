#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test on Qt's offscreen platform.
#   scripts/test.sh          release build, all tests, then the ThreadSanitizer stress tests
#   scripts/test.sh --asan   everything with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

run_tests() {
  local dir="$1"
  shift
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
}

if [ "${1:-}" = "--asan" ]; then
  configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_ASAN=ON
  ASAN_OPTIONS=detect_leaks=0 run_tests "$root/build-asan"
  exit 0
fi

configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_BENCH=ON
run_tests "$root/build"
configure_and_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_TSAN=ON
if [ -n "$(cd "$root/build-tsan" && ctest -N -L tsan | grep 'Test *#' || true)" ]; then
  run_tests "$root/build-tsan" -L tsan
fi
