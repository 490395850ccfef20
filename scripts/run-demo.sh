#!/usr/bin/env bash
# Runs the demo from the repository root, where it finds assets/. Without a display
# it renders the whole demo offline instead: out/ember_vale.mp4 (640x360, 30 fps, with
# the soundtrack) and out/contact-sheet.png (twelve key moments, labelled).
set -euo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build_dir/ember_vale"
fi

capture="$build_dir/ember_vale_capture"
if [ ! -x "$capture" ]; then
    echo "No display (DISPLAY is not set) and no $capture to render the demo offline." >&2
    exit 1
fi

echo "No display: rendering the demo offline into out/ (this takes a while on a software renderer)."
mkdir -p out
"$capture" --size 640x360 --fps 30 --out out/ember_vale.mp4
./scripts/contact-sheet.sh "$build_dir" 640x360 out/moments out/contact-sheet.png
echo
echo "Video:         $PWD/out/ember_vale.mp4"
echo "Contact sheet: $PWD/out/contact-sheet.png (stills in $PWD/out/moments/)"
