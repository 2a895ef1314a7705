#!/usr/bin/env bash
# Whether a run's own programs wrote into the user's real home folders.
#
#   usage: home-check.sh snapshot FILE    lists what is there now into FILE
#          home-check.sh compare FILE     lists it again; exits 1 and names each entry that
#                                         was made since FILE was written
#
# Every stage of `make test` runs with a home of its own in the build tree
# (scripts/own-home.sh), so nothing a test writes through HOME or the XDG folders reaches the
# real ones; where the run can make a mount namespace, the real home is even read-only for
# it. What is left to watch is what the run's programs would make in the real home if one of
# them reached it by its path or without the home of its own: the folders and files these
# programs name for themselves (D-Bus's dbus-launch, the accessibility bus, wine and its menu
# builder, Chromium, dconf, fontconfig, Mesa, Qt, openbox, xauth, emscripten, CMake's package
# registry) and any entry named for rflevel in the home itself and where desktop entries,
# icons, menus and settings go. Only the making
# of such an entry counts: another program's work in the home (an editor, a browser, the
# desktop's caches) changes files, not these names, and is never a fault of the run.
#
# The home folders are $HOME and the XDG base folders ($XDG_CONFIG_HOME, $XDG_DATA_HOME,
# $XDG_CACHE_HOME, $XDG_STATE_HOME; those under $HOME when unset). The project's own folder
# (this script's parent's parent, where the build trees are) is left out where it lies in one
# of them.
set -euo pipefail

mode=${1:-}
file=${2:-}
if [ -z "$file" ] || { [ "$mode" != snapshot ] && [ "$mode" != compare ]; }; then
  echo "usage: home-check.sh snapshot FILE | compare FILE" >&2
  exit 2
fi
# Without HOME, the home folder is the one the account names.
if [ -z "${HOME:-}" ]; then
  HOME=$(getent passwd "$(id -u)" | cut -d: -f6)
  export HOME
fi
: "${HOME:?no home folder is known}"

project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
config=${XDG_CONFIG_HOME:-$HOME/.config}
data=${XDG_DATA_HOME:-$HOME/.local/share}
cache=${XDG_CACHE_HOME:-$HOME/.cache}
state=${XDG_STATE_HOME:-$HOME/.local/state}

# The entries the run's programs make for themselves, each under its folder.
watched=(
  "$HOME/.dbus" "$HOME/.wine" "$HOME/.pki" "$HOME/.Xauthority" "$HOME/.emscripten"
  "$HOME/.emscripten_cache" "$HOME/.cmake" "$HOME/.fontconfig"
  "$config/dconf" "$config/chromium" "$config/openbox" "$config/QtProject" "$config/QtProject.conf"
  "$config/pulse" "$config/menus/applications-merged"
  "$data/applications/wine" "$data/desktop-directories" "$data/mime/packages"
  "$data/recently-used.xbel"
  "$cache/dconf" "$cache/chromium" "$cache/fontconfig" "$cache/mesa_shader_cache" "$cache/emscripten"
  "$cache/qtshadercache" "$cache/openbox" "$cache/at-spi"
  "$state/openbox"
)
# The folders where an entry named for rflevel would be a desktop entry, an icon, a menu or a
# setting of the program's, searched this deep.
named_in=("$config" "$data/applications" "$data/icons" "$data/mime" "$state")
named_depth=6

listing() {
  local entry dir
  for entry in "${watched[@]}"; do
    if [ -e "$entry" ] || [ -L "$entry" ]; then
      echo "$entry"
    fi
  done
  for dir in "${named_in[@]}"; do
    [ -d "$dir" ] || continue
    find "$dir" -maxdepth "$named_depth" -path "$project" -prune -o -iname '*rflevel*' -print \
      2>/dev/null || true
  done
  # And in the home itself, an entry named for rflevel but the project's own folder.
  find "$HOME" -mindepth 1 -maxdepth 1 -path "$project" -prune -o -iname '*rflevel*' -print \
    2>/dev/null || true
}

sorted_listing() { listing | LC_ALL=C sort -u; }

if [ "$mode" = snapshot ]; then
  mkdir -p "$(dirname "$file")"
  sorted_listing >"$file"
  echo "home-check: ${#watched[@]} entries and the rflevel names in ${#named_in[@]} folders watched"
  exit 0
fi

[ -f "$file" ] || { echo "home-check: no snapshot $file" >&2; exit 2; }
made=$(sorted_listing | LC_ALL=C comm -13 "$file" -)
if [ -z "$made" ]; then
  exit 0
fi
echo "home-check: FAIL: made in the real home folders since the run began:"
sed 's/^/+ /' <<<"$made" | head -n 60
exit 1
