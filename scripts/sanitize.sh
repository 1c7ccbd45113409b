#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, Debug) into build-asan/ (or $BUILD_DIR) and runs the whole suite
# headless. Any sanitizer report fails the run. The same build carries the
# fuzz harnesses (scripts/fuzz.sh) and serves the tracker fault runs
# (scripts/faultmodes.sh).
#   scripts/sanitize.sh            build and run every test
#   scripts/sanitize.sh --build    build only
#   scripts/sanitize.sh -R regex   run the matching tests only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ "${SKIP_DEPS:-}" = 1 ] || scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-asan}
jobs=${JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DORVO_SANITIZE=ON -DORVO_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j"$jobs"
[ "${1:-}" = --build ] && exit 0

# shellcheck source=scripts/sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
cd "$build_dir"
set +e
ctest --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$ORVO_SANITIZER_LOG_DIR/ctest.log"
status=${PIPESTATUS[0]}
set -e
orvo_sanitizer_reports || status=1
exit "$status"
