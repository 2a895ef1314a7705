#!/usr/bin/env bash
# Runs the tests of the ordinary build in BUILD_DIR that carry the CTest label `memcheck` under
# valgrind's memcheck, all at once: the core's, the form's and the tool's GoogleTest programs
# (each program once, all its cases, every rflevel-cli it starts included), the fuzz corpus
# replays, and the tests labelled `memcheck_runner`, scripts that start each program through
# $RFLEVEL_CLI_RUNNER (given the valgrind command line, and $RFLEVEL_CLI_TIME_LIMIT seconds a
# program). Any memcheck error (an invalid read or write, a use of uninitialised memory, a bad
# free, a definite or indirect leak) in any process fails the run; each process's report is in
# BUILD_DIR/memcheck/.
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

logs="$(cd "$build" && pwd)/memcheck"
rm -rf "$logs"
mkdir -p "$logs"
vg=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect
    --errors-for-leak-kinds=definite,indirect --error-exitcode=99
    --suppressions="$source_dir/scripts/valgrind.supp"
    # A process forked to run another program says nothing until that program runs: a shell or
    # localedef, which is not traced, leaves no report without a summary.
    --child-silent-after-fork=yes)

# The labelled tests as CTest has them, one job each: a GoogleTest program's cases make one job,
# the whole program. Each job is a script in $logs/NAME.job that runs it under valgrind.
ctest --test-dir "$build" -N -L '^memcheck' --show-only=json-v1 >"$logs/tests.json"
/usr/bin/python3 - "$logs" "${vg[@]}" <<'PYTHON'
import json, os, shlex, sys

logs, vg = sys.argv[1], sys.argv[2:]
jobs = {}
for test in json.load(open(os.path.join(logs, "tests.json")))["tests"]:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    command = test["command"]
    if any(a.startswith("--gtest_filter=") for a in command[1:]):
        name, command = os.path.basename(command[0]), command[:1]
    else:
        name = test["name"]
    if name in jobs:
        continue
    valgrind = vg + ["--log-file=" + os.path.join(logs, name + ".%p.log")]
    env = list(props.get("ENVIRONMENT", []))
    if "memcheck_runner" in props.get("LABELS", []):
        # The script splits the runner at blanks.
        env += ["RFLEVEL_CLI_RUNNER=" + " ".join(valgrind), "RFLEVEL_CLI_TIME_LIMIT=600"]
    else:
        # Every process the program starts too, but the shells and the localedef through which
        # the separator test generates its locales.
        command = valgrind + ["--trace-children=yes",
                              "--trace-children-skip=*/sh,*/bash,*/localedef"] + command
    line = " ".join(map(shlex.quote, command))
    jobs[name] = "cd %s\nexec env %s %s\n" % (
        shlex.quote(props.get("WORKING_DIRECTORY", ".")),
        " ".join(map(shlex.quote, env)), line)
for name, text in jobs.items():
    with open(os.path.join(logs, name + ".job"), "w") as f:
        f.write(text)
PYTHON
export LC_ALL=C LANG=C

pids=()
names=()
for job in "$logs"/*.job; do
  [ -f "$job" ] || continue
  name=$(basename "$job" .job)
  bash "$job" >"$logs/$name.out" 2>&1 &
  pids+=($!)
  names+=("$name")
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
  echo "memcheck: nothing ran (no test of $build has the label memcheck: was it built with its tests?)"
  exit 1
fi
if [ "$failed" -ne 0 ]; then
  echo "memcheck FAILED (${names[*]})"
  exit 1
fi
echo "memcheck: 0 errors in $processes processes (${names[*]})"
