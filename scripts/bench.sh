#!/usr/bin/env bash
# Builds the benchmarks and runs each one. Arguments are passed to every benchmark program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$root/scripts/install-deps.sh"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=Release -DPLOVIK_BENCH=ON
export QT_QPA_PLATFORM=offscreen
echo "nproc: $(nproc)"
for bench in "$root"/build/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
