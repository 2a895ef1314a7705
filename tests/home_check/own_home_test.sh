#!/usr/bin/env bash
# scripts/own-home.sh with a made-up real home in the build tree: the command gets a home, XDG
# folders and a runtime folder of its own inside DIR, no display and no session bus of the
# user's; where the run can make a mount namespace the real home is read-only for it while DIR
# stays writable; and a nested call keeps the outer home.
#
#   usage: own_home_test.sh OWN_HOME_SCRIPT SCRATCH_DIR
set -uo pipefail
script=${1:?usage: own_home_test.sh OWN_HOME_SCRIPT SCRATCH_DIR}
scratch=${2:?usage: own_home_test.sh OWN_HOME_SCRIPT SCRATCH_DIR}
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

rm -rf "$scratch"
real=$scratch/real-home
own=$scratch/own
mkdir -p "$real/.config" "$own"
own=$(cd "$own" && pwd -P)

# What the command sees, one NAME=VALUE a line; and whether it could write into either home.
probe='for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR \
  DISPLAY DBUS_SESSION_BUS_ADDRESS RFLEVEL_HOME_READ_ONLY; do echo "$v=${!v-unset}"; done
  stat -c "runtime_mode=%a" "$XDG_RUNTIME_DIR"
  if touch "$REAL/.config/written" 2>/dev/null; then echo real=writable; else echo real=read-only; fi
  if touch "$HOME/written" 2>/dev/null; then echo own=writable; else echo own=read-only; fi'
seen=$(env -u RFLEVEL_OWN_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
  -u XDG_STATE_HOME HOME="$real" REAL="$real" DISPLAY=:0 \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus bash "$script" "$own" bash -c "$probe")
value() { sed -n "s/^$1=//p" <<<"$seen"; }

check "HOME is DIR/home" test "$(value HOME)" = "$own/home"
for v in XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME; do
  check "$v lies in DIR/home and exists" bash -c "case '$(value $v)' in '$own/home/'*) test -d '$(value $v)' ;; *) false ;; esac"
done
check "XDG_RUNTIME_DIR is DIR/runtime, mode 700" \
  test "$(value XDG_RUNTIME_DIR) $(value runtime_mode)" = "$own/runtime 700"
check "no display" test "$(value DISPLAY)" = unset
check "the session bus is none, not the user's" \
  bash -c "case '$(value DBUS_SESSION_BUS_ADDRESS)' in unix:path=$own/*) ! test -e '${own}/runtime/no-session-bus' ;; *) false ;; esac"
check "the own home is writable" test "$(value own)" = writable
if [ "$(value RFLEVEL_HOME_READ_ONLY)" = 1 ]; then
  check "the real home is read-only in the mount namespace" test "$(value real)" = read-only
  check "and nothing was written there" test ! -e "$real/.config/written"
else
  echo "ok   (no mount namespace here: the real home stays writable, only HOME is replaced)"
fi

nested=$(env RFLEVEL_OWN_HOME="$own" HOME="$own/home" bash "$script" "$scratch/other" bash -c 'echo "$HOME"')
check "a nested call keeps the outer home" test "$nested" = "$own/home"
check "and makes no second one" test ! -e "$scratch/other"

rm -rf "$scratch"
[ $failures -eq 0 ]
