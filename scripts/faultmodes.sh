#!/usr/bin/env bash
# Runs the window against the simulated tracker's fault modes (silent, split,
# garbled, dropped line, killed mid-read and mid-write, answers lost,
# doubled, in two lines and slow at once, a modem's notices around every
# answer, answers broken before a field, no fuel sensors) on the checked build
# of scripts/sanitize.sh, for a while each (default 30 s, or the first
# argument). A stall, a crash or any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
build_dir=${BUILD_DIR:-build-asan}
[ "${SKIP_BUILD:-}" = 1 ] || scripts/sanitize.sh --build
# shellcheck source=scripts/sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
exe="$root/$build_dir/tests/app/faults/tst_faultmodes"
failed=0
for mode in "silent" "split" "garbled" "dropped line" "killed mid-read" "killed mid-write" "misbehaving answers" \
            "modem notices" "broken answers" "no fuel sensors"; do
  start=$SECONDS
  if ORVO_FAULT_SECONDS=$seconds "$exe" "faultMode:$mode" >"$ORVO_SANITIZER_LOG_DIR/faults.log" 2>&1; then
    echo "ok   $mode ($((SECONDS - start)) s, $(grep -oE '[0-9]+ round\(s\)' "$ORVO_SANITIZER_LOG_DIR/faults.log" | head -1))"
  else
    echo "FAIL $mode ($((SECONDS - start)) s)" >&2
    grep -E 'FAIL|Loc:|QWARN|Actual|Expected' "$ORVO_SANITIZER_LOG_DIR/faults.log" | head -20 >&2 || true
    failed=1
  fi
done
orvo_sanitizer_reports || failed=1
if [ "$failed" -ne 0 ]; then
  echo "fault modes: FAILED" >&2
  exit 1
fi
echo "fault modes: all clean"
