#!/usr/bin/env bash
# The bash completion of rflevel-cli, loaded by bash-completion's own loader from where the
# installation puts it, and what it offers for a table of command lines.
#   usage: check_completion.sh COMPLETION_FILE INSTALL_DIR RFLEVEL_CLI
#   (INSTALL_DIR: the completion's folder relative to the install prefix)
set -uo pipefail

usage="usage: check_completion.sh COMPLETION_FILE INSTALL_DIR RFLEVEL_CLI"
completion=${1:?$usage}
install_dir=${2:?$usage}
program=${3:?$usage}
bash_completion=$(pkg-config --variable=prefix bash-completion 2>/dev/null || echo /usr)
bash_completion=$bash_completion/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "FAIL bash-completion is not installed ($bash_completion)"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8

# A prefix with the completion where the installation puts it, as the only data folder, and no
# user completions.
case $install_dir in
  share/*) ;;
  *)
    echo "FAIL the completion is installed to $install_dir, where bash-completion does not look"
    exit 1
    ;;
esac
mkdir -p "$scratch/prefix/$install_dir"
{
  cat "$completion"
  echo "rflevel_completion_test_loaded_from_prefix=yes"
} >"$scratch/prefix/$install_dir/rflevel-cli"
export XDG_DATA_DIRS=$scratch/prefix/share
export BASH_COMPLETION_USER_DIR=$scratch/no-user-completions
shopt -s extglob progcomp
# shellcheck disable=SC1090
source "$bash_completion"

failures=0
if __load_completion rflevel-cli && [ "${rflevel_completion_test_loaded_from_prefix:-}" = yes ] &&
  [[ $(complete -p rflevel-cli) == *"-F _rflevel_cli "* ]]; then
  echo "ok   bash-completion loads the completion from $install_dir under the prefix"
else
  echo "FAIL bash-completion does not load the completion from $install_dir under the prefix"
  exit 1
fi

# Files for the completion of file names.
mkdir "$scratch/cwd"
cd "$scratch/cwd" || exit 1
touch levels.txt log.tsv
mkdir day1

# complete LINE: what the completion offers at the end of LINE, sorted, one a line. The words
# are split as readline splits them, "=" being a word of its own.
complete_line() {
  local line=$1
  local -a words=()
  local word
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  COMP_WORDS=()
  for word in "${words[@]}"; do
    if [[ $word == --*=* ]]; then
      COMP_WORDS+=("${word%%=*}" "=" "${word#*=}")
    else
      COMP_WORDS+=("$word")
    fi
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _rflevel_cli rflevel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed 's|/$||' | LC_ALL=C sort
}

all_units="V W dBV dBW dBm dBmV dBpW dBuV dBuW dBμV dBμW mV mW nV nW pW uV uW μV μW"
# check LINE EXPECTED: EXPECTED is the offers, space-separated, in C order.
check() {
  local line=$1 expected=$2
  local got
  got=$(complete_line "$line" | paste -s -d ' ')
  if [ "$got" = "$expected" ]; then
    echo "ok   '$line' offers: $expected"
  else
    echo "FAIL '$line' offers: '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

check "rflevel-cli --f" "--field --format --from"
check "rflevel-cli --" "-- --decimal-comma --delimiter --field --format --from --header \
--header-lines --help --impedance --invalid --keys --no-header --replace --round-to --to --version"
check "rflevel-cli --from " "V W auto dBV dBW dBm dBmV dBpW dBuV dBuW dBμV dBμW mV mW nV nW pW uV \
uW μV μW"
check "rflevel-cli --from a" "auto"
check "rflevel-cli --from dBm" "dBm dBmV"
check "rflevel-cli --from=dBm" "dBm dBmV"
check "rflevel-cli --to u" "uV uW"
check "rflevel-cli --from dBm --to " "$all_units"
check "rflevel-cli --to=m" "mV mW"
check "rflevel-cli --impedance " "50 600 75"
check "rflevel-cli --from dBm --delimiter " "\$'\\t' ';' ,"
check "rflevel-cli --from dBm -d " "\$'\\t' ';' ,"
check "rflevel-cli --from dBm -d ; " "day1 levels.txt log.tsv"
check "rflevel-cli --from dBm --invalid " "abort fail ignore warn"
check "rflevel-cli --from dBm --invalid=w" "warn"
check "rflevel-cli --from dBm --round-to " ""
check "rflevel-cli --from dBm --round-to 2 " "day1 levels.txt log.tsv"
check "rflevel-cli --from dBm --header=" ""
check "rflevel-cli --from dBm --r" "--replace --round-to"
check "rflevel-cli --impedance 7" "75"
check "rflevel-cli --from dBm --field " ""
check "rflevel-cli --from dBm --field 3 " "day1 levels.txt log.tsv"
check "rflevel-cli --from dBm --delimiter , --header-lines 1 l" "levels.txt log.tsv"
check "rflevel-cli --impedance 75 -30 dBm" "dBm dBmV"
check "rflevel-cli --format " "csv json text tsv"
check "rflevel-cli --format t" "text tsv"
check "rflevel-cli --format=j" "json"
check "rflevel-cli --from dBm --no" "--no-header"
check "rflevel-cli --from dBm " "day1 levels.txt log.tsv"
check "rflevel-cli --from dBm --format csv l" "levels.txt log.tsv"
check "rflevel-cli --from dBm -- " "day1 levels.txt log.tsv"
check "rflevel-cli -30 " "$all_units"
check "rflevel-cli -30 dBm" "dBm dBmV"
check "rflevel-cli --format json 0.001 m" "mV mW"
check "rflevel-cli -- -30 dB" "dBV dBW dBm dBmV dBpW dBuV dBuW dBμV dBμW"
check "rflevel-cli -30 dBm " ""
check "rflevel-cli -3" ""
check "rflevel-cli " ""
check "rflevel-cli --keys " ""
check "rflevel-cli --version " ""

# Every option that rflevel-cli --help names is offered.
offered=$(complete_line "rflevel-cli -")
for option in $("$program" --help | grep -o -E -- '(^|[^A-Za-z0-9-])--?[a-z][a-z-]*' |
  sed 's/^[^-]*//' | sort -u); do
  if ! grep -q -x -F -e "$option" <<<"$offered"; then
    echo "FAIL $option, which rflevel-cli --help names, is not offered"
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
