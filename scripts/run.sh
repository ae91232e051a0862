#!/usr/bin/env bash
# Installs what is missing, builds Plovik and starts it. Files given open as the foreground.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/scripts/install-deps.sh"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -- plovik
exec "$root/build/app/plovik" "$@"
