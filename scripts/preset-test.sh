#!/usr/bin/env bash
# Configures BUILD_DIR with the CMake preset PRESET, builds everything there and runs every test
# under CTest. The build's log is BUILD_DIR/build.log (its errors and warnings are shown when the
# build fails), the tests' BUILD_DIR/tests.log (shown when a test fails).
#   usage: scripts/preset-test.sh PRESET BUILD_DIR
set -euo pipefail

preset=${1:?usage: preset-test.sh PRESET BUILD_DIR}
build=${2:?usage: preset-test.sh PRESET BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

cd "$source_dir"
cmake --preset "$preset" -B "$build" >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -E 'error|warning' "$build/build.log" | head -n 40
  echo "$preset build FAILED (log: $build/build.log)"
  exit 1
fi

status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$build/tests.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$build/tests.log"
  echo "$preset tests FAILED"
  exit 1
fi
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
             "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd ' ')
echo "$preset preset, $compiler: $(grep -E 'tests passed' "$build/tests.log")"
