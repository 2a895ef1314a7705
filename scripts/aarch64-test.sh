#!/usr/bin/env bash
# Cross-builds the core, rflevel-cli and their tests for arm64 (the `aarch64` preset: Debian's
# g++-aarch64-linux-gnu, every warning an error) in BUILD_DIR and runs every test there under
# qemu-user. Then feeds the same seeded random --keys sessions (tests/differential/key_sessions,
# built in HOST_BUILD_DIR) to the x86-64 rflevel-cli of HOST_BUILD_DIR and to the arm64 one,
# compares them command by command and reports the share of rows that differ. Any difference
# fails the run, but for the field texts listed in tests/differential/aarch64-known-differences.tsv;
# the sessions and both outputs stay in BUILD_DIR/differential/.
#   usage: scripts/aarch64-test.sh BUILD_DIR HOST_BUILD_DIR
# RFLEVEL_DIFFERENTIAL_SEEDS ("1;2;3;4") and RFLEVEL_DIFFERENTIAL_COMMANDS (1000) in the
# environment choose other sessions.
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
bash scripts/preset-test.sh aarch64 "$build"

# The same sessions through both builds, up to `jobs` at a time. The x86-64 tool's output is
# the reference; the arm64 one must match it in its exit status, its standard error and every
# row, except for the field texts that tests/differential/aarch64-known-differences.tsv lists.
status=0
known="$source_dir/tests/differential/aarch64-known-differences.tsv"
work="$build/differential"
rm -rf "$work"
mkdir -p "$work"
IFS=';' read -r -a seed_list <<<"$seeds"
run_session() {
  local seed=$1
  "$host_build/tests/differential/key_sessions" "$seed" "$commands" >"$work/$seed.session"
  local x86_64=0 arm64=0
  "$host_build/src/cli/rflevel-cli" --keys <"$work/$seed.session" >"$work/$seed.x86-64" \
    2>"$work/$seed.x86-64.err" || x86_64=$?
  "$build/tests/cli/rflevel-cli-emulated" --keys <"$work/$seed.session" >"$work/$seed.arm64" \
    2>"$work/$seed.arm64.err" || arm64=$?
  echo "$x86_64" >"$work/$seed.x86-64.status"
  echo "$arm64" >"$work/$seed.arm64.status"
}
running=0
for seed in "${seed_list[@]}"; do
  run_session "$seed" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

differ=0
rows=0
unexplained=0
for seed in "${seed_list[@]}"; do
  w="$work/$seed"
  if [ ! -f "$w.x86-64.status" ] || [ ! -f "$w.arm64.status" ]; then
    echo "differential: session $seed could not be made or run (see $work)"
    status=1
    continue
  fi
  if [ "$(cat "$w.x86-64.status")" != 0 ]; then
    echo "differential: session $seed did not run to its end on x86-64: $(head -c 300 "$w.x86-64.err")"
    status=1
  fi
  if ! cmp -s "$w.x86-64.status" "$w.arm64.status" || ! cmp -s "$w.x86-64.err" "$w.arm64.err"; then
    echo "differential: session $seed: the exit status or standard error differs on arm64"
    status=1
  fi
  read -r d n u < <(awk -v known="$known" -f "$source_dir/scripts/differing-rows.awk" \
                      "$w.x86-64" "$w.arm64" 2>"$w.unexplained")
  if [ "$u" -ne 0 ]; then
    echo "differential: session $seed (key_sessions $seed $commands): $u rows differ on arm64" \
      "(each command: the x86-64 row, then the arm64 row):"
    sed 's/^/  /' "$w.unexplained"
    status=1
  fi
  differ=$((differ + d))
  rows=$((rows + n))
  unexplained=$((unexplained + u))
done
share=$(awk -v d="$differ" -v n="$rows" 'BEGIN { printf "%.3f", n ? 100 * d / n : 0 }')
echo "arm64 against x86-64: $differ of $rows rows differ ($share %), $((differ - unexplained)) of" \
  "them only in known field texts; ${#seed_list[@]} sessions of $commands commands"

if [ "$status" -ne 0 ]; then
  echo "arm64 differential sessions FAILED"
  exit 1
fi
