#!/usr/bin/env bash
# Builds the core, the tool, the window and all their tests with clang, every warning an error
# (the `ci` preset), in BUILD_DIR, and runs every test there. A warning fails the build; the
# build's log is kept in BUILD_DIR/build.log.
#   usage: scripts/clang-test.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: clang-test.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cd "$source_dir"
cmake --preset ci -B "$build" >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -E 'error|warning' "$build/build.log" | head -n 40
  echo "clang build FAILED (log: $build/build.log)"
  exit 1
fi

log="$build/tests.log"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "clang tests FAILED"
  exit 1
fi
echo "clang $(clang++ -dumpversion), warnings as errors: $(grep -E 'tests passed' "$log")"
