# Another program's window beside the window under test, for the checks of where the keyboard
# goes: xev's window, which logs each key it receives. Sourced by the tests on a real X server,
# after scripts/x-session.sh and before x_session_start:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/../x11/another_program.sh"
#   another_program_start X Y   maps its window (200x120) at X,Y, and waits until it is shown
#   another_program_keys        how many keys it has received so far
#
# It is stopped with the X session.

another_pid=""
x_session_stop_first another_pid

another_program_start() {
  xev -event keyboard -geometry "200x120+$1+$2" -name "another program" \
    >"$scratch/another-program.log" 2>&1 &
  another_pid=$!
  wait_for 10 another_program_shown || fatal "the other program's window was not mapped"
}
another_program_shown() { xdotool search --onlyvisible --name '^another program$' >/dev/null 2>&1; }
another_program_keys() { grep -c '^KeyPress' "$scratch/another-program.log"; }
