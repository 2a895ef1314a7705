#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build, the window and the tests need and this
# machine lacks. Safe to run again: it asks apt only for packages that are missing.
set -euo pipefail

packages=(
  # toolchain and build
  g++ cmake make pkgconf dpkg-dev file
  # the window
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wqy-microhei
  # unit tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a real X server for the window tests, a window manager, X clients for inspection
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
  # the X clients of the X11 test and the start-up benchmark
  libxcb1-dev
  # the comma locale the tests generate, desktop metadata checks
  locales appstream desktop-file-utils
  # renders the icon's PNGs from its SVG (packaging/icons/render.sh)
  librsvg2-bin
  # fuzzing, sanitizers and memory checks
  clang libclang-rt-14-dev valgrind
)

# The Windows build (`make windows`): the mingw-w64 cross compiler (POSIX threads), GoogleTest's
# sources to cross-build, wine to run the programs and tests (the preloader keeps parallel
# starts reliable), wine's fonts for windows, the .ico maker, the installer's compiler.
packages+=(
  mingw-w64 g++-mingw-w64-x86-64-posix googletest
  wine wine64 wine64-preloader fonts-wine
  icoutils nsis
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
