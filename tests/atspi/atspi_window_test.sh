#!/usr/bin/env bash
# Runs rflevel on a real X server (Xvfb) under a window manager (openbox), with a D-Bus session
# and the accessibility bus (at-spi-bus-launcher, at-spi2-registryd), and checks it with
# Debian's own AT-SPI client library (pyatspi): the tree, names, descriptions and label
# relations, typing and the text-changed events, edits through EditableText, the help box and
# the actions (atspi_client.py).
#
#   atspi_window_test.sh RFLEVEL RFLEVEL_CLI OPENBOX_RC
#
# Exits 0 when every check passes, 1 when one fails, 77 (skipped) when rflevel is not built.
set -uo pipefail

rflevel=$1
cli=$2
openbox_rc=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ ! -x "$rflevel" ]; then
  echo "SKIP: $rflevel is not built"
  exit 77
fi
# The system's python: one earlier on the PATH may lack Debian's gi module.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb openbox xprop xdotool dbus-daemon "$launcher" "$python" "$cli"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"
    exit 1
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "FAIL: $python cannot import pyatspi (scripts/install-deps.sh installs python3-pyatspi)"
  exit 1
fi

export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

scratch=$(mktemp -d)
xvfb_pid="" wm_pid="" bus_pid="" launcher_pid="" app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$launcher_pid" "$bus_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch XDG_CONFIG_HOME=$scratch XDG_CACHE_HOME=$scratch

fatal() {
  echo "FAIL $*"
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# --- the X server and the window manager ----------------------------------------------------
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset \
  5>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for 10 grep -q '^[0-9]' "$scratch/display" || fatal "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$scratch/display")
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
openbox --config-file "$openbox_rc" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_for 10 wm_ready || fatal "openbox did not start"

# --- the D-Bus session and the accessibility bus --------------------------------------------
dbus-daemon --session --nofork --nosyslog --print-address=6 6>"$scratch/bus" \
  2>"$scratch/dbus.log" &
bus_pid=$!
wait_for 10 grep -q . "$scratch/bus" || fatal "the D-Bus session did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
export DBUS_SESSION_BUS_ADDRESS
# The launcher starts the accessibility bus; the bus starts the registry when it is first asked.
"$launcher" --launch-immediately >"$scratch/launcher.log" 2>&1 &
launcher_pid=$!
a11y_bus_ready() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | grep -q 'unix:'
}
wait_for 10 a11y_bus_ready || fatal "at-spi-bus-launcher did not start the accessibility bus"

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
