# Sourced by the checked-build scripts: sanitizer options shared by the test
# suite, the fuzz runs and the tracker fault runs.
_orvo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVO_SANITIZER_LOG_DIR=${ORVO_SANITIZER_LOG_DIR:-$(mktemp -d)}
mkdir -p "$ORVO_SANITIZER_LOG_DIR"
export ORVO_SANITIZER_LOG_DIR
# Every report also goes to a file, so that one swallowed by a test runner or
# a child process still fails the run.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:check_initialization_order=1:log_path=$ORVO_SANITIZER_LOG_DIR/asan:log_exe_name=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:report_error_type=1:log_path=$ORVO_SANITIZER_LOG_DIR/ubsan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$_orvo_root/scripts/lsan.supp:print_suppressions=0"

# Prints every report file and fails when there is one.
orvo_sanitizer_reports() {
  local files
  files=$(find "$ORVO_SANITIZER_LOG_DIR" -type f \( -name 'asan.*' -o -name 'ubsan.*' \) 2>/dev/null)
  [ -z "$files" ] && return 0
  for f in $files; do
    echo "== sanitizer report $f" >&2
    cat "$f" >&2
  done
  return 1
}
