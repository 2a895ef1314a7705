#!/usr/bin/env bash
# rflevel-cli given hostile input: values of a hundred thousand digits, megabyte command lines,
# bytes that are not UTF-8, NUL bytes inside --keys lines, huge backspace counts, and standard
# streams that are closed, full or a pipe nobody reads, also with SIGPIPE ignored. Each case must end, within a time
# limit, with the right exit status and one clear line on stderr, or with the right output:
# never a crash, a hang or a silent success.
#   usage: bad_input_test.sh PATH_TO_RFLEVEL_CLI
# RFLEVEL_CLI_RUNNER, when set, is put before the program (e.g. a valgrind command line).
set -uo pipefail

cli=${1:?usage: bad_input_test.sh PATH_TO_RFLEVEL_CLI}
runner=(${RFLEVEL_CLI_RUNNER:-})
limit=${RFLEVEL_CLI_TIME_LIMIT:-60}
# RFLEVEL_CLI_WINDOWS, when set, says that the program is rflevel-cli.exe: a Windows command
# line holds at most 32767 characters and is UTF-16, so the long arguments are shorter and
# arguments that are not UTF-8 cannot be given at all; and Windows has no SIGPIPE, so a reader
# that goes away ends the program as quietly, with the status of a failed output, whatever
# the shell's traps.
long=131000 zeros=130000 gone_reader_status=141 ignored_pipe_message="cannot write the output"
if [ -n "${RFLEVEL_CLI_WINDOWS:-}" ]; then
  long=32000 zeros=31000 gone_reader_status=1 ignored_pipe_message=""
fi
export LC_ALL=C LANG=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Bytes: "repeat N C" writes the byte C N times.
repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# run NAME [redirections as a string] -- ARGS...: runs the tool with stdin from $work/in (or as
# given), stdout to $work/out and stderr to $work/err; sets $status.
run() {
  local redirect=$1
  shift
  eval "timeout $limit \"\${runner[@]}\" \"\$cli\" \"\$@\" $redirect" 2>"$work/err"
  status=$?
}

ok() { echo "ok   $1"; }
bad() {
  echo "FAIL $1: $2"
  echo "     stderr: $(head -c 300 "$work/err")"
  failures=$((failures + 1))
}

# expect NAME STATUS STDERR_LINE [STDOUT_FILE_OR_EMPTY]: checks the last run. STDERR_LINE is the
# whole expected stderr (one line) or empty for none; stdout must be empty unless a file with
# the expected output is named.
expect() {
  local name=$1 want_status=$2 want_err=$3 want_out=${4:-}
  if [ "$status" -eq 124 ]; then bad "$name" "no answer within $limit s"; return; fi
  if [ "$status" -ne "$want_status" ]; then bad "$name" "exit status $status, not $want_status"; return; fi
  if [ -n "$want_err" ]; then
    if [ "$(cat "$work/err")" != "rflevel-cli: $want_err" ] || [ "$(wc -l <"$work/err")" -ne 1 ]; then
      bad "$name" "stderr is not the one line \"rflevel-cli: $want_err\""
      return
    fi
  elif [ -s "$work/err" ]; then
    bad "$name" "unexpected stderr"
    return
  fi
  if [ -n "$want_out" ]; then
    if ! cmp -s "$work/out" "$want_out"; then bad "$name" "stdout differs from $want_out"; return; fi
  elif [ -e "$work/out" ] && [ -s "$work/out" ]; then
    bad "$name" "stdout is not empty"
    return
  fi
  ok "$name"
}

fresh() { rm -f "$work/out" "$work/err"; }

# ---- very long values (an argument holds at most 128 KiB on Linux) ----

fresh; run '>"$work/out"' "$(repeat $long 1)" dBm
expect "$long digits beyond the double range" 2 \
  "'1111111111111111111111111111111111111111...' ($long bytes) is beyond the range of a level"

fresh; run '>"$work/out"' "0.$(repeat $zeros 0)1" dBm
printf '107\tdB\xce\xbcV\n47\tdBmV\n0.%s1\tdBm\n-30\tdBW\n223872.113856834\t\xce\xbcV\n1\tmW\n' \
  "$(repeat $zeros 0)" >"$work/tiny.expected"
expect "$zeros zeros behind the point read as zero" 0 "" "$work/tiny.expected"

fresh; run '>"$work/out"' "$(repeat $zeros 0)5" dBuV
printf '%s5\tdB\xce\xbcV\n-55\tdBmV\n-102\tdBm\n-132\tdBW\n1.77827941003892\t\xce\xbcV\n6.30957344480193E-11\tmW\n' \
  "$(repeat $zeros 0)" >"$work/five.expected"
expect "$zeros leading zeros" 0 "" "$work/five.expected"

fresh; run '>"$work/out"' 1 "$(repeat $long B)"
expect "a unit of $long bytes" 2 \
  "unknown unit 'BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB...' ($long bytes) (use dBuV, dBmV, dBm, dBW, uV, mW, V, mV, nV, dBV, W, uW, nW, pW, dBuW or dBpW)"

{ printf 'type 1 '; repeat 3000000 0; echo; } >"$work/in"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "a command line of 3 MB" 2 "line 1: longer than 16384 bytes"

{ printf 'set 1 '; repeat 16370 0; printf '\ntype 1 00000000000000000000\n'; } >"$work/in"
printf '%s\t-60\t-107\t-137\t1\t1.99526231496888E-11\n' "$(repeat 16370 0)" >"$work/full.expected"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "typing beyond the longest field text" 2 "line 2: field 1 would hold more than 16384 bytes" \
  "$work/full.expected"

# ---- bytes that are not UTF-8 ----

header=$(printf 'dBuV\tdBmV\tdBm\tdBW\tuV\tmW\terror')
echo "$header" >"$work/header.expected"

if [ -z "${RFLEVEL_CLI_WINDOWS:-}" ]; then
fresh; run '>"$work/out"' $'\xff\xfe' dBm
expect "a value of bytes that are not UTF-8 is shown escaped" 2 \
  "cannot read ''\$'\\377\\376' as a level: not a number"

fresh; run '>"$work/out"' --from dBm $'no\033]0;such\afile'
expect "a file name with terminal controls is shown escaped" 1 \
  "'no'\$'\\033'']0;such'\$'\\a''file': No such file or directory" "$work/header.expected"

fresh; run '>"$work/out"' 5 $'dB\xb5V'
expect "a unit with a Latin-1 micro sign" 2 \
  "unknown unit 'dB'\$'\\265''V' (did you mean dBuV, dBmV or dBV?)"
fi

printf 'type 1 \xff\xc3\x285\nset 2 \xe9\nsep \xc3\xa9\n' >"$work/in"
printf '5\t-55\t-102\t-132\t1.77827941003892\t6.30957344480193E-11\n' >"$work/keys.expected"
printf '5\t-55\t-102\t-132\t1.77827941003892\t6.30957344480193E-11\n' >>"$work/keys.expected"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "keys that are not UTF-8 are refused keys; a two-byte separator is malformed" 2 \
  "line 3: expected one byte as the decimal separator" "$work/keys.expected"

# ---- NUL bytes inside --keys lines ----

printf 'type 1 4\ntype 1 1\0002\ntype 1 3\n' >"$work/in"
printf '4\t-56\t-103\t-133\t1.58489319246111\t5.01187233627272E-11\n' >"$work/nul.expected"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "a NUL byte inside a type line" 2 "line 2: contains a NUL byte" "$work/nul.expected"

printf 'set 3 \000\n' >"$work/in"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "a NUL byte as the text of a set line" 2 "line 1: contains a NUL byte"

printf 'sep \000\n' >"$work/in"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "a NUL byte as the separator" 2 "line 1: contains a NUL byte"

# ---- huge backspace counts ----

for k in 1000001 18446744073709551616 99999999999999999999999999999999 -1 +5 0x10 1e6; do
  printf 'type 1 12\nback 1 %s\n' "$k" >"$work/in"
  printf '12\t-48\t-95\t-125\t3.98107170553497\t3.16227766016838E-10\n' >"$work/back.expected"
  fresh; run '<"$work/in" >"$work/out"' --keys
  expect "back with the count '$k'" 2 "line 2: expected a backspace count from 0 to 1000000" \
    "$work/back.expected"
done

printf 'type 1 123\nback 1 1000000\n' >"$work/in"
printf '123\t63\t16\t-14\t1412537.54462275\t39.8107170553497\n' >"$work/back.expected"
printf '\t-59\t-106\t-136\t1.12201845430196\t2.51188643150958E-11\n' >>"$work/back.expected"
fresh; run '<"$work/in" >"$work/out"' --keys
expect "a million backspaces on a short field" 0 "" "$work/back.expected"

{ printf 'set 1 '; repeat 16000 0; printf '\nback 1 1000000\n'; } >"$work/in"
fresh; run '<"$work/in" >/dev/null' --keys
expect "a million backspaces on a long field" 0 ""

# ---- closed, full and abandoned output; closed and unreadable input ----

fresh; run '>/dev/full' 0 dBm
expect "VALUE UNIT into a full device" 1 "cannot write the output"

fresh; run '>&-' 0 dBm
expect "VALUE UNIT with stdout closed" 1 "cannot write the output"

fresh; run '>&-' 0 dbm
expect "a bad unit with stdout closed still says why" 2 \
  "unknown unit 'dbm' (did you mean dBm?)"

fresh; run '>/dev/full' --help
expect "--help into a full device" 1 "cannot write the output"

fresh; run '>&-' --help
expect "--help with stdout closed" 1 "cannot write the output"

printf 'type 1 5\n' >"$work/in"
fresh; run '<"$work/in" >/dev/full' --keys
expect "--keys into a full device" 1 "cannot write the output"

fresh; run '<"$work/in" >&-' --keys
expect "--keys with stdout closed" 1 "cannot write the output"

for i in $(seq 1 20000); do echo "set 1 5"; done >"$work/in"
fresh
timeout "$limit" "${runner[@]}" "$cli" --keys <"$work/in" 2>"$work/err" | head -c 10 >/dev/null
status=${PIPESTATUS[0]}
expect "--keys into a pipe whose reader has gone ends quietly, as by SIGPIPE" "$gone_reader_status" ""

fresh; run '<&- >"$work/out"' --keys
expect "--keys with stdin closed" 2 "cannot read the commands"

fresh; run '</ >"$work/out"' --keys
expect "--keys reading a folder" 2 "cannot read the commands"

# ---- the batch mode: long lines, odd bytes, streams that fail ----

{ repeat 30000000 0; printf '\n-30\n'; } >"$work/in"
{ echo "$header"; printf '\t\t\t\t\t\tlonger than 1048576 bytes\n'
  printf '77\t17\t-30\t-60\t7079.45784384138\t0.001\t\n'; } >"$work/long.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm
expect "a line of 30 MB is one bad row, the next line is read" 1 \
  "(standard input):1: longer than 1048576 bytes" "$work/long.expected"

{ repeat 1048575 0; printf '5\n'; } >"$work/in"
{ echo "mW	error"; printf '6.30957344480193E-11\t\n'; } >"$work/mebibyte.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBuV --to mW
expect "a line of exactly 1 MiB is read as a level" 0 "" "$work/mebibyte.expected"

# The fields of a log: a line of a million empty fields, a quoted field of a mebibyte, a field
# far beyond any line, a quote that never closes.
{ repeat 1000000 ,; printf -- '-30\n'; } >"$work/in"
{ repeat 1000000 ,; printf -- '-30,77,\n'; } >"$work/commas.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm --delimiter , --field 1000001 --format csv \
  --to dBuV --no-header
expect "a line of a million empty fields converts its last" 0 "" "$work/commas.expected"

{ printf '"'; repeat 1048000 x; printf '""",-30\n'; } >"$work/in"
{ printf '"'; repeat 1048000 x; printf '""",-30,77,\n'; } >"$work/quoted.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm --delimiter , --field 2 --format csv \
  --to dBuV --no-header
expect "a quoted field of a mebibyte is written back whole" 0 "" "$work/quoted.expected"

printf -- '-30\n' >"$work/in"
printf -- '-30,,no field 1000000000\n' >"$work/far.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm --field 1000000000 --format csv --to dBuV
expect "a field beyond any line" 1 "(standard input):1: no field 1000000000 (the line has 1)" \
  "$work/far.expected"

printf '"\n' >"$work/in"
printf '"""",,a quoted field does not end on its line\n' >"$work/open.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm --delimiter , --format csv --to dBuV
expect "a quote that never closes" 1 "(standard input):1: a quoted field does not end on its line" \
  "$work/open.expected"

printf '\xff\xfe\n' >"$work/in"
{ echo "$header"; printf '\t\t\t\t\t\tcannot read the line as a level\n'; } >"$work/utf8.expected"
fresh; run '<"$work/in" >"$work/out"' --from dBm
expect "a line of bytes that are not UTF-8 is shown escaped" 1 \
  "(standard input):1: cannot read ''\$'\\377\\376' as a level: not a number" \
  "$work/utf8.expected"

# A line that would clear the screen, retitle the terminal and ring its bell: stderr shows
# it escaped and holds no control byte at all.
printf '\033[2J\033]0;x\a\n' >"$work/in"
fresh; run '<"$work/in" >"$work/out"' --from dBm
expect "a line of terminal controls is shown escaped" 1 \
  "(standard input):1: cannot read ''\$'\\033''[2J'\$'\\033'']0;x'\$'\\a' as a level: not a number" \
  "$work/utf8.expected"
if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$work/err"); then
  bad "no control byte on stderr" "$(od -c "$work/err" | head -3)"
fi

fresh; run '<&- >"$work/out"' --from dBm
expect "--from with stdin closed" 1 "(standard input): cannot read" "$work/header.expected"

fresh; run '>"$work/out"' --from dBm /
expect "--from reading a folder" 1 "/: Is a directory" "$work/header.expected"

printf -- '-30\n' >"$work/in"
fresh; run '<"$work/in" >/dev/full' --from dBm
expect "--from into a full device" 1 "cannot write the output"

fresh; run '<"$work/in" >&-' --from dBm
expect "--from with stdout closed" 1 "cannot write the output"

for i in $(seq 1 200000); do echo "-30"; done >"$work/in"
fresh
timeout "$limit" "${runner[@]}" "$cli" --from dBm <"$work/in" 2>"$work/err" | head -n 1 >/dev/null
status=${PIPESTATUS[0]}
expect "--from into head -1 ends quietly, as by SIGPIPE" "$gone_reader_status" ""

# With SIGPIPE ignored by the shell, as the core utilities do: the failed write is reported
# once and the status is 1.
fresh
(
  trap '' PIPE
  timeout "$limit" "${runner[@]}" "$cli" --from dBm <"$work/in" 2>"$work/err" | head -n 1 >/dev/null
  exit "${PIPESTATUS[0]}"
)
status=$?
expect "--from into head -1 with SIGPIPE ignored reports the write error" 1 "$ignored_pipe_message"

for i in $(seq 1 20000); do echo "set 1 5"; done >"$work/keys-in"
fresh
(
  trap '' PIPE
  timeout "$limit" "${runner[@]}" "$cli" --keys <"$work/keys-in" 2>"$work/err" | head -c 10 >/dev/null
  exit "${PIPESTATUS[0]}"
)
status=$?
expect "--keys into head with SIGPIPE ignored reports the write error" 1 "$ignored_pipe_message"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
