#!/usr/bin/env bash
# Builds and runs every benchmark headless; each prints its ratios to the goal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Figures are taken from an optimised build of their own.
export BUILD_DIR=${BUILD_DIR:-build-release}
BUILD_TYPE=Release scripts/build.sh
build=$BUILD_DIR
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
for b in bench_device_roundtrip bench_window_session bench_remote_read bench_binding bench_startup bench_status_cycle bench_calibration bench_update_download bench_file_transfer bench_lossy_transfer bench_slow_input; do
  exe=$(find "$build/bench" -type f -name "$b" -perm -u+x | head -n 1)
  [ -n "$exe" ] || continue
  echo "== $b"
  "$exe"
done
