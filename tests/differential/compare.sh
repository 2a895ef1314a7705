#!/usr/bin/env bash
# Feeds the same seeded typing session to two builds of rflevel-cli and compares what they
# write, byte for byte: standard output, standard error and the exit status.
#
#   usage: compare.sh GENERATOR REFERENCE OTHER SEED COUNT
#     GENERATOR  the key_sessions program (tests/differential/key_sessions.cpp)
#     REFERENCE  the rflevel-cli whose output counts as right
#     OTHER      the command line that runs the other rflevel-cli, as one word split at blanks,
#                e.g. "/usr/lib/wine/wine64 build-windows/src/cli/rflevel-cli.exe" or
#                "qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/src/cli/rflevel-cli"
#     SEED COUNT the session: COUNT commands from the seed SEED
#
# Exits 0 when the outputs are the same and the session ran to its end; otherwise 1, naming
# the first output line that differs and the command that produced it.
set -uo pipefail

if [ $# -ne 5 ]; then
  echo "usage: compare.sh GENERATOR REFERENCE OTHER SEED COUNT" >&2
  exit 2
fi
generator=$1 reference=$2 seed=$4 count=$5
read -r -a other <<<"$3"
export LC_ALL=C LANG=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$generator" "$seed" "$count" >"$work/session" || { echo "cannot make the session" >&2; exit 1; }
"$reference" --keys <"$work/session" >"$work/ref.out" 2>"$work/ref.err"
ref_status=$?
"${other[@]}" --keys <"$work/session" >"$work/other.out" 2>"$work/other.err"
other_status=$?

summary="seed $seed, $count commands, $(wc -l <"$work/ref.out") output lines, $(wc -c <"$work/ref.out") bytes"
failed=0
if [ "$ref_status" -ne 0 ]; then
  echo "the session did not run to its end in the reference (exit status $ref_status):"
  head -c 500 "$work/ref.err"
  failed=1
fi
if [ "$ref_status" -ne "$other_status" ]; then
  echo "exit status: reference $ref_status, other $other_status"
  failed=1
fi
if ! cmp -s "$work/ref.err" "$work/other.err"; then
  echo "standard error differs:"
  diff <(head -c 2000 "$work/ref.err") <(head -c 2000 "$work/other.err") | head -20
  failed=1
fi
if ! cmp -s "$work/ref.out" "$work/other.out"; then
  # The first differing line, and the command behind it: each command writes its "! " lines
  # and then one row of the six fields.
  line=$(cmp "$work/ref.out" "$work/other.out" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
  [ -n "$line" ] || line=$(($(wc -l <"$work/ref.out") + 1))
  rows=$(head -n "$line" "$work/ref.out" | grep -vc '^! ')
  if sed -n "${line}p" "$work/ref.out" | grep -q '^! '; then rows=$((rows + 1)); fi
  command=$(grep -v -e '^#' -e '^$' "$work/session" | sed -n "${rows}p")
  echo "standard output differs from line $line on; command $rows: $(printf '%s' "$command" | head -c 200)"
  echo "  reference: $(sed -n "${line}p" "$work/ref.out" | head -c 300)"
  echo "  other:     $(sed -n "${line}p" "$work/other.out" | head -c 300)"
  echo "  $(diff "$work/ref.out" "$work/other.out" | grep -c '^<') lines of the reference differ"
  failed=1
fi
if [ "$failed" -eq 0 ]; then
  echo "same output: $summary"
else
  echo "FAILED: $summary"
fi
exit "$failed"
