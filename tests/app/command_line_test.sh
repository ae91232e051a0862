#!/usr/bin/env bash
# The application started as a user starts it, outside the test programs' own set-up.
#   command_line_test.sh PLOVIK help     --help, -h and --help-all print the usage with no display to
#                                        connect to, also beside the toolkit's own options
#   command_line_test.sh PLOVIK root     started as root, without the web engine's sandbox switch set
#                                        by anyone, it keeps running (skipped, 77, unless root)
set -uo pipefail
plovik="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# A throw-away home, no display, and nothing of the test programs' environment.
clean=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QTWEBENGINE_DISABLE_SANDBOX HOME="$home"
       XDG_DATA_HOME="$home/data" PLOVIK_SUPPORT_DIR="$home/support")

case "$2" in
  help)
    for line in "--help" "-h" "--help-all" "-platform offscreen --help" "--help --style fusion" \
                "-style fusion -h" "--help-all -platform offscreen"; do
      read -ra options <<<"$line"
      out="$(env "${clean[@]}" "$plovik" "${options[@]}" 2>&1)" || { echo "$line failed: $?: $out"; exit 1; }
      grep -q -- "--edit-in-place" <<<"$out" || { echo "no usage for $line in: $out"; exit 1; }
    done
    ;;
  root)
    [ "$(id -u)" -eq 0 ] || exit 77
    # The web engine ends a process running as root with its sandbox on as soon as the first page is
    # made, at launch; one still running some seconds later got past that.
    env "${clean[@]}" QT_QPA_PLATFORM=offscreen timeout 10 "$plovik" >"$home/out.txt" 2>&1
    status=$?
    [ "$status" -eq 124 ] || { echo "exited with $status:"; tail -n 5 "$home/out.txt"; exit 1; }
    ;;
esac
