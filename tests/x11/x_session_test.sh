#!/usr/bin/env bash
# What scripts/x-session.sh gives the X tests besides the display: a home and XDG folders in its
# scratch folder, and a D-Bus session bus of its own, which the session's programs reach
# (not the user's, and none started by dbus-launch), and which is gone with the session.
#
#   usage: x_session_test.sh OPENBOX_RC
set -uo pipefail
openbox_rc=${1:?usage: x_session_test.sh OPENBOX_RC}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/x-session.sh"
if missing=$(missing_tool Xvfb openbox xprop dbus-daemon dbus-send); then
  echo "FAIL: $missing is missing (scripts/install-deps.sh installs it)"
  exit 1
fi

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
# The session in a subshell, as a test script runs it; it tells what it saw, then ends.
(
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/the-users-bus
  x_session_begin
  x_session_start 640x480 "$openbox_rc"
  {
    echo "scratch=$scratch"
    echo "home=$HOME"
    echo "config=$XDG_CONFIG_HOME"
    echo "address=$DBUS_SESSION_BUS_ADDRESS"
    echo "bus_pid=$bus_pid"
    # A client of the display asks for the session bus as any program does.
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetId >/dev/null 2>&1 && echo "reached=yes"
  } >"$state/seen"
)
value() { sed -n "s/^$1=//p" "$state/seen"; }
scratch_seen=$(value scratch)

in_scratch() { case "$1" in "$scratch_seen"/*) return 0 ;; esac; return 1; }
if in_scratch "$(value home)" && in_scratch "$(value config)"; then
  pass "HOME and the XDG folders lie in the session's scratch folder"
else
  fail "HOME $(value home), XDG_CONFIG_HOME $(value config)"
fi
if [[ $(value address) == unix:path="$scratch_seen"/* ]] && [ "$(value reached)" = yes ]; then
  pass "the session's programs reach the session's own bus, not the one the caller named"
else
  fail "the session bus: '$(value address)', reached: '$(value reached)'"
fi
pid=$(value bus_pid)
if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && [ ! -e "$scratch_seen" ]; then
  pass "the bus and the scratch folder are gone when the session ends"
else
  fail "after the session: bus $pid, scratch $scratch_seen"
fi
finish_checks
