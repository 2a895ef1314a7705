# The wine loader, and the environment of every wine run of the tests and benchmarks: sourced by
# the shell scripts that run wine (scripts/wine-prefix.sh, scripts/x-session.sh,
# packaging/windows/package_test.sh, bench/win32/startup.sh) and read by cmake/WineTests.cmake,
# which gives every test of the Windows build these variables, and by the mingw-w64 toolchain
# file, whose emulator is the loader unless one is named (the `windows` preset names it too).
#
# With WINEPREFIX set, sourcing it exports the prefix's environment: its own home and XDG
# folders inside the prefix, and no menu builder (wine's winemenubuilder.exe writes desktop
# entries, icons and menus into the home), so that wine writes nothing outside the prefix;
# quiet wine; no prompts to install Mono or Gecko, which no program here needs.
#
# For CMake: each variable is set on a line of its own, NAME=VALUE or "export NAME=VALUE",
# with no quotes, blanks or semicolons; ${WINEPREFIX} is the only variable a value names.
rflevel_wine_loader=/usr/lib/wine/wine64
if [ -n "${WINEPREFIX:-}" ]; then
  export WINEPREFIX
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
  export HOME=${WINEPREFIX}/home
  export XDG_CONFIG_HOME=${WINEPREFIX}/home/.config
  export XDG_DATA_HOME=${WINEPREFIX}/home/.local/share
  export XDG_CACHE_HOME=${WINEPREFIX}/home/.cache
  export XDG_STATE_HOME=${WINEPREFIX}/home/.local/state
fi
