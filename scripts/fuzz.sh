#!/usr/bin/env bash
# Replays every fuzz corpus and runs each harness for a while, on the checked
# build of scripts/sanitize.sh (build-asan/, or $BUILD_DIR).
#   scripts/fuzz.sh                     replay, then 60 s of fuzzing per harness
#   scripts/fuzz.sh --time 1200         20 minutes per harness (before a release)
#   scripts/fuzz.sh --replay            replay the corpora and crash inputs only
#   scripts/fuzz.sh --keep ...          also merge the new inputs into the seeds
#   scripts/fuzz.sh ... fuzz_link       only the named harnesses
# Harnesses run side by side, one per core ($JOBS). A crash, a hang, a leak or
# a broken check fails the run; the input that did it is left in
# $BUILD_DIR/fuzz-out/<harness>/ and named in the output.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=60
replay_only=0
keep=0
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --replay) replay_only=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
build_dir=${BUILD_DIR:-build-asan}
[ "${SKIP_BUILD:-}" = 1 ] || scripts/sanitize.sh --build
[ ${#names[@]} -gt 0 ] || names=(fuzz_statusparsers fuzz_parametergroups fuzz_commands fuzz_link
                                 fuzz_configfile fuzz_alphanum fuzz_updateprotocol fuzz_updatearchive fuzz_serverprotocol fuzz_fsanswers
                                 fuzz_consoletext)
jobs=${JOBS:-$(nproc)}
out="$root/$build_dir/fuzz-out"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
# libFuzzer reports by itself; the options only make every finding fatal.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:report_error_type=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
dict="$root/tests/fuzz/orvo.dict"

run_one() {
  local name=$1 mode=$2 exe="$root/$build_dir/tests/fuzz/$1" seeds="$root/tests/fuzz/corpus/$1"
  local crashes="$root/tests/fuzz/crashes/$1" work="$out/$1" log="$out/$1.$2.log"
  mkdir -p "$seeds" "$work/corpus"
  local dirs=("$seeds")
  [ -d "$crashes" ] && dirs+=("$crashes")
  local common=(-dict="$dict" -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$work/" -print_final_stats=0)
  local start=$SECONDS status=0
  if [ "$mode" = replay ]; then
    "$exe" "${common[@]}" -runs=0 "${dirs[@]}" >"$log" 2>&1 || status=$?
  else
    "$exe" "${common[@]}" -max_total_time="$seconds" "$work/corpus" "${dirs[@]}" >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "FAIL $name ($mode, $((SECONDS - start)) s): see $log" >&2
    grep -E 'ERROR|SUMMARY|fuzz check failed|Test unit written|runtime error' "$log" | head -20 >&2 || true
    return 1
  fi
  local execs
  execs=$(grep -aoE 'stat::number_of_executed_units: *[0-9]+|#[0-9]+' "$log" | tail -1 | tr -dc '0-9')
  echo "ok   $name ($mode, $((SECONDS - start)) s, ${execs:-0} inputs)"
}
export -f run_one
export root build_dir out dict seconds

failed=0
echo "== replay of the seed corpora and crash inputs"
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} replay' || failed=1
if [ "$replay_only" = 0 ]; then
  echo "== fuzzing, ${seconds} s per harness"
  printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} fuzz' || failed=1
  if [ "$keep" = 1 ]; then
    for name in "${names[@]}"; do
      "$root/$build_dir/tests/fuzz/$name" -merge=1 -dict="$dict" "$root/tests/fuzz/corpus/$name" \
        "$out/$name/corpus" >/dev/null 2>&1 || true
    done
  fi
fi
if [ "$failed" -ne 0 ]; then
  echo "fuzzing: FAILED" >&2
  exit 1
fi
echo "fuzzing: all harnesses clean"
