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
failures=0

# The console draws a TAB as blanks up to the next stop, and may move the cursor over a blank
# (ESC [ n C) instead of drawing it; the words are compared.
shown() {
  timeout 60 script -qec "$(printf '%q ' "$runner" "$cli" "$@")" /dev/null </dev/null |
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
  "rflevel-cli: unknown unit 'μW' (use dBuV, dBmV, dBm, dBW, uV or mW)" "$(shown 1 μW)"

[ "$failures" -eq 0 ]
