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

# The print tests print to a real queue: a printer "PDF" on the cups-pdf backend. The machine's own
# scheduler is never asked to change anything (a desktop user may not administer it, and it is not
# ours): as root, a scheduler private to this run is started from a temporary folder (its own
# configuration, spool and logs, listening only on a socket there) and CUPS_SERVER points at it. The
# print tests are enabled only once a probe job has landed as a PDF; otherwise they skip, and we say why.
print_queue_dir=""
cupsd_pid=""
stop_print_queue() {
  [ -z "$cupsd_pid" ] || { kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; }
  [ -z "$print_queue_dir" ] || rm -rf "$print_queue_dir"
}
trap stop_print_queue EXIT

skip_print_tests() { echo "Print-queue tests skipped: $1"; }

# The home cups-pdf writes the jobs of this user into: the password file's, not $HOME.
pdf_folder() { echo "$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"; }

start_print_queue() {
  if [ "$(id -u)" -ne 0 ]; then
    skip_print_tests "a private print scheduler needs root (its PDF backend runs as root)"
    return 0
  fi
  if [ ! -x /usr/sbin/cupsd ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
    skip_print_tests "cups or printer-driver-cups-pdf is not installed"
    return 0
  fi
  print_queue_dir="$(mktemp -d /tmp/plovik-print.XXXXXX)"
  local d="$print_queue_dir"
  # The scheduler hands the spool to its filters, which run as lp.
  chmod 755 "$d"
  mkdir -p "$d/spool/tmp" "$d/cache" "$d/state" "$d/log"
  chown root:lp "$d/spool" "$d/spool/tmp" "$d/cache" "$d/state"
  chmod 0710 "$d/spool" && chmod 1770 "$d/spool/tmp" && chmod 0770 "$d/cache" "$d/state"
  cat >"$d/cupsd.conf" <<CONF
Listen $d/cups.sock
Browsing Off
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$d/cups-files.conf" <<CONF
ServerRoot $d
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
AccessLog $d/log/access_log
ErrorLog $d/log/error_log
PageLog $d/log/page_log
FileDevice No
CONF
  /usr/sbin/cupsd -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" >"$d/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  export CUPS_SERVER="$d/cups.sock"
  local _
  for _ in $(seq 1 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    skip_print_tests "the private print scheduler did not start ($(tail -n 1 "$d/log/cupsd.out" "$d/log/error_log" 2>/dev/null | tail -n 1))"
    return 0
  fi
  if ! lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd >"$d/log/lpadmin.out" 2>&1; then
    skip_print_tests "the PDF queue could not be added ($(grep -v deprecated "$d/log/lpadmin.out" | tail -n 1))"
    return 0
  fi
  # A probe job must land as a PDF file before the tests may count on the queue.
  local title="plovik-probe-$$" probe
  echo "Plovik print-queue probe" >"$d/probe.txt"
  if ! lp -d PDF -t "$title" "$d/probe.txt" >/dev/null 2>&1; then
    skip_print_tests "the probe job was refused"
    return 0
  fi
  for _ in $(seq 1 300); do
    probe="$(find "$(pdf_folder)" -maxdepth 1 -name "${title}*.pdf" -size +0 2>/dev/null | head -n 1)"
    [ -n "$probe" ] && break
    sleep 0.1
  done
  if [ -z "$probe" ]; then
    skip_print_tests "the probe job did not land as a PDF in $(pdf_folder) within 30 s"
    return 0
  fi
  rm -f "$probe"
  export PLOVIK_TEST_PRINT_QUEUE=1
}
start_print_queue

if [ "${1:-}" = "--asan" ]; then
  configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_ASAN=ON
  # new_delete_type_mismatch: reported inside the web engine's own library when a page is destroyed.
  export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:new_delete_type_mismatch=0
  run_tests "$root/build-asan"
  run_secret_service_test "$root/build-asan"
  exit 0
fi

configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_BENCH=ON
run_tests "$root/build"
run_secret_service_test "$root/build"
configure_and_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVIK_TSAN=ON
if [ -n "$(cd "$root/build-tsan" && ctest -N -L tsan | grep 'Test *#' || true)" ]; then
  run_tests "$root/build-tsan" -L tsan
fi
