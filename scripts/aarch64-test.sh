#!/usr/bin/env bash
# Cross-builds the core, rflevel-cli and their tests for arm64 (the `aarch64` preset: Debian's
# g++-aarch64-linux-gnu, every warning an error) in BUILD_DIR and runs every test there under
# qemu-user. Among them are the differential tests (tests/differential/): the same seeded
# random --keys sessions through the x86-64 rflevel-cli of HOST_BUILD_DIR and through the arm64
# one, compared byte for byte. The share of rows that differ is reported at the end; any
# differing row fails the run.
#   usage: scripts/aarch64-test.sh BUILD_DIR HOST_BUILD_DIR
# RFLEVEL_DIFFERENTIAL_SEEDS and RFLEVEL_DIFFERENTIAL_COMMANDS (environment) choose the sessions.
set -euo pipefail

build=${1:?usage: aarch64-test.sh BUILD_DIR HOST_BUILD_DIR}
host_build=${2:?usage: aarch64-test.sh BUILD_DIR HOST_BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
host_build=$(cd "$host_build" && pwd)
seeds=${RFLEVEL_DIFFERENTIAL_SEEDS:-1;2;3;4}
commands=${RFLEVEL_DIFFERENTIAL_COMMANDS:-1000}
if [ ! -x "$host_build/src/cli/rflevel-cli" ] || [ ! -x "$host_build/tests/differential/key_sessions" ]; then
  echo "aarch64-test: $host_build has no rflevel-cli or key_sessions (build it first)"
  exit 1
fi

cd "$source_dir"
cmake --preset aarch64 -B "$build" -DRFLEVEL_REFERENCE_BUILD="$host_build" \
  -DRFLEVEL_DIFFERENTIAL_SEEDS="$seeds" -DRFLEVEL_DIFFERENTIAL_COMMANDS="$commands" >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -E 'error|warning' "$build/build.log" | head -n 40
  echo "arm64 build FAILED (log: $build/build.log)"
  exit 1
fi

log="$build/tests.log"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 || status=$?
[ "$status" -eq 0 ] || cat "$log"
echo "arm64 under qemu-user: $(grep -E 'tests passed' "$log")"

# The share of rows that differ. A session whose test passed had the same output; one that
# failed is run again here and compared command by command (a command's output is its "! "
# lines and then one row of the six fields).
failed_list="$build/Testing/Temporary/LastTestsFailed.log"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
rows=0
IFS=';' read -r -a seed_list <<<"$seeds"
for seed in "${seed_list[@]}"; do
  if [ -f "$failed_list" ] && grep -q ":differential\.keys_seed_${seed}\$" "$failed_list"; then
    "$host_build/tests/differential/key_sessions" "$seed" "$commands" >"$work/session"
    "$host_build/src/cli/rflevel-cli" --keys <"$work/session" >"$work/x86-64" 2>/dev/null || true
    "$build/tests/cli/rflevel-cli-emulated" --keys <"$work/session" >"$work/arm64" 2>/dev/null || true
    read -r d n < <(awk -f "$source_dir/scripts/differing-rows.awk" "$work/x86-64" "$work/arm64")
  else
    d=0 n=$commands
  fi
  differ=$((differ + d))
  rows=$((rows + n))
done
share=$(awk -v d="$differ" -v n="$rows" 'BEGIN { printf "%.4f", n ? 100 * d / n : 0 }')
echo "arm64 against x86-64: $differ of $rows rows differ ($share %), ${#seed_list[@]} sessions of $commands commands"

if [ "$status" -ne 0 ]; then
  echo "arm64 tests under qemu-user FAILED"
  exit 1
fi
