#!/usr/bin/env bash
# rflevel-cli.exe writing to a console: the text shows as the UTF-8 it is ("dBμV"), whatever the
# console's code page, and not as the code page's reading of its bytes ("dB╬╝V"). The program
# runs under wine on a pseudo-terminal, for which wine makes a console that draws on the
# terminal; what it draws is read back with its escape sequences and carriage returns removed.
#   usage: console_test.sh RUNNER PATH_TO_RFLEVEL_CLI_EXE
set -uo pipefail
runner=${1:?usage: console_test.sh RUNNER PATH_TO_RFLEVEL_CLI_EXE}
cli=${2:?usage: console_test.sh RUNNER PATH_TO_RFLEVEL_CLI_EXE}
export LC_ALL=C.UTF-8 LANG=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# shown [--typed TEXT READY] ARGS...: what the console shows of the program run with ARGS. With
# --typed, TEXT is typed at the console once READY shows (so that the program runs by then);
# the terminal's suspend key is turned off, so that Ctrl+Z reaches the console as a key.
# The console draws a TAB as blanks up to the next stop, and may move the cursor over a blank
# (ESC [ n C) instead of drawing it; the words are compared.
shown() {
  local typed="" ready=""
  if [ "$1" = --typed ]; then typed=$2 ready=$3; shift 3; fi
  : >"$work/screen"
  {
    if [ -n "$ready" ]; then
      for _ in $(seq 1 600); do grep -qF -- "$ready" "$work/screen" && break; sleep 0.1; done
      printf '%s' "$typed"
    fi
  } | timeout 60 script -qec "stty susp undef; $(printf '%q ' "$runner" "$cli" "$@")" /dev/null |
    tee "$work/screen" |
    sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\r//g' | tr -s ' \t' ' ' | sed 's/ $//'
}

check() {
  local name=$1 want=$2 got=$3
  if [ "$got" = "$want" ]; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    echo "  expected: $(printf '%s' "$want" | od -c | head -5)"
    echo "  shown:    $(printf '%s' "$got" | od -c | head -5)"
    failures=$((failures + 1))
  fi
}

check "six lines with the micro sign" "$(printf '%s\n' '-30 dBμV' '-90 dBmV' '-137 dBm' \
  '-167 dBW' '0.0316227766016838 μV' '1.99526231496888E-14 mW')" "$(shown -30 dBμV)"
check "an error on stderr with the micro sign" \
  "rflevel-cli: unknown unit 'μA' (did you mean uV or uW?)" "$(shown 1 μA)"

# Typed lines are read as the text they are, whatever the console's input code page: the "μ"
# comes back in the message that quotes the line. Ctrl+Z at the start of a line ends the input.
# The file before standard input shows a row first.
printf -- '-30\n' >"$work/first"
check "a level typed at the console, then one with the micro sign, then Ctrl+Z" \
  "$(printf '%s\n' 'mW error' '0.001' '-20' '0.01' '1μ' ' cannot read the line as a level' \
    "rflevel-cli: (standard input):2: cannot read '1μ' as a level: not a number" '^Z')" \
  "$(shown --typed $'-20\r1\u03bc\r\x1a\r' 0.001 --from dBm --to mW "$work/first" -)"

[ "$failures" -eq 0 ]
