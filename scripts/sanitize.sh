#!/usr/bin/env bash
# Builds the core, the tool, the window and all their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the `asan` preset) in BUILD_DIR and runs every test there.
# Every sanitizer report, also one from a child process whose output a test swallows, goes
# to a file in BUILD_DIR/sanitizer-reports/; any such file fails the run.
#   usage: scripts/sanitize.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: sanitize.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cd "$source_dir"
cmake --preset asan -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
suppressions="$source_dir/scripts/lsan-suppressions.txt"
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"

status=0
log="$build/sanitized-tests.log"
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then cat "$log"; else grep -E 'tests passed|Total Test time' "$log"; fi

found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
  echo "sanitizer reports in $reports:"
  for f in $found; do
    echo "---- $f"
    cat "$f"
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitized tests FAILED"
  exit 1
fi
echo "sanitized tests passed, no sanitizer report"
