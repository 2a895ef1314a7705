#!/usr/bin/env bash
# Runs one stage of `make test`: prints a line as it starts and one with its verdict and time.
# Everything the stage writes goes to LOG_DIR/NAME.log; when it fails, the log's lines that
# name a fault (compiler errors, failed tests and checks) and its end are shown too.
#   usage: scripts/stage.sh LOG_DIR NAME DESCRIPTION COMMAND...
#
# With RFLEVEL_STAGE_HOME=DIR in the environment the stage runs with the home of its own in DIR
# (scripts/own-home.sh); with RFLEVEL_HOME_SNAPSHOT=FILE, the real home folders are checked
# against FILE when it ends (scripts/home-check.sh), and a stage that made one of the entries
# the run's programs make there fails, named.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

log_dir=${1:?usage: stage.sh LOG_DIR NAME DESCRIPTION COMMAND...}
name=${2:?usage: stage.sh LOG_DIR NAME DESCRIPTION COMMAND...}
description=${3:?usage: stage.sh LOG_DIR NAME DESCRIPTION COMMAND...}
shift 3
# Under `make -n test` the stage's command, itself `make -n`, only lists what it would run.
make_flags=${MAKEFLAGS:-}
make_flags=${make_flags%% *}
if [[ $make_flags != -* && $make_flags == *n* ]]; then
  exec "$@"
fi
mkdir -p "$log_dir"
log="$log_dir/$name.log"

if [ -n "${RFLEVEL_STAGE_HOME:-}" ]; then
  set -- bash "$here/own-home.sh" "$RFLEVEL_STAGE_HOME" "$@"
fi

echo "==> $name: $description"
start=$(date +%s)
"$@" >"$log" 2>&1
status=$?
if [ "$status" -eq 0 ] && [ -n "${RFLEVEL_HOME_SNAPSHOT:-}" ]; then
  if ! bash "$here/home-check.sh" compare "$RFLEVEL_HOME_SNAPSHOT" >>"$log" 2>&1; then
    echo "    ---- the stage $name wrote into the real home folders:"
    grep -E '^\+ ' "$log" | sed 's/^/    /'
    echo "<== $name: FAILED: it wrote into the real home folders (the whole log: $log)"
    exit 1
  fi
fi
seconds=$(($(date +%s) - start))
took="$((seconds / 60))m$(printf '%02d' $((seconds % 60)))s"
if [ "$status" -eq 0 ]; then
  echo "<== $name: passed in $took"
  # CTest's closing lines, for whoever reads the run's verdict from its output.
  grep -E '^(100% tests passed|[0-9]+% tests passed), [0-9]+ tests? failed out of [0-9]+' "$log"
  exit 0
fi
echo "    ---- the lines of $log that name a fault:"
grep -E 'error:|\*\*\*(Failed|Timeout|Exception)|FAILED' "$log" | head -n 40 |
  sed 's/^/    /'
echo "    ---- the end of $log:"
tail -n 60 "$log" | sed 's/^/    /'
echo "<== $name: FAILED after $took (exit status $status; the whole log: $log)"
exit 1
