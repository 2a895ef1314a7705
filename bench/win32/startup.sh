#!/usr/bin/env bash
# rflevel.exe's start-up beside the floor (a bare Win32 window with the same six fields and
# labels, made the same way), under wine on Xvfb with openbox: the time from exec until the
# window is mapped, and RSS and PSS one second later. A wineserver runs throughout, as it does
# while any Windows program runs. The two programs take turns, RUNS starts each; medians are
# reported, with their ratio, and the fastest start of each, which the load of a busy machine
# disturbs least.
#
#   startup.sh WINDOWS_BUILD_DIR
set -euo pipefail

build=$(cd "${1:-build-windows}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rflevel=$build/src/win32/rflevel.exe
floor=$build/bench/win32/rflevel-startup-floor.exe
wine=${RFLEVEL_WINE:-/usr/lib/wine/wine64}
runs=${RUNS:-15}

for tool in Xvfb openbox xprop c++ "$wine"; do
  command -v "$tool" >/dev/null || { echo "win32 startup: $tool is missing, nothing measured"; exit 0; }
done
for exe in "$rflevel" "$floor"; do
  [ -f "$exe" ] || { echo "win32 startup: $exe is not built, nothing measured"; exit 0; }
done

scratch=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
unset WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

c++ -O2 -std=c++17 -o "$scratch/probe" "$source_dir/bench/startup/startup_probe.cpp" \
  -I"$source_dir/tests/x11" -lxcb
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset \
  5>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
wait_for 10 grep -q '^[0-9]' "$scratch/display" || { echo "win32 startup: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; }
HOME=$scratch XDG_CONFIG_HOME=$scratch XDG_CACHE_HOME=$scratch \
  openbox --config-file "$source_dir/tests/x11/openbox-rc.xml" >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wait_for 10 wm_ready || { echo "win32 startup: openbox did not start"; exit 1; }

bash "$source_dir/scripts/wine-prefix.sh" --fresh "$scratch/prefix" >/dev/null
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p

binary_of() { if [ "$1" = rflevel ]; then echo "$rflevel"; else echo "$floor"; fi; }
# One start of each first, not counted: it fills the page cache and wine's own caches.
for p in rflevel floor; do "$scratch/probe" "$wine" "$(binary_of "$p")" >/dev/null; done
for ((i = 0; i < runs; ++i)); do
  for p in rflevel floor; do
    "$scratch/probe" "$wine" "$(binary_of "$p")" >>"$scratch/$p.txt"
  done
done

median() { # median COLUMN FILE
  sort -g -k"$1","$1" "$2" | awk -v col="$1" '{v[NR] = $col}
    END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
printf 'rflevel.exe start-up under wine on Xvfb + openbox, median of %d starts each\n' "$runs"
printf '%-26s %12s %12s %8s\n' "" "rflevel.exe" "floor" "ratio"
row() { # row TITLE COLUMN FORMAT
  local f r
  f=$(median "$2" "$scratch/floor.txt")
  r=$(median "$2" "$scratch/rflevel.txt")
  printf "%-26s %12${3} %12${3} %8.3f\n" "$1" "$r" "$f" "$(awk -v r="$r" -v f="$f" 'BEGIN {print r / f}')"
}
row "exec to window mapped, ms" 1 .1f
fastest() { sort -g -k1,1 "$1" | head -n 1 | cut -d' ' -f1; }
f=$(fastest "$scratch/floor.txt")
r=$(fastest "$scratch/rflevel.txt")
printf "%-26s %12.1f %12.1f %8.3f\n" "fastest start, ms" "$r" "$f" "$(awk -v r="$r" -v f="$f" 'BEGIN {print r / f}')"
row "RSS 1 s later, KiB" 2 .0f
row "PSS 1 s later, KiB" 3 .0f
