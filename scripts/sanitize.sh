#!/usr/bin/env bash
# Builds the core, the tool, the window and all their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there: the `asan` workflow preset, in
# build-asan/. Its test preset sends every sanitizer report, also one from a child process
# whose output and exit status a test swallows, to a file in build-asan/sanitizer-reports/;
# any such file fails the run.
#   usage: scripts/sanitize.sh
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
reports=build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

status=0
cmake --workflow --preset asan || status=$?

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
  echo "sanitized build or tests FAILED"
  exit 1
fi
echo "sanitized tests passed, no sanitizer report"
