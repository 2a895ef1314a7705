#!/usr/bin/env bash
# Installs, from Debian's archive, the packages of the named groups that this machine lacks.
# Safe to run again: it asks apt only for packages that are missing.
#   usage: scripts/install-deps.sh GROUP...
#
# One group per make target, so that building and running rflevel installs no test tools:
#   build   building, running, installing and packaging (make, make run, make install,
#           make package); every other target needs it too
#   test    the tests (make test), on top of build and windows
#   windows the Windows programs and their packages (make windows), on top of build
#   fuzz    the fuzz runs (make fuzz), on top of build
#   bench   the benchmarks (make bench), on top of build
#   web     the web page and rflevel-cli for node (make web, make package), on top of build
# A target installs build and its own group; a package that two targets need is in both.
set -euo pipefail

build=(
  # toolchain and build; dpkg-dev gives dpkg-buildflags and dpkg-shlibdeps, file is used by
  # the .deb generator
  g++ cmake make pkgconf dpkg-dev file
  # the window, the font that has its Chinese captions and the mu, and its narrow face, in
  # which a field shows the longest numbers whole
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-wqy-microhei fonts-liberation
)

test=(
  # unit tests
  libgtest-dev libgmock-dev
  # a real X server for the window tests, a window manager, X clients for inspection
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
  # the X clients of the X11 test
  libxcb1-dev
  # the comma locale the tests generate, desktop metadata checks
  locales appstream desktop-file-utils
  # renders the icon's PNGs from its SVG (packaging/icons/render.sh, run after changing it)
  librsvg2-bin
  # memory checks (the sanitizers come with g++)
  valgrind
  # the package, the manual pages and the shell completion, checked by their real readers
  lintian man-db bash-completion
  # rflevel-cli's tests read its csv and json back with Python, and check its other units and
  # impedances against GNU units
  python3 units
  # every X session's own D-Bus session bus; the accessibility test's accessibility bus,
  # Debian's AT-SPI client and a clipboard to paste from
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi xclip
  # the build with clang, every warning an error
  clang
  # the format check (its version pinned), the arm64 cross build and its tests under
  # qemu-user, GoogleTest's sources for that build
  clang-format-14 g++-aarch64-linux-gnu qemu-user googletest
  # the web build, the page in headless Chromium through chromedriver with Debian's Selenium
  # (and Chromium's other locales, whose decimal separators the page takes), rflevel-cli for
  # node
  emscripten nodejs chromium chromium-driver chromium-l10n python3-selenium
)

web=(
  # the web page and rflevel-cli for node: emscripten, and node to run its optimiser and the tool
  emscripten nodejs
)

windows=(
  # the Windows build (make windows): the mingw-w64 cross compiler (POSIX threads), GoogleTest's
  # sources to cross-build, wine to run the programs and tests (the preloader keeps parallel
  # starts reliable), wine's fonts for windows, the .ico maker, the installer's compiler
  mingw-w64 g++-mingw-w64-x86-64-posix googletest
  wine wine64 wine64-preloader fonts-wine
  icoutils nsis zip
)

fuzz=(
  # libFuzzer and the sanitizers it is built with
  clang libclang-rt-14-dev
)

bench=(
  # Google Benchmark
  libbenchmark-dev
  # the start-up benchmark: a real X server, a window manager, the X clients, the X session's
  # own D-Bus session bus
  xvfb xauth openbox x11-utils libxcb1-dev dbus-daemon dbus-bin
  # rflevel-cli's batch mode beside GNU units, and its peak memory by GNU time
  units time
  # rflevel-cli's conversion in place beside mawk's
  mawk
  # the soak benchmark's driver, which types through the X server (XTEST)
  libxcb-xtest0-dev
  # the web page's start-up and keystroke figures, in headless Chromium
  emscripten nodejs chromium chromium-driver python3-selenium
)

if [ $# -eq 0 ]; then
  echo "usage: $0 GROUP... (build, test, windows, fuzz, bench, web)" >&2
  exit 2
fi
packages=()
for group in "$@"; do
  case $group in
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    web) packages+=("${web[@]}") ;;
    *)
      echo "$0: unknown group '$group' (build, test, windows, fuzz, bench, web)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# A package that two groups name is asked for once.
if [ ${#missing[@]} -ne 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
fi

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
