#!/usr/bin/env bash
# A manual page as man(1) renders it.
#   man_page_test.sh render PAGE.gz PROGRAM VERSION
#     no warning from man or groff (in UTF-8 and in ASCII), the usual sections, the program's
#     version, and every option that the program's --help names
#   man_page_test.sh examples PAGE.gz PROGRAM
#     under EXAMPLES, each command line ("$ " and a command that starts with printf or
#     PROGRAM) prints what the page shows under it; PROGRAM must be on the PATH. Skipped
#     (status 77) for a PROGRAM with no --version.
set -uo pipefail

usage="usage: man_page_test.sh render PAGE.gz PROGRAM VERSION | examples PAGE.gz PROGRAM"
mode=${1:?$usage}
page=${2:?$usage}
program=${3:?$usage}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  exit 0
}

render() {
  local version=${1:?$usage}
  # The way lintian and a reader's terminal render the page, and an ASCII terminal.
  for locale in C.UTF-8 C; do
    LC_ALL=$locale MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$scratch/page.$locale" \
      2>"$scratch/warnings.$locale"
    if [ -s "$scratch/warnings.$locale" ]; then
      fail "man --warnings under LC_ALL=$locale:"
      cat "$scratch/warnings.$locale"
    else
      echo "ok   man --warnings under LC_ALL=$locale is silent"
    fi
  done
  local rendered=$scratch/page.C.UTF-8
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" "$rendered" || fail "the page has no $section section"
  done
  grep -q "rflevel $version" "$rendered" || fail "the page is not of version $version"
  # Every option the program's help names is in the page.
  "$program" --help >"$scratch/help" || fail "$program --help failed"
  local option
  for option in $(grep -o -E -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' "$scratch/help" |
    sed 's/^[^-]*//' | sort -u); do
    grep -q -F -e "$option" "$rendered" || fail "the page does not name $option (from --help)"
  done
  echo "checked the options of $(basename "$program") --help"
}

# The examples: an indented "$ " line is a command, the lines under it indented as far, and the
# empty lines between them, its output. Blanks at the ends of lines are not compared (a TAB
# before an empty last column is no visible text on the page).
command=""
indent=""
blanks=0
ran=0
start_example() {
  command=$1
  blanks=0
  : >"$scratch/expected"
}
end_example() {
  [ -n "$command" ] || return 0
  local first=${command%% *}
  if [ "$first" = printf ] || [ "$first" = "$(basename "$program")" ]; then
    ran=$((ran + 1))
    (cd "$scratch/cwd" && LC_ALL=C.UTF-8 bash -c "$command") 2>&1 | expand |
      sed 's/ *$//' >"$scratch/actual"
    if ! diff -u "$scratch/expected" "$scratch/actual" >"$scratch/diff"; then
      fail "example '$command' prints other lines than the page shows:"
      cat "$scratch/diff"
    fi
  fi
  command=""
}
examples() {
  # A program from before the options the page describes cannot run its examples: the test
  # is reported as skipped (status 77), not passed.
  if ! "$program" --version >/dev/null 2>&1; then
    echo "SKIP $(basename "$program") has no --version yet: the examples are not run"
    exit 77
  fi
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null |
    sed -n '/^EXAMPLES$/,/^[A-Z]/p' >"$scratch/examples"
  mkdir "$scratch/cwd"
  local line
  while IFS= read -r line; do
    if [[ $line =~ ^(\ {8,})\$\ (.*)$ ]]; then
      end_example
      start_example "${BASH_REMATCH[2]}"
      indent=${BASH_REMATCH[1]}
    elif [ -n "$command" ] && [[ $line == "$indent"* ]]; then
      for ((; blanks > 0; blanks--)); do echo >>"$scratch/expected"; done
      printf '%s\n' "${line#"$indent"}" | sed 's/ *$//' >>"$scratch/expected"
    elif [ -z "$line" ]; then
      blanks=$((blanks + 1))
    else
      end_example
    fi
  done <"$scratch/examples"
  end_example
  [ "$ran" -gt 0 ] || fail "no example was run"
  echo "ran $ran example command(s)"
}

case $mode in
  render) render "${4:-}" ;;
  examples) examples ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
finish
