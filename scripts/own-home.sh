#!/usr/bin/env bash
# Runs a command of the test run with a home of its own, so that nothing a test, a tool or a
# bench writes through the home folders reaches the user's real ones (settings, caches, menu
# entries, a D-Bus session's files).
#
#   usage: scripts/own-home.sh DIR COMMAND...
#
# What COMMAND gets:
#   - HOME=DIR/home and the XDG base folders in it (XDG_CONFIG_HOME, XDG_DATA_HOME,
#     XDG_CACHE_HOME, XDG_STATE_HOME), and XDG_RUNTIME_DIR=DIR/runtime (mode 700);
#   - no display and no D-Bus session of the user's: DISPLAY, WAYLAND_DISPLAY, XAUTHORITY and
#     SESSION_MANAGER are unset, and DBUS_SESSION_BUS_ADDRESS names a socket that does not
#     exist, so that a program that asks for the session bus gets none at once instead of
#     joining the user's or starting one through dbus-launch (which writes ~/.dbus). An X
#     session of the tests brings its own display and its own bus (scripts/x-session.sh);
#   - where the run can make a mount namespace (as root, with unshare), the real home folders
#     read-only in it and only the project's folder and DIR writable inside them, so that a
#     test that writes into the real home by its path fails where it writes. RFLEVEL_HOME_READ_ONLY
#     is then 1 in COMMAND's environment, else 0.
#
# Nested calls (a stage that runs `make check`) keep the home of the outer one.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: own-home.sh DIR COMMAND..." >&2
  exit 2
fi
if [ -n "${RFLEVEL_OWN_HOME:-}" ]; then
  shift
  exec "$@"
fi

mkdir -p "$1"
dir=$(cd "$1" && pwd -P)
shift
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

# The real home folders, before they are replaced.
if [ -z "${HOME:-}" ]; then
  HOME=$(getent passwd "$(id -u)" | cut -d: -f6)
fi
real_roots=("$HOME" "${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_DATA_HOME:-$HOME/.local/share}"
  "${XDG_CACHE_HOME:-$HOME/.cache}" "${XDG_STATE_HOME:-$HOME/.local/state}")

export RFLEVEL_OWN_HOME=$dir
export HOME=$dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
  XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -p -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/no-session-bus

# The real home read-only: each existing real root, and the project and DIR made writable
# again where they lie inside one.
read_only_home() {
  local root keep
  for root in "$@"; do
    [ -d "$root" ] || continue
    root=$(cd "$root" && pwd -P)
    # Recursive, so that a file system mounted inside the home stays where it is.
    mount --rbind "$root" "$root" && mount -o remount,bind,ro "$root" || return 1
  done
  for keep in "$project" "$dir"; do
    for root in "$@"; do
      [ -d "$root" ] || continue
      root=$(cd "$root" && pwd -P)
      case "$keep/" in
        "$root"/*)
          mount --bind "$keep" "$keep" && mount -o remount,bind,rw "$keep" || return 1
          break
          ;;
      esac
    done
  done
}

if [ "${RFLEVEL_READ_ONLY_HOME:-1}" != 0 ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null &&
  unshare --mount --propagation private true 2>/dev/null; then
  export RFLEVEL_HOME_READ_ONLY=1
  exec unshare --mount --propagation private bash -c '
    set -e
    '"$(declare -f read_only_home)"'
    project=$1 dir=$2 count=$3
    shift 3
    roots=("${@:1:$count}")
    shift "$count"
    read_only_home "${roots[@]}"
    exec "$@"' own-home "$project" "$dir" "${#real_roots[@]}" "${real_roots[@]}" "$@"
fi
export RFLEVEL_HOME_READ_ONLY=0
exec "$@"
