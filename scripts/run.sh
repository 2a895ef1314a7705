#!/usr/bin/env bash
# Starts the window, or, where there is no display, says so and shows a conversion instead.
set -eu
build=${1:-build}
if [ -x "$build/src/window/rflevel" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/src/window/rflevel"
fi
if [ -x "$build/src/window/rflevel" ]; then
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set); showing a conversion with rflevel-cli instead:"
else
  echo "The window is not built yet; showing a conversion with rflevel-cli instead:"
fi
exec "$build/src/cli/rflevel-cli" 0 dBm
