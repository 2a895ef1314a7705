#!/usr/bin/env bash
# Runs the core's tests and the tool's tests (every rflevel-cli they start included, the tool's
# parts, its log fuzz target's corpus) under valgrind's memcheck, from the ordinary build in
# BUILD_DIR, all at once. Any memcheck error
# (an invalid read or write, a use of uninitialised memory, a bad free, a definite or indirect
# leak) in any process fails the run; each process's report is in BUILD_DIR/memcheck/.
#
# The tests' own verdicts are not judged here: valgrind carries out x87 arithmetic with a
# 53-bit significand instead of 64 bits, so texts differ in their last digits and overflows
# of the extended range go unseen. Those verdicts come from the ordinary run and the
# sanitized one. Without valgrind the run is skipped with a note.
#   usage: scripts/memcheck.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: memcheck.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: memcheck skipped"
  exit 0
fi

logs="$build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"
# memcheck NAME: the valgrind command line, in the array vg, for the processes of NAME.
memcheck() {
  vg=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect
      --errors-for-leak-kinds=definite,indirect --error-exitcode=99
      --suppressions="$source_dir/scripts/valgrind.supp"
      --log-file="$logs/$1.%p.log")
}
export LC_ALL=C LANG=C

pids=()
names=()
start() {
  local name=$1
  shift
  "$@" >"$logs/$name.out" 2>&1 &
  pids+=($!)
  names+=("$name")
}

memcheck cli_test
start cli_test "${vg[@]}" --trace-children=yes "$build/tests/cli/rflevel_cli_test"
memcheck cli_bad_input
start cli_bad_input env RFLEVEL_CLI_RUNNER="${vg[*]}" RFLEVEL_CLI_TIME_LIMIT=600 \
  bash "$source_dir/tests/cli/bad_input_test.sh" "$build/src/cli/rflevel-cli"
memcheck cli_parts_test
start cli_parts_test "${vg[@]}" "$build/tests/cli/rflevel_cli_parts_test"
# The log path of the tool, through its own code, over the log fuzz target's corpus.
memcheck fuzz_log_corpus
start fuzz_log_corpus "${vg[@]}" "$build/fuzz/rflevel_fuzz_log" "$source_dir/fuzz/corpus/log"
for t in "$build"/tests/level/rflevel_*_test; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  memcheck "$name"
  # The separator test generates its locales with localedef, through the shell.
  start "$name" "${vg[@]}" --trace-children=yes --trace-children-skip='*/sh,*/bash,*/localedef' "$t"
done

for pid in "${pids[@]}"; do
  wait "$pid" || true
done

failed=0
processes=0
for log in "$logs"/*.log; do
  [ -f "$log" ] || continue
  processes=$((processes + 1))
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  if [ -z "$errors" ]; then
    echo "memcheck: $log has no summary (the process was killed?)"
    failed=1
  elif [ "$errors" -ne 0 ]; then
    echo "memcheck: $errors error(s) in $log"
    sed -n '/== [A-Z].*\(Invalid\|uninitialised\|definitely\|indirectly\|free\|Mismatched\|overlap\)/,/^==[0-9]*== $/p' "$log" | head -n 40
    failed=1
  fi
done
if [ "$processes" -eq 0 ]; then
  echo "memcheck: nothing ran"
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "memcheck FAILED (${names[*]})"
  exit 1
fi
echo "memcheck: 0 errors in $processes processes (${names[*]})"
