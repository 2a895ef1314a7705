# A real X server for one script of tests or figures: Xvfb on a display number of its own
# (so that ctest -j can run several side by side) with openbox on it, a scratch folder, and
# everything stopped and removed when the script ends, however it ends. Sourced, not run:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-session.sh"
#   if missing=$(missing_tool Xvfb openbox xprop); then echo "FAIL: $missing is missing"; exit 1; fi
#   x_session_begin                         # $scratch, XDG_RUNTIME_DIR, the EXIT trap
#   x_session_stop_first app_pid            # (optional) the script's own processes, by name
#   x_session_start 1024x768 OPENBOX_RC     # Xvfb, then openbox, ready; DISPLAY exported
#   x_session_wine_prefix DIR               # (optional) a fresh wine prefix, exported
#   "$program" >"$scratch/program.log" 2>&1 & app_pid=$!
#
# What it provides:
#   missing_tool TOOL...     prints the first TOOL not on the PATH; fails when all are there
#   x_session_begin          makes $scratch (with $scratch/runtime as XDG_RUNTIME_DIR and
#                            $scratch/home as HOME, the XDG folders in it), unsets what would
#                            lead a program to another display or session, starts the session's
#                            own D-Bus session bus (bus_pid; DBUS_SESSION_BUS_ADDRESS exported),
#                            and sets the EXIT trap that stops and removes it all
#   x_session_stop_first VAR...
#                            names variables holding process ids that are stopped (TERM, then
#                            waited for) before openbox and Xvfb, in the order named; a variable
#                            that is empty by then (the script waited for it) is passed over
#   x_session_start WxH OPENBOX_RC
#                            Xvfb at WxHx24 on the display it picks itself (-displayfd), then
#                            openbox with that configuration and $scratch as its home, waited
#                            for until it has set _NET_SUPPORTING_WM_CHECK; sets xvfb_pid and
#                            wm_pid, exports DISPLAY; calls fatal when either does not start
#   x_session_wine_prefix DIR [LOG]
#                            a fresh wine prefix in DIR (scripts/wine-prefix.sh), exported
#                            with the environment of scripts/wine-environment.sh (quiet wine,
#                            the prefix's own home and XDG folders in DIR/home); at exit its
#                            wineserver is stopped and DIR removed
#   pass TEXT, fail TEXT     print "ok   TEXT" / "FAIL TEXT"; fail counts into $failures
#   fatal TEXT               prints "${fatal_prefix}TEXT" (fatal_prefix is "FAIL " unless the
#                            script sets it), the last lines of each $scratch/*.log, exits 1
#   wait_for SECONDS COMMAND...
#                            retries COMMAND every 50 ms until it succeeds, for SECONDS at most
#   finish_checks            prints how many checks failed and exits 1, or "all checks passed"
#   property WINDOW NAME     the window's property as xprop prints it, without its type
#   utf8_hex TEXT            TEXT's UTF-8 bytes in hex, as xprop -f NAME 8x shows them
#   screenshot PNG           the whole screen into PNG (ImageMagick's import)
#
# And the checks the window tests share, counted by pass and fail:
#   check_net_wm_name WINDOW TEXT
#                            the window's _NET_WM_NAME is TEXT, byte for byte
#   check_closing PID_VAR SECONDS COMMAND...
#                            COMMAND closes the window of the process whose id is in PID_VAR;
#                            that ends it within SECONDS with exit status 0 (PID_VAR is then
#                            emptied, so that the cleanup leaves its number alone)
#   check_placement WHAT X Y W H SCREEN_W SCREEN_H
#                            WHAT, W x H at X,Y, is centred across the screen and its top a
#                            third of the way down the free height (both divisions truncating)
#   check_pinned_size TARGET X Y W H SETTLE PROBE
#                            a program's request to size TARGET to 400x300, a user's drag of
#                            the frame (W x H at X,Y) 120 pixels bigger with Alt and the right
#                            button, and a maximise request through PROBE, each given SETTLE
#                            seconds; after each the script's own `same_size WHAT` checks it
#
# The cleanup runs with `set +e` of its own, so that a process that ends with a failing status
# when stopped does not cut it short under a script's `set -e` and leave the rest running.

x_session_library_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fatal_prefix=${fatal_prefix:-FAIL }
failures=0
scratch=""
xvfb_pid="" wm_pid="" bus_pid=""
x_session_first=()
x_session_wine_dir=""

missing_tool() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool"
      return 0
    fi
  done
  return 1
}

x_session_begin() {
  scratch=$(mktemp -d)
  trap x_session_cleanup EXIT
  mkdir -m 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR=$scratch/runtime
  export HOME=$scratch/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share \
    XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER AT_SPI_BUS_ADDRESS
  x_session_bus
}

# The session's own D-Bus session bus. Without one, a program that asks for the session bus
# would join the user's (named by DBUS_SESSION_BUS_ADDRESS on a desktop) or, on a machine with
# dbus-x11 and no session, start one through dbus-launch, which writes ~/.dbus and outlives
# the session. The bus is a session bus as Debian configures one, without its service
# folders: nothing is started on demand (a test starts the services it needs itself), so
# that what runs in the session is what the script started. Without dbus-daemon the session
# has no bus: the address then names a socket that does not exist, so that such a program
# gets none at once.
x_session_bus() {
  unset DBUS_SESSION_BUS_ADDRESS
  if ! command -v dbus-daemon >/dev/null; then
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/runtime/no-session-bus
    return
  fi
  cat >"$scratch/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$scratch/runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$scratch/bus.conf" --nofork --nosyslog \
    --print-address=6 6>"$scratch/bus-address" 2>"$scratch/dbus.log" &
  bus_pid=$!
  wait_for 10 grep -q . "$scratch/bus-address" || fatal "the D-Bus session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

x_session_stop_first() { x_session_first+=("$@"); }

x_session_cleanup() {
  local - name pid pids=()
  set +e
  for name in "${x_session_first[@]}"; do
    pids+=("${!name:-}")
  done
  pids+=("$wm_pid" "$xvfb_pid" "$bus_pid")
  for pid in "${pids[@]}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null
  done
  if [ -n "$x_session_wine_dir" ]; then
    WINEPREFIX=$x_session_wine_dir wineserver -k 2>/dev/null
    WINEPREFIX=$x_session_wine_dir wineserver -w 2>/dev/null
    # The prefix is made afresh by each run; it takes most of a gigabyte.
    rm -rf "$x_session_wine_dir"
  fi
  [ -n "$scratch" ] && rm -rf "$scratch"
}

pass() { echo "ok   $*"; }
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
fatal() {
  local log
  echo "${fatal_prefix}$*"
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

x_session_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }

x_session_start() {
  local size=$1 openbox_rc=$2
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset \
    5>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  wait_for 10 grep -q '^[0-9]' "$scratch/display" || fatal "Xvfb did not start"
  DISPLAY=:$(head -n 1 "$scratch/display")
  export DISPLAY
  openbox --config-file "$openbox_rc" >"$scratch/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for 10 x_session_wm_ready || fatal "openbox did not start"
}

x_session_wine_prefix() {
  local dir=$1 log=${2:-/dev/null}
  x_session_wine_dir=$dir
  bash "$x_session_library_dir/wine-prefix.sh" --fresh "$dir" >"$log" 2>&1 || fatal "no wine prefix"
  WINEPREFIX=$dir
  source "$x_session_library_dir/wine-environment.sh"
}

property() { xprop -id "$1" -notype "$2" 2>/dev/null; }
utf8_hex() { printf '%s' "$1" | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
screenshot() { import -window root "$1" 2>>"$scratch/import.log"; }

finish_checks() {
  if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

check_net_wm_name() {
  local window=$1 text=$2 hex
  hex=$(xprop -id "$window" -notype -f _NET_WM_NAME 8x _NET_WM_NAME |
    sed 's/^_NET_WM_NAME = //; s/0x//g; s/,//g')
  if [ "$hex" = "$(utf8_hex "$text")" ]; then
    pass "_NET_WM_NAME is \"$text\" byte for byte"
  else
    fail "_NET_WM_NAME: $(property "$window" _NET_WM_NAME)"
  fi
}

check_closing() {
  local pid_var=$1 seconds=$2 pid status
  shift 2
  pid=${!pid_var}
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "rflevel ended before its window was closed"
    return
  fi
  "$@"
  if wait_for "$seconds" bash -c "! kill -0 $pid 2>/dev/null"; then
    wait "$pid"
    status=$?
    printf -v "$pid_var" '%s' ""
    if [ $status -eq 0 ]; then
      pass "closing the window ends rflevel with exit status 0"
    else
      fail "closing the window ends rflevel with exit status $status"
    fi
  else
    fail "rflevel still runs $seconds s after its window was closed"
  fi
}

check_placement() {
  local what=$1 x=$2 y=$3 w=$4 h=$5 screen_w=$6 screen_h=$7
  local want_x=$(((screen_w - w) / 2)) want_y=$(((screen_h - h) / 3))
  if [ "$x" -eq $want_x ] && [ "$y" -eq $want_y ]; then
    pass "$what ${w}x${h} at $x,$y on the ${screen_w}x${screen_h} screen"
  else
    fail "$what ${w}x${h} at $x,$y, expected $want_x,$want_y"
  fi
}

check_pinned_size() {
  local target=$1 x=$2 y=$3 w=$4 h=$5 settle=$6 probe=$7
  # A program's request, as any X client may send it.
  xdotool windowsize "$target" 400 300
  sleep "$settle"
  same_size "a resize request to 400x300"
  # A user's drag: openbox resizes with Alt and the right button from anywhere in the frame.
  # The pointer starts in the frame's lower right quarter, so openbox pulls that corner.
  xdotool mousemove $((x + w * 3 / 4)) $((y + h * 3 / 4)) keydown alt mousedown 3 sleep 0.1 \
    mousemove_relative --sync 60 60 sleep 0.1 mousemove_relative --sync 60 60 sleep 0.1 \
    mouseup 3 keyup alt
  sleep "$settle"
  same_size "dragging the frame 120 pixels bigger"
  # Maximising, asked the way a task bar asks.
  "$probe" maximize "$target"
  sleep "$settle"
  same_size "a request to maximise"
}
