#!/usr/bin/env bash
# scripts/home-check.sh on a home folder made for the purpose, in the build tree: after no
# change the comparison passes; each kind of change a run could make (an entry made, rewritten,
# removed, its mode or link target changed, in the home or in an XDG folder elsewhere) fails it,
# naming the entry; and changes in the project's own folder inside the home are no change.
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
  mkdir -p "$home/.config" "$home/.local/share/icons" "$home/.cache" "$elsewhere" \
    "$project/scripts" "$project/build"
  echo 'alias ll="ls -l"' >"$home/.bashrc"
  echo 'PATH=$HOME/bin:$PATH' >"$home/.profile"
  echo '[user]' >"$elsewhere/git.conf"
  ln -s .bashrc "$home/link"
  cp "$script" "$project/scripts/home-check.sh"
  # Every time well in the past, so that any change shows however fast it follows.
  find "$scratch" -exec touch -h -d '2020-01-01 12:00' {} +
}

home_check() {
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" XDG_CONFIG_HOME="$elsewhere" \
    XDG_STATE_HOME="$state" bash "$project/scripts/home-check.sh" "$@"
}

# name | what the run does (in the home) | expected: "same", or a text the report must show
# clang-format off
cases=(
  "nothing done|true|same"
  "the project's build trees written|touch src/rflevel/build/x && mkdir src/rflevel/build-windows|same"
  "an icon made deep in the data folder|mkdir -p .local/share/icons/hicolor/48x48/apps; touch .local/share/icons/hicolor/48x48/apps/2A3B_rflevel.0.png|+ f [0-7]* 0 .*/2A3B_rflevel.0.png"
  "an empty folder made in the config folder|mkdir -p .config/menus/applications-merged|+ d .*/.config/menus/applications-merged"
  "a cache made in the default cache folder|mkdir .cache/fontconfig|+ d .*/.cache/fontconfig"
  "a file rewritten with the same size|echo 'alias ll=\"ls -L\"' >.bashrc|+ f [0-7]* 17 .*/home/.bashrc"
  "a file removed|rm .profile|- f [0-7]* .*/.profile"
  "a file's mode changed|chmod 600 .bashrc|+ f 600 .*/.bashrc"
  "a link retargeted|ln -sfn .profile link|/link	.profile"
  "a file made in the XDG config folder outside the home|touch $elsewhere/menus|+ f [0-7]* 0 .*/config-elsewhere/menus"
  "a file rewritten in the XDG config folder outside the home|echo '[core]' >$elsewhere/git.conf|+ f [0-7]* 7 .*/git.conf"
  "the missing XDG state folder made|mkdir -p $state|- missing $state"
)
# clang-format on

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
      echo "ok   $name: the home is as it was"
    else
      echo "FAIL $name: status $status"
      echo "$report"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 1 ] && grep -q -e "$expected" <<<"$report"; then
    echo "ok   $name: fails and shows it"
  else
    echo "FAIL $name: status $status, no line matching '$expected' in"
    echo "$report"
    failures=$((failures + 1))
  fi
done

setup
home_check compare "$scratch/no-snapshot.txt" >/dev/null 2>&1
status=$?
if [ $status -eq 2 ]; then echo "ok   without a snapshot: status 2"; else
  echo "FAIL without a snapshot: status $status"
  failures=$((failures + 1))
fi

rm -rf "$scratch"
[ $failures -eq 0 ]
