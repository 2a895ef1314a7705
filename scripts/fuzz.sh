#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for SECONDS seconds (all at once, one process each), growing its corpus in
# BUILD_DIR/corpus/<target>/ from the committed seeds in fuzz/corpus/<target>/.
# An input that makes a target fail is copied into fuzz/corpus/<target>/, where `make test`
# replays it from then on: commit it with the fix. Exits non-zero when any target failed.
#   usage: scripts/fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail

build=${1:?usage: fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-180}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=(reading display panel log)
declare -A max_len=([reading]=8192 [display]=16 [panel]=2048 [log]=4096)

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRFLEVEL_BUILD_FUZZ=ON -DRFLEVEL_BUILD_TESTS=OFF -DRFLEVEL_BUILD_WINDOW=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" \
  --target "${targets[@]/#/rflevel_fuzz_}" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for t in "${targets[@]}"; do
  rm -rf "$build/artifacts/$t"
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}"
           -artifact_prefix="$build/artifacts/$t/" -print_final_stats=1)
  [ -f "$source_dir/fuzz/$t.dict" ] && options+=(-dict="$source_dir/fuzz/$t.dict")
  "$build/fuzz/rflevel_fuzz_$t" "${options[@]}" "$build/corpus/$t" "$source_dir/fuzz/corpus/$t" \
    >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$t.log" | tail -n 1)
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} runs in ${seconds} s, no fault; corpus $build/corpus/$t: $corpus inputs"
    continue
  fi
  failed=1
  echo "fuzz $t: FAILED after ${runs:-?} runs (log: $build/fuzz-$t.log)"
  grep -m 5 -E 'check failed|ERROR: |runtime error|SUMMARY' "$build/fuzz-$t.log" | sed 's/^/  /' || true
  for a in "$build/artifacts/$t"/*; do
    [ -f "$a" ] || continue
    cp "$a" "$source_dir/fuzz/corpus/$t/"
    echo "  regression input: fuzz/corpus/$t/$(basename "$a")"
  done
done
exit "$failed"
