#!/usr/bin/env bash
# Renders the icon's PNGs for the hicolor theme from rflevel.svg. The PNGs are committed; run this
# again after changing the SVG (needs rsvg-convert, from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  dir=hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  rsvg-convert --width "$size" --height "$size" --output "$dir/rflevel.png" rflevel.svg
done
