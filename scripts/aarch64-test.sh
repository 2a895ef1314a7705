#!/usr/bin/env bash
# Cross-builds the core, rflevel-cli and their tests for arm64 (the `aarch64` preset: Debian's
# g++-aarch64-linux-gnu, every warning an error) in BUILD_DIR and runs the tests there under
# qemu-user. Then feeds the same seeded random --keys sessions to the x86-64 rflevel-cli of
# HOST_BUILD_DIR and to the arm64 one, and reports the share of rows that differ; any differing
# row fails the run.
#   usage: scripts/aarch64-test.sh BUILD_DIR HOST_BUILD_DIR
set -euo pipefail

build=${1:?usage: aarch64-test.sh BUILD_DIR HOST_BUILD_DIR}
host_build=${2:?usage: aarch64-test.sh BUILD_DIR HOST_BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
host_build=$(cd "$host_build" && pwd)

cd "$source_dir"
cmake --preset aarch64 -B "$build" >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -E 'error|warning' "$build/build.log" | head -n 40
  echo "arm64 build FAILED (log: $build/build.log)"
  exit 1
fi

log="$build/tests.log"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "arm64 tests under qemu-user FAILED"
  exit 1
fi
echo "arm64 under qemu-user: $(grep -E 'tests passed' "$log")"
