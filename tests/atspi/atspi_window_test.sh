#!/usr/bin/env bash
# Runs rflevel on a real X server (Xvfb) under a window manager (openbox), with the session's own
# D-Bus session bus and the accessibility bus (at-spi-bus-launcher, at-spi2-registryd), and checks it with
# Debian's own AT-SPI client library (pyatspi): the tree, names, descriptions and label
# relations, typing, pasting and the text-changed events (a client's copy of each field must stay
# its text), edits through EditableText, the boxes and the window events around them, and the
# actions (atspi_client.py).
#
#   atspi_window_test.sh RFLEVEL RFLEVEL_CLI OPENBOX_RC [IN_PROCESS_TEST]
#
# With IN_PROCESS_TEST (a Qt Test program of the window's), that program runs in the same
# session in rflevel's place, with the accessibility bridge active, instead of the client.
#
# Exits 0 when every check passes, 1 when one fails, 77 (skipped) when rflevel is not built.
set -uo pipefail

rflevel=$1
cli=$2
openbox_rc=$3
in_process_test=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -x "$rflevel" ]; then
  echo "SKIP: $rflevel is not built"
  exit 77
fi
# The system's python: one earlier on the PATH may lack Debian's gi module.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
source "$here/../../scripts/x-session.sh"
if missing=$(missing_tool Xvfb openbox xprop xdotool xclip xmessage dbus-daemon "$launcher" "$python" "$cli"); then
  echo "FAIL: $missing is missing (scripts/install-deps.sh installs it)"
  exit 1
fi
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "FAIL: $python cannot import pyatspi (scripts/install-deps.sh installs python3-pyatspi)"
  exit 1
fi

export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

# The session's own home, XDG folders and D-Bus session bus.
x_session_begin
app_pid="" launcher_pid=""
x_session_stop_first app_pid launcher_pid

# --- the X server and the window manager ----------------------------------------------------
x_session_start 1024x768 "$openbox_rc"

# --- the accessibility bus ------------------------------------------------------------------
# The launcher starts the accessibility bus; the bus starts the registry when it is first asked.
"$launcher" --launch-immediately >"$scratch/launcher.log" 2>&1 &
launcher_pid=$!
a11y_bus_ready() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | grep -q 'unix:'
}
wait_for 10 a11y_bus_ready || fatal "at-spi-bus-launcher did not start the accessibility bus"

# --- or a test program in process -----------------------------------------------------------
if [ -n "$in_process_test" ]; then
  QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_SCALE_FACTOR=1 "$in_process_test"
  exit $?
fi

# --- the program ----------------------------------------------------------------------------
"$rflevel" >"$scratch/rflevel.log" 2>&1 &
app_pid=$!
mapped() { xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; }
wait_for 20 mapped || fatal "no window of rflevel was mapped"

"$python" "$here/atspi_client.py" "$app_pid" "$cli"
status=$?
if [ $status -ne 0 ]; then
  for log in "$scratch"/rflevel.log "$scratch"/launcher.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  echo "some checks failed"
  exit 1
fi
echo "all checks passed"
