#!/usr/bin/env bash
# Makes a wine prefix for running the Windows build in a scratch folder, once: later calls with
# the same folder find it ready and return at once (callers running side by side wait for the
# first). The prefix has what the programs need and nothing else (no Mono, no Gecko), and the
# fonts a window needs: Marlett and Tahoma for the caption and controls, and the Chinese
# glyphs linked to Tahoma from WenQuanYi Micro Hei. Real Windows has all of these.
#
#   usage: wine-prefix.sh [--fresh] [--headless] DIR
#     --fresh     removes DIR first, so that nothing of an earlier run is left in it
#     --headless  the null graphics driver: windows are created, take messages and keep their
#                 texts without any X server (for in-process tests); without it, wine draws
#                 on $DISPLAY
#
# Wine writes into the home folder: the menu builder (winemenubuilder.exe) puts a desktop entry,
# icons and a menu for every shortcut a program makes, and wineboot links the prefix's user
# folders to the home's Desktop, Documents and the like. So the prefix has a home of its own,
# DIR/home, with the XDG folders in it, and the menu builder is switched off, in the prefix's
# settings too, so that a run leaves nothing outside DIR.
#
# Run the programs with WINEPREFIX=DIR and the environment and loader (RFLEVEL_WINE, else the
# one named there) of scripts/wine-environment.sh, as cmake/WineTests.cmake and
# scripts/x-session.sh do.
set -euo pipefail

fresh=0
headless=0
while [ $# -gt 1 ]; do
  case $1 in
    --fresh) fresh=1 ;;
    --headless) headless=1 ;;
    *) echo "wine-prefix.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ $# -eq 1 ] || { echo "usage: wine-prefix.sh [--fresh] [--headless] DIR" >&2; exit 2; }

fonts=/usr/share/wine/fonts
cjk_font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

mkdir -p "$(dirname "$1")"
dir=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
WINEPREFIX=$dir
source "$(dirname "${BASH_SOURCE[0]}")/wine-environment.sh"
wine=${RFLEVEL_WINE:-$rflevel_wine_loader}
stamp=$dir/.rflevel-prefix

exec 9>"$dir.lock"
flock 9

if [ "$fresh" -eq 1 ] && [ -e "$dir" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$dir"
fi
if [ -e "$stamp" ] && [ "$(cat "$stamp")" = "headless=$headless" ]; then
  exit 0
fi

if [ ! -e "$stamp" ]; then
  rm -rf "$dir"
  mkdir -p "$HOME"
  "$wine" wineboot --init >/dev/null 2>&1
  wineserver -w
  fontdir=$dir/drive_c/windows/Fonts
  mkdir -p "$fontdir"
  cp "$fonts/marlett.ttf" "$fonts/tahoma.ttf" "$fonts/tahomabd.ttf" "$fontdir/"
  [ -e "$cjk_font" ] && ln -sf "$cjk_font" "$fontdir/wqy-microhei.ttc"
fi

# A REG_MULTI_SZ value of one string, as REGEDIT4 writes it: the bytes, then two zeros.
multi_sz() { printf '%s' "$1" | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//; s/$/,00,00/'; }
link=$(multi_sz "wqy-microhei.ttc,WenQuanYi Micro Hei")

reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
  echo "\"Tahoma\"=hex(7):$link"
  echo "\"Tahoma Bold\"=hex(7):$link"
  echo
  # Also for a program started in the prefix without WINEDLLOVERRIDES.
  echo '[HKEY_CURRENT_USER\Software\Wine\DllOverrides]'
  echo '"winemenubuilder.exe"=""'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
  if [ "$headless" -eq 1 ]; then
    echo '"Graphics"="null"'
  else
    echo '"Graphics"=-'
  fi
} >"$reg"
"$wine" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
wineserver -w
echo "headless=$headless" >"$stamp"
