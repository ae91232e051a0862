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

# ctest gives every test a process of its own; the application lives in one. So each test program
# also runs once whole, every test in one process, where what one test leaves behind (a thread, a
# posted block, a global) meets the next.
run_whole_programs() {
  local dir="$1" program
  for program in "$dir"/tests/plovik_*_tests; do
    echo "Whole run: $(basename "$program")"
    "$program" --gtest_brief=1
  done
}

# The credential-store test talks to a real Secret Service: a private D-Bus session with a throw-away,
# unlocked keyring, so that the user's own keyring is never touched. Elsewhere that test skips itself.
run_secret_service_test() {
  local dir="$1" keyring status=0
  keyring="$(mktemp -d)"
  mkdir -m 700 "$keyring/run"
  HOME="$keyring" XDG_DATA_HOME="$keyring/data" XDG_RUNTIME_DIR="$keyring/run" PLOVIK_TEST_SECRET_SERVICE=1 \
    dbus-run-session -- bash -c '
      echo -n plovik | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null &&
      ctest --test-dir "$1" --output-on-failure --timeout 120 --no-tests=error -R "^SecretServiceStoreTest\."' _ "$dir" || status=$?
  rm -rf "$keyring"
  return "$status"
}

# The print tests print to a real queue: a printer "PDF" on the cups-pdf backend. A scheduler is
# started unless one runs; the one started here is stopped again when the script ends.
cupsd_pid=""
stop_cupsd() { [ -z "$cupsd_pid" ] || kill "$cupsd_pid" 2>/dev/null || true; }
trap stop_cupsd EXIT
start_print_queue() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! lpstat -r >/dev/null 2>&1 || lpstat -r | grep -q "not running"; then
    $sudo mkdir -p /run/cups
    $sudo /usr/sbin/cupsd -f &
    cupsd_pid=$!
    for _ in $(seq 1 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  fi
  $sudo lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  export PLOVIK_TEST_PRINT_QUEUE=1
}
start_print_queue

if [ "${1:-}" = "--asan" ]; then
  configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_ASAN=ON
  # new_delete_type_mismatch: reported inside the web engine's own library when a page is destroyed.
  export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:new_delete_type_mismatch=0
  run_tests "$root/build-asan"
  run_whole_programs "$root/build-asan"
  run_secret_service_test "$root/build-asan"
  exit 0
fi

configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_BENCH=ON
run_tests "$root/build"
run_whole_programs "$root/build"
run_secret_service_test "$root/build"
configure_and_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_TSAN=ON
if [ -n "$(cd "$root/build-tsan" && ctest -N -L tsan | grep 'Test *#' || true)" ]; then
  run_tests "$root/build-tsan" -L tsan
fi
