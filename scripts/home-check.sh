#!/usr/bin/env bash
# Whether a run left the user's home folder as it found it: every test and bench writes only
# into its build tree, so that nothing of a run is left in the home (menu entries, icons,
# caches, settings).
#
#   usage: home-check.sh snapshot FILE    lists the home folders into FILE
#          home-check.sh compare FILE     lists them again; exits 1 and shows what changed
#                                         when the listing differs from FILE
#
# The home folders are $HOME and the XDG base folders ($XDG_CONFIG_HOME, $XDG_DATA_HOME,
# $XDG_CACHE_HOME, $XDG_STATE_HOME; those under $HOME when unset). Every entry in them is
# listed with its kind, mode, size, modification time and link target; a folder's time changes
# whenever an entry is made, removed or renamed in it. Only the project's own folder (this
# script's parent's parent, where the build trees are) is left out when it lies in one of them.
# XDG_RUNTIME_DIR is no home folder: it holds the live session's sockets, which the desktop
# changes all the time.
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

# Each folder once, by its real path, the ones inside another left to that one.
roots() {
  local dir
  for dir in "$HOME" "${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_DATA_HOME:-$HOME/.local/share}" \
    "${XDG_CACHE_HOME:-$HOME/.cache}" "${XDG_STATE_HOME:-$HOME/.local/state}"; do
    if [ -e "$dir" ]; then
      (cd "$dir" && pwd -P)
    else
      # Missing now, it may be made by the run: its making shows as a new entry when its parent
      # is listed, else it is listed as missing.
      echo "$dir"
    fi
  done | LC_ALL=C sort -u | awk '
    { for (i = 1; i <= n; i++) if (index($0, kept[i] "/") == 1) next; kept[++n] = $0; print }'
}

listing() {
  local root
  roots | while IFS= read -r root; do
    echo "# $root"
    if [ ! -e "$root" ]; then
      echo "missing $root"
      continue
    fi
    find "$root" -path "$project" -prune -o \
      -printf '%y %m %s %T@ %p\t%l\n' | LC_ALL=C sort
  done
}

if [ "$mode" = snapshot ]; then
  mkdir -p "$(dirname "$file")"
  listing >"$file"
  echo "home-check: $(grep -vc '^#' "$file") entries listed in $(roots | paste -sd ' ')"
  exit 0
fi

[ -f "$file" ] || { echo "home-check: no snapshot $file" >&2; exit 2; }
now=$(mktemp)
trap 'rm -f "$now"' EXIT
listing >"$now"
if cmp -s "$file" "$now"; then
  echo "home-check: the home folders are as they were"
  exit 0
fi
echo "home-check: FAIL: the run changed the home folders (- before, + after):"
diff "$file" "$now" | sed -n 's/^< /- /p; s/^> /+ /p' | head -n 60
exit 1
