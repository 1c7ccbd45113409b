#!/usr/bin/env bash
# Renders every page of the main window to PNG files for review, headless,
# in Russian and in English:  scripts/render-pages.sh [OUTPUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/pages}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target render_pages
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$build/xdg-runtime"
for lang in ru en; do
  "$build/tools/render_pages/render_pages" "$out" "$lang"
done
