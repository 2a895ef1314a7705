#!/usr/bin/env bash
# Runs every benchmark of an optimised build, side by side.
set -eu
build=${1:-build-bench}
for b in "$build"/bench/rflevel-bench*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
for s in "$build"/bench/*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  bash "$s"
done
