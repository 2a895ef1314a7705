#!/usr/bin/env bash
# rflevel_gtest (cmake/GoogleTestPrograms.cmake) gives a GoogleTest program's tests the
# properties it was given, each value whole, a list value with all its items, as
# set_tests_properties would: in a native build on every discovered case, in a cross build on
# the one test of the program (here a build for this same machine, named cross with
# CMAKE_SYSTEM_NAME, its emulator env).
#   usage: gtest_properties_test.sh SOURCE_DIR CMAKE_DIR WORK_DIR
set -uo pipefail

source=$1
cmake_dir=$2
work=$3
failures=0

check_build() { # check_build KIND EXPECTED_TESTS CMAKE_ARGS...
  local kind=$1 expected=$2 dir=$work/$1
  shift 2
  rm -rf "$dir"
  if ! cmake -S "$source" -B "$dir" -DRFLEVEL_CMAKE_DIR="$cmake_dir" "$@" >"$work/$kind.log" 2>&1 ||
    ! cmake --build "$dir" >>"$work/$kind.log" 2>&1; then
    echo "FAIL the $kind build of the stand-in program:"
    tail -n 20 "$work/$kind.log"
    failures=$((failures + 1))
    return
  fi
  ctest --test-dir "$dir" -N --show-only=json-v1 >"$work/$kind.json"
  if /usr/bin/python3 - "$work/$kind.json" "$expected" <<'PYTHON'; then
import json, sys

tests = json.load(open(sys.argv[1]))["tests"]
# The labels as CTest keeps them, sorted.
want = {"ENVIRONMENT": ["A=1", "B=2"], "LABELS": ["SECOND", "first"], "TIMEOUT": 7.0}
names = sorted(t["name"] for t in tests)
ok = names == sorted(sys.argv[2].split(","))
for t in tests:
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    for name, value in want.items():
        if props.get(name) != value:
            print("  %s: %s is %r, not %r" % (t["name"], name, props.get(name), value))
            ok = False
if not ok:
    print("  tests: %s" % names)
sys.exit(0 if ok else 1)
PYTHON
    echo "ok   the $kind build's tests have every property, the lists whole"
  else
    echo "FAIL the $kind build's tests lack properties or list items"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work"
check_build native Suite.First,Suite.Second
check_build cross cases -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CROSSCOMPILING_EMULATOR=env
if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
