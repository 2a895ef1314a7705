#!/usr/bin/env bash
# rflevel.exe's start-up beside the floor (a bare Win32 window with the same six fields and
# labels, made the same way), under wine on Xvfb with openbox: the time from exec until the
# window is mapped, and RSS and PSS one second later. Both programs are timed as the packages
# ship rflevel.exe, stripped by the build's own strip: wine maps a program's whole image, its
# debugging sections too (3 MB of rflevel.exe's 3.6 MB), which no user's copy has. A wineserver runs throughout, as it does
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
source "$source_dir/scripts/wine-environment.sh"
wine=${RFLEVEL_WINE:-$rflevel_wine_loader}
runs=${RUNS:-15}

fatal_prefix="win32 startup: "
source "$source_dir/scripts/x-session.sh"
if missing=$(missing_tool Xvfb openbox xprop c++ "$wine"); then
  echo "win32 startup: $missing is missing, nothing measured"
  exit 0
fi
for exe in "$rflevel" "$floor"; do
  [ -f "$exe" ] || { echo "win32 startup: $exe is not built, nothing measured"; exit 0; }
done

x_session_begin
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
"${strip:-x86_64-w64-mingw32-strip}" -o "$scratch/rflevel.exe" "$rflevel"
"${strip:-x86_64-w64-mingw32-strip}" -o "$scratch/floor.exe" "$floor"
rflevel=$scratch/rflevel.exe
floor=$scratch/floor.exe
c++ -O2 -std=c++17 -o "$scratch/probe" "$source_dir/bench/startup/startup_probe.cpp" \
  -I"$source_dir/tests/x11" -lxcb
x_session_start 1024x768 "$source_dir/tests/x11/openbox-rc.xml"

x_session_wine_prefix "$scratch/prefix" "$scratch/prefix.log"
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
