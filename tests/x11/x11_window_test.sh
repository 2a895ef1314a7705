#!/usr/bin/env bash
# Runs rflevel on a real X server (Xvfb, 1024x768) under a window manager that draws a frame
# (openbox) and checks what the X server sees: the caption, the always-on-top state, the opacity
# property, the pinned size, the placement of the frame, that keys typed through the server
# reach Edit1 and rewrite the other fields on screen, that long numbers are shown whole, that F1
# opens the help box centred by its frame, that the menu key and Shift+F10 open the field's
# editing menu, and that after the help box and the error box, closed by Enter or by a click on
# OK, the keys typed next land in the field that had the focus and not in another program's
# window beside rflevel.
#
#   x11_window_test.sh RFLEVEL PROBE OPENBOX_RC ARTIFACT_DIR
#
# The caption, the sizes and the fields' places are the form's, from the form-values.sh that the
# build writes into the folder RFLEVEL_FORM_VALUES (tests/form).
# Exits 0 when every check passes, 1 when one fails, 77 (skipped) when rflevel is not built.
# Screenshots are kept in ARTIFACT_DIR.
set -uo pipefail

rflevel=$1
probe=$2
openbox_rc=$3
artifacts=$4

if [ ! -x "$rflevel" ]; then
  echo "SKIP: $rflevel is not built"
  exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-session.sh"
if missing=$(missing_tool Xvfb openbox xprop xwininfo xdotool xev import convert); then
  echo "FAIL: $missing is missing (scripts/install-deps.sh installs it)"
  exit 1
fi

if ! source "${RFLEVEL_FORM_VALUES:-}/form-values.sh"; then
  echo "FAIL: no form values in '${RFLEVEL_FORM_VALUES:-}' (RFLEVEL_FORM_VALUES names the folder)"
  exit 1
fi
readonly caption=$form_caption
readonly screen_w=1024 screen_h=768
readonly client_w=$form_client_width client_h=$form_client_height
# The opacity out of 255 over the full CARDINAL range: times 0x01010101.
readonly opacity=$((form_opacity * 0x01010101))
# The entry fields, in client-area pixels: the k-th at (left, top + pitch * k), width x height.
readonly field_x=$form_field_left field_y=$form_field_top field_pitch=$form_field_pitch
readonly field_w=$form_field_width field_h=$form_field_height

export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
x_session_begin
app_pid=""
x_session_stop_first app_pid
source "$(dirname "${BASH_SOURCE[0]}")/another_program.sh"

# --- the X server, on a display number of its own, and the window manager --------------------
x_session_start ${screen_w}x${screen_h} "$openbox_rc"

# --- the program ----------------------------------------------------------------------------
"$rflevel" >"$scratch/rflevel.log" 2>&1 &
app_pid=$!
client=""
find_client() {
  client=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
  [ -n "$client" ]
}
wait_for 20 find_client || fatal "no window of rflevel was mapped"
client=$(printf '0x%x' "$client")
echo "client window $client on $DISPLAY"

# The frame is the client's ancestor that is a child of the root window.
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
frame_of_client() {
  frame=$client
  local up
  while up=$(parent_of "$frame") && [ -n "$up" ] && [ "$((up))" -ne "$((root))" ]; do
    frame=$up
  done
  [ "$((frame))" -ne "$((client))" ]
}
wait_for 10 frame_of_client || fatal "openbox did not reparent the window into a frame"
echo "frame window $frame"

# geometry WINDOW -> "x y w h border" of its outer edge on the root window
geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} /Border width:/ {b=$NF}
    END {print x-b, y-b, w+2*b, h+2*b, b}'
}

# Let the window settle: the toolkit may move it once the frame is known.
settled=""
is_settled() {
  local now
  now="$(geometry "$frame") $(geometry "$client")"
  [ "$now" = "$settled" ] && return 0
  settled=$now
  sleep 0.2
  return 1
}
wait_for 10 is_settled || fail "the window keeps moving: $settled"

# --- caption --------------------------------------------------------------------------------
check_net_wm_name "$client" "$caption"
wm_name=$(property "$client" WM_NAME)
if [ "$wm_name" = "WM_NAME = \"$caption\"" ]; then
  pass "WM_NAME is \"$caption\""
else
  fail "WM_NAME: $wm_name"
fi

# --- always on top --------------------------------------------------------------------------
state=$(property "$client" _NET_WM_STATE)
if [[ "$state" =~ (=|,)\ *_NET_WM_STATE_ABOVE(,|$) ]]; then
  pass "_NET_WM_STATE has _NET_WM_STATE_ABOVE"
else
  fail "_NET_WM_STATE: $state"
fi

# --- opacity --------------------------------------------------------------------------------
client_opacity=$(property "$client" _NET_WM_WINDOW_OPACITY)
frame_opacity=$(property "$frame" _NET_WM_WINDOW_OPACITY)
if [ "$client_opacity" = "_NET_WM_WINDOW_OPACITY = $opacity" ] ||
  [ "$frame_opacity" = "_NET_WM_WINDOW_OPACITY = $opacity" ]; then
  pass "_NET_WM_WINDOW_OPACITY is $opacity ($form_opacity/255)"
else
  fail "_NET_WM_WINDOW_OPACITY: client '$client_opacity', frame '$frame_opacity'"
fi

# --- client area and frame ------------------------------------------------------------------
read -r cx cy cw ch _ <<<"$(geometry "$client")"
read -r fx fy fw fh _ <<<"$(geometry "$frame")"
if [ "$cw" -eq $client_w ] && [ "$ch" -eq $client_h ]; then
  pass "client area ${cw}x${ch}"
else
  fail "client area ${cw}x${ch}, expected ${client_w}x${client_h}"
fi
extents=$(property "$client" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r el er et eb <<<"$extents"
if [ -n "$extents" ] && [ $((cw + el + er)) -eq "$fw" ] && [ $((ch + et + eb)) -eq "$fh" ]; then
  pass "frame ${fw}x${fh} = client + _NET_FRAME_EXTENTS ($el, $er, $et, $eb)"
else
  fail "frame ${fw}x${fh} does not match client ${cw}x${ch} + extents '$extents'"
fi

# --- placement: left = (screen width - W) div 2, top = (screen height - H) div 3 ---------------
check_placement frame "$fx" "$fy" "$fw" "$fh" $screen_w $screen_h

# --- pinned size ----------------------------------------------------------------------------
before_size="$(geometry "$frame") $(geometry "$client")"
same_size() {
  local now
  read -r _ _ nfw nfh _ <<<"$(geometry "$frame")"
  read -r _ _ ncw nch _ <<<"$(geometry "$client")"
  now="${nfw}x${nfh} ${ncw}x${nch}"
  if [ "$now" = "${fw}x${fh} ${cw}x${ch}" ]; then
    pass "$1 leaves the size as it was"
  else
    fail "$1 changed the size: frame and client now $now"
  fi
}
check_pinned_size "$client" "$fx" "$fy" "$fw" "$fh" 0.3 "$probe"
state=$(property "$client" _NET_WM_STATE)
if [[ "$state" == *MAXIMIZED* ]]; then
  fail "the window took a maximised state: $state"
fi
# The drag may have moved the window; the fields are looked up where the client is now.
read -r cx cy cw ch _ <<<"$(geometry "$client")"
[ "$before_size" = "$(geometry "$frame") $(geometry "$client")" ] ||
  echo "note: the window moved during the size checks"

# --- keys typed through the X server reach Edit1 and rewrite the others ---------------------
field_pixels() { # field_pixels PNG K: the raw pixels of field K (1..6)
  convert "$1" -crop "${field_w}x${field_h}+$((cx + field_x))+$((cy + field_y + field_pitch * ($2 - 1)))" \
    +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

xdotool windowactivate --sync "$client" 2>/dev/null || xdotool windowfocus --sync "$client"
xdotool mousemove 0 $((screen_h - 1))
sleep 0.3
screenshot "$artifacts/before.png" || fatal "cannot take a screenshot"
declare -a before
for k in 1 2 3 4 5 6; do before[k]=$(field_pixels "$artifacts/before.png" $k); done

# 107 dBμV is 0 dBm, 1 mW: a level every field shows in a few characters.
xdotool type --delay 40 "107"
all_changed() {
  screenshot "$artifacts/after.png" || return 1
  local k
  for k in 1 2 3 4 5 6; do
    [ "$(field_pixels "$artifacts/after.png" $k)" = "${before[k]}" ] && return 1
  done
  return 0
}
wait_for 5 all_changed
for k in 1 2 3 4 5 6; do
  if [ "$(field_pixels "$artifacts/after.png" $k)" != "${before[k]}" ]; then
    pass "Edit$k changed on screen after typing 107 into Edit1"
  else
    fail "Edit$k shows the same pixels before and after typing 107 into Edit1"
  fi
done
# The window as it looks, frame included, for the README.
convert "$artifacts/after.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage "$artifacts/window.png" ||
  fail "cannot crop the window from the screenshot"

# --- long numbers are shown whole: Home and End do not scroll a written field -----------------
# -24680.1234567 dBμV writes 22 characters into the μV field and 20 into the mW field. A field
# that cannot show its text whole scrolls it to keep the caret in view. So each written field is
# clicked and sent to the end of its text, then Edit1 is clicked (so that no caret is drawn in
# them) and the window shot; the same again from the start of the texts; each field must look
# the same in both shots.
field_centre() { # field_centre K: the root coordinates of the middle of field K
  echo "$((cx + field_x + field_w / 2)) $((cy + field_y + field_pitch * ($1 - 1) + field_h / 2))"
}
shot_from() { # shot_from KEY PNG: fields 2 to 6 shot after KEY was pressed in each
  local k
  for k in 2 3 4 5 6; do
    xdotool mousemove $(field_centre $k) click 1 sleep 0.05 key "$1"
  done
  xdotool mousemove $(field_centre 1) click 1 sleep 0.05 mousemove 0 $((screen_h - 1)) sleep 0.2
  screenshot "$2"
}
xdotool mousemove $(field_centre 1) click 1 sleep 0.05 key ctrl+a
xdotool type --delay 40 -- "-24680.1234567"
sleep 0.2
shot_from End "$artifacts/end.png" || fatal "cannot take a screenshot"
shot_from Home "$artifacts/home.png" || fatal "cannot take a screenshot"
for k in 2 3 4 5 6; do
  if [ "$(field_pixels "$artifacts/end.png" $k)" = "$(field_pixels "$artifacts/home.png" $k)" ]; then
    pass "Edit$k shows its text whole: End and Home show it alike"
  else
    fail "Edit$k scrolls its text between End and Home (see end.png, home.png)"
  fi
done

# --- the help box, opened by F1, is centred on the screen by its frame ------------------------
frame_of() { # frame_of WINDOW: its ancestor that is a child of the root window
  local w=$1 up
  while up=$(parent_of "$w") && [ -n "$up" ] && [ "$((up))" -ne "$((root))" ]; do w=$up; done
  echo "$w"
}
box=""
find_box() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    if [ "$((w))" -ne "$((client))" ]; then
      box=$(printf '0x%x' "$w")
      return 0
    fi
  done
  return 1
}
box_settled=""
box_is_settled() {
  local now
  now=$(geometry "$(frame_of "$box")")
  [ "$now" = "$box_settled" ] && [ "$(frame_of "$box")" != "$box" ] && return 0
  box_settled=$now
  sleep 0.2
  return 1
}
xdotool key F1
if wait_for 10 find_box && wait_for 10 box_is_settled; then
  read -r bx by bw bh _ <<<"$box_settled"
  want_x=$(((screen_w - bw) / 2))
  want_y=$(((screen_h - bh) / 2))
  if [ "$bx" -eq $want_x ] && [ "$by" -eq $want_y ]; then
    pass "F1 opens the help box, its frame ${bw}x${bh} centred at $bx,$by"
  else
    fail "the help box's frame ${bw}x${bh} stands at $bx,$by, expected $want_x,$want_y"
  fi
  xdotool key Escape
  if wait_for 5 bash -c "! xdotool search --onlyvisible --pid $app_pid 2>/dev/null | grep -qx $((box))"; then
    pass "Escape closes the help box"
  else
    fail "the help box is still shown after Escape"
  fi
else
  fail "F1 opened no help box that the window manager framed"
fi

# --- the menu key and Shift+F10 open the editing menu of the field that has the focus --------
# The field's editing menu has seven items; the panel's menu has one, a third of its height.
popup=""
find_popup() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    [ "$((w))" -ne "$((client))" ] && popup=$w && return 0
  done
  return 1
}
for keys in Menu shift+F10; do
  xdotool key "$keys"
  if wait_for 5 find_popup; then
    read -r _ _ _ ph _ <<<"$(geometry "$popup")"
    if [ "$ph" -ge 100 ]; then
      pass "$keys opens the field's editing menu (${ph} pixels high)"
    else
      fail "$keys opens a menu only ${ph} pixels high, not the field's editing menu"
    fi
    xdotool key Escape
    wait_for 5 bash -c "! xdotool search --onlyvisible --pid $app_pid 2>/dev/null | grep -qx $((popup))" ||
      fail "Escape leaves the menu open"
  else
    fail "$keys opens no menu"
  fi
done

# --- after a box the keyboard is back in the field that had it ------------------------------
# With another program's window beside rflevel, each box is closed by Enter and by a click on
# its OK button; the keys typed next must land in the field that had the focus (the other
# fields then show what they showed for the same level before), and none in the other program.
read -r fx fy fw fh _ <<<"$(geometry "$frame")"
another_program_start $((fx + fw + 20)) "$fy"
fields_shot() { # fields_shot PNG K...: the pixels of the fields K, which have no caret
  local k
  screenshot "$1" || return 1
  for k in "${@:2}"; do field_pixels "$1" "$k"; done
}
close_box() { # close_box Enter|click
  if [ "$1" = Enter ]; then
    xdotool key Return
  else
    # The box's one button, OK, stands in its lower right corner, some 80x24 pixels.
    read -r bx by bw bh _ <<<"$(geometry "$box")"
    xdotool mousemove $((bx + bw - 50)) $((by + bh - 25)) click 1
  fi
}
keys_round() { # keys_round BOX HOW FIELD REFERENCE_KEYS KEYS_BEFORE KEYS_AFTER OTHER_FIELDS...
  local kind=$1 how=$2 k=$3 others reference
  others=$(another_program_keys)
  # The user comes back to rflevel from the other program (this openbox focuses by request,
  # not by a click) and clicks the field.
  xdotool windowactivate --sync "$client" 2>/dev/null
  xdotool mousemove $(field_centre "$k") click 1 sleep 0.1 key ctrl+a
  # shellcheck disable=SC2086
  xdotool type --delay 40 -- "$4"
  sleep 0.3
  reference=$(fields_shot "$scratch/reference.png" "${@:7}")
  # shellcheck disable=SC2086
  xdotool key --delay 60 $5
  if ! wait_for 10 find_box; then
    fail "no $kind box to close by $how"
    return
  fi
  sleep 0.3
  close_box "$how"
  if ! wait_for 5 bash -c "! xdotool search --onlyvisible --pid $app_pid 2>/dev/null | grep -qx $((box))"; then
    fail "the $kind box is still open after $how"
  fi
  sleep 0.3
  # shellcheck disable=SC2086
  xdotool key --delay 60 $6
  landed() { [ "$(fields_shot "$scratch/landed.png" "${@:7}")" = "$reference" ]; }
  if wait_for 5 landed "$@"; then
    pass "after the $kind box closed by $how the next keys land in Edit$k"
  else
    fail "after the $kind box closed by $how the next keys did not land in Edit$k"
  fi
  if [ "$(another_program_keys)" -eq "$others" ]; then
    pass "the other program gets no key after the $kind box closed by $how"
  else
    fail "the other program got $(($(another_program_keys) - others)) keys after the $kind box closed by $how"
  fi
}
# Edit1 at 107: BackSpace leaves 10, F1 opens the help box, and 7 afterwards makes it 107 again.
keys_round help Enter 1 107 "BackSpace F1" 7 2 3 4 5 6
keys_round help click 1 107 "BackSpace F1" 7 2 3 4 5 6
# Edit6 at 2 mW, then 1: BackSpace empties it, and -5 is a negative level, whose 5 is refused
# with the error box; afterwards BackSpace empties it again and 2 makes it 2 mW once more.
keys_round error Enter 6 2 "ctrl+a 1 BackSpace minus 5" "BackSpace 2" 1 2 3 4 5
keys_round error click 6 2 "ctrl+a 1 BackSpace minus 5" "BackSpace 2" 1 2 3 4 5

# --- closing the window ends the program with exit status 0 ---------------------------------
# Asked the way a task bar asks; the window manager passes it on as WM_DELETE_WINDOW.
check_closing app_pid 10 "$probe" close "$client"

echo "screenshots in $artifacts"
finish_checks
