#!/usr/bin/env bash
# scripts/home-check.sh on a home folder made for the purpose, in the build tree: each entry
# the run's programs would make in a real home (dbus-launch's folder, wine's menu entries,
# Chromium's profile, an icon or a setting named for rflevel, in the home or in an XDG folder
# elsewhere) fails the comparison, naming the entry; what other programs do in the home
# (files rewritten, made or removed, caches of their own) and the project's own build trees in
# it are no fault.
#
#   usage: home_check_test.sh HOME_CHECK_SCRIPT SCRATCH_DIR
set -uo pipefail
script=${1:?usage: home_check_test.sh HOME_CHECK_SCRIPT SCRATCH_DIR}
scratch=${2:?usage: home_check_test.sh HOME_CHECK_SCRIPT SCRATCH_DIR}
failures=0

home=$scratch/home
elsewhere=$scratch/config-elsewhere
state=$scratch/state-not-yet-made
# The project lies in the home, as a clone in ~/src does; the script finds it from its own place.
project=$home/src/rflevel

setup() {
  rm -rf "$scratch"
  mkdir -p "$home/.config" "$home/.local/share/icons" "$home/.local/share/applications" \
    "$home/.cache" "$elsewhere" "$project/scripts" "$project/build"
  echo 'alias ll="ls -l"' >"$home/.bashrc"
  echo 'PATH=$HOME/bin:$PATH' >"$home/.profile"
  echo '[user]' >"$elsewhere/git.conf"
  cp "$script" "$project/scripts/home-check.sh"
}

home_check() {
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" XDG_CONFIG_HOME="$elsewhere" \
    XDG_STATE_HOME="$state" bash "$project/scripts/home-check.sh" "$@"
}

# name | what happens in the home | expected: "same", or a text the report must show
cases=(
  "nothing done|true|same"
  "the project's build trees written|touch src/rflevel/build/x && mkdir -p src/rflevel/build/home/.dbus src/rflevel/build/rflevel.png|same"
  "another program rewrites, makes and removes files|echo x >.bashrc; touch notes.txt; rm .profile; echo '[core]' >$elsewhere/git.conf|same"
  "another program makes a cache and a desktop entry of its own|mkdir .cache/thumbnails; touch .local/share/applications/editor.desktop|same"
  "dbus-launch's session file|mkdir -p .dbus/session-bus && touch .dbus/session-bus/0a1b-0|+ .*/home/.dbus$"
  "wine's menu entries|mkdir -p .local/share/applications/wine/Programs|+ .*/applications/wine$"
  "an icon named for rflevel deep in the data folder|mkdir -p .local/share/icons/hicolor/48x48/apps; touch .local/share/icons/hicolor/48x48/apps/2A3B_rflevel.0.png|+ .*/2A3B_rflevel.0.png$"
  "Chromium's profile in the XDG config folder outside the home|mkdir $elsewhere/chromium|+ .*/config-elsewhere/chromium$"
  "the missing XDG state folder made for rflevel's settings|mkdir -p $state/rflevel|+ .*/state-not-yet-made/rflevel$"
  "a file named for rflevel in the home itself|touch .rflevel-notes|+ .*/home/.rflevel-notes$"
  "fontconfig's cache in the default cache folder|mkdir .cache/fontconfig|+ .*/home/.cache/fontconfig$"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name action expected <<<"$entry"
  setup
  home_check snapshot "$scratch/snapshot.txt" >/dev/null
  if ! (cd "$home" && eval "$action"); then
    echo "FAIL $name: the change could not be made"
    failures=$((failures + 1))
    continue
  fi
  report=$(home_check compare "$scratch/snapshot.txt")
  status=$?
  if [ "$expected" = same ]; then
    if [ $status -eq 0 ]; then
      echo "ok   $name: no fault"
    else
      echo "FAIL $name: status $status"
      echo "$report"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 1 ] && grep -q -e "$expected" <<<"$report"; then
    echo "ok   $name: fails and names it"
  else
    echo "FAIL $name: status $status, no line matching '$expected' in"
    echo "$report"
    failures=$((failures + 1))
  fi
done

# An entry that was there before the run and is still there is no fault either.
setup
mkdir -p "$home/.dbus/session-bus"
home_check snapshot "$scratch/snapshot.txt" >/dev/null
touch "$home/.dbus/session-bus/0a1b-0"
if home_check compare "$scratch/snapshot.txt" >/dev/null; then
  echo "ok   an entry that was there before: no fault"
else
  echo "FAIL an entry that was there before is reported"
  failures=$((failures + 1))
fi

setup
home_check compare "$scratch/no-snapshot.txt" >/dev/null 2>&1
status=$?
if [ $status -eq 2 ]; then echo "ok   without a snapshot: status 2"; else
  echo "FAIL without a snapshot: status $status"
  failures=$((failures + 1))
fi

rm -rf "$scratch"
[ $failures -eq 0 ]
