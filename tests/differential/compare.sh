#!/usr/bin/env bash
# Feeds the same seeded typing session to two builds of rflevel-cli and compares what they
# write: the exit status and standard error byte for byte, standard output command by command
# (differing_rows), where a difference fails unless KNOWN lists its texts.
#
#   usage: compare.sh REFERENCE_BUILD OTHER SEED COUNT [KNOWN]
#     REFERENCE_BUILD  a native build folder: its rflevel-cli's output counts as right, its
#                      key_sessions writes the session, its differing_rows compares
#     OTHER      the command line that runs the other rflevel-cli, as one word split at blanks,
#                e.g. "WINE_LOADER build-windows/src/cli/rflevel-cli.exe" or
#                "qemu-aarch64 -L /usr/aarch64-linux-gnu build-aarch64/src/cli/rflevel-cli"
#     SEED COUNT the session: COUNT commands from the seed SEED
#     KNOWN      the field texts known to differ between the two (command_outputs.h)
#
# Exits 0 when the outputs are the same but for KNOWN and the session ran to its end;
# otherwise 1, naming the commands whose outputs differ.
set -uo pipefail

if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: compare.sh REFERENCE_BUILD OTHER SEED COUNT [KNOWN]" >&2
  exit 2
fi
reference_build=$1 seed=$3 count=$4
known=("${@:5}")
read -r -a other <<<"$2"
export LC_ALL=C LANG=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$reference_build/tests/differential/key_sessions" "$seed" "$count" >"$work/session" ||
  { echo "cannot make the session" >&2; exit 1; }
"$reference_build/src/cli/rflevel-cli" --keys <"$work/session" >"$work/ref.out" 2>"$work/ref.err"
ref_status=$?
"${other[@]}" --keys <"$work/session" >"$work/other.out" 2>"$work/other.err"
other_status=$?

summary="seed $seed, $count commands, $(wc -l <"$work/ref.out") output lines, $(wc -c <"$work/ref.out") bytes"
failed=0
same="same output"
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
  "$reference_build/tests/differential/differing_rows" "$work/ref.out" "$work/other.out" \
    "$work/session" "${known[@]}" || failed=1
  same="the same output but for known texts"
fi
if [ "$failed" -eq 0 ]; then
  echo "$same: $summary"
else
  echo "FAILED: $summary"
fi
exit "$failed"
