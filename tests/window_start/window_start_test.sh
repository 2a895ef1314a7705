#!/usr/bin/env bash
# The window program where no display can be opened: one line on stderr and status 1, no
# abort; --help and --version answer all the same.
#   usage: window_start_test.sh RFLEVEL VERSION
set -uo pipefail

rflevel=${1:?usage: window_start_test.sh RFLEVEL VERSION}
version=${2:?usage: window_start_test.sh RFLEVEL VERSION}
ulimit -c 0
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# An X display number with no server behind it.
free_display=4242
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
  free_display=$((free_display + 1))
done

failures=0
# check NAME STATUS STDOUT STDERR ENV... -- ARGS...: runs rflevel with only ENV of the display
# variables set and compares its exit status, standard output and standard error with the
# expected ones ("*" in STDOUT: anything, judged by a check of its own).
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${environment[@]}" \
    timeout 20 "$rflevel" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  local problems=()
  [ "$status" -eq "$want_status" ] || problems+=("exit status $status, expected $want_status")
  if [ "$want_out" != "*" ] && [ "$(cat "$scratch/out")" != "$want_out" ]; then
    problems+=("stdout: $(head -c 300 "$scratch/out")")
  fi
  if [ "$(cat "$scratch/err")" != "$want_err" ]; then
    problems+=("stderr: $(head -c 600 "$scratch/err")")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    printf '       %s\n' "${problems[@]}"
    failures=$((failures + 1))
  fi
}

no_display="rflevel: cannot open a display"
version_text="rflevel $version
License: MIT"

check "With no display variable set, the window says so in one line and ends with status 1" \
  1 "" "$no_display: neither DISPLAY nor WAYLAND_DISPLAY is set" -- 
check "Unknown arguments change nothing when no display can be opened" \
  1 "" "$no_display: neither DISPLAY nor WAYLAND_DISPLAY is set" -- -x extra --no-such-option
check "With DISPLAY naming a display no server answers, the line names that DISPLAY" \
  1 "" "$no_display at DISPLAY=:$free_display" DISPLAY=":$free_display" --
check "With both display variables set and neither answering, the line names both" \
  1 "" "$no_display at DISPLAY=:$free_display or WAYLAND_DISPLAY=rflevel-test-none" \
  DISPLAY=":$free_display" WAYLAND_DISPLAY=rflevel-test-none --
check "With a platform chosen in QT_QPA_PLATFORM that cannot start, the line names it" \
  1 "" "$no_display with QT_QPA_PLATFORM=no-such-platform" QT_QPA_PLATFORM=no-such-platform --
check "--version answers without a display" 0 "$version_text" "" -- --version
check "--version answers also after other arguments" 0 "$version_text" "" -- -x --version
check "--help answers without a display" 0 "*" "" -- --help
if [[ $(head -n 1 "$scratch/out") != "Usage: rflevel "* ]]; then
  echo "FAIL --help begins with a usage line: $(head -n 1 "$scratch/out")"
  failures=$((failures + 1))
fi
wide=$(awk 'length($0) > 80' "$scratch/out")
if [ -n "$wide" ]; then
  echo "FAIL --help keeps its lines within 80 columns: $wide"
  failures=$((failures + 1))
fi
if [ -e /dev/full ]; then
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$rflevel" --help >/dev/full 2>/dev/null ||
    status=$?
  if [ "$status" -eq 1 ]; then
    echo "ok   --help that cannot be written ends with status 1"
  else
    echo "FAIL --help that cannot be written ends with status 1 (got $status)"
    failures=$((failures + 1))
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
