#!/usr/bin/env bash
# Runs core_samples of two builds with the same seed and compares their lines byte for byte.
#
#   usage: compare_core.sh REFERENCE OTHER SEED COUNT
#     REFERENCE  the core_samples whose output counts as right
#     OTHER      the command line that runs the other build's core_samples, as one word split
#                at blanks (e.g. "WINE_LOADER build-windows/.../core_samples.exe")
#
# Exits 0 when the outputs are the same; otherwise 1, with the first line that differs.
set -uo pipefail
if [ $# -ne 4 ]; then
  echo "usage: compare_core.sh REFERENCE OTHER SEED COUNT" >&2
  exit 2
fi
reference=$1 seed=$3 count=$4
read -r -a other <<<"$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$reference" "$seed" "$count" >"$work/ref" || { echo "the reference failed" >&2; exit 1; }
"${other[@]}" "$seed" "$count" >"$work/other"
status=$?
if [ "$status" -eq 0 ] && cmp -s "$work/ref" "$work/other"; then
  echo "same output: seed $seed, $count samples, $(wc -c <"$work/ref") bytes"
  exit 0
fi
echo "FAILED: seed $seed, $count samples (exit status of the other: $status)"
echo "  $(diff "$work/ref" "$work/other" | grep -c '^<') of $(wc -l <"$work/ref") lines differ; the first:"
diff "$work/ref" "$work/other" | head -4 | cut -c1-400
exit 1
