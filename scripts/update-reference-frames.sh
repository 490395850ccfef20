#!/usr/bin/env bash
# Renders the reference frames that the frame checks compare against
# (tests/reference/frames/<T>.png, 320x180) with the current build. Run it after a
# deliberate change of the look, check the new pictures, and commit them.
#   scripts/update-reference-frames.sh [BUILD_DIR]
set -euo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."

moments=15,20,28,92
out=tests/reference/frames
rm -f "$out"/*.png
# Without DISPLAY the capture starts a private Xvfb itself.
"$build_dir/ember_vale_capture" --size 320x180 --at "$moments" --out "$out" > /dev/null
ls "$out"/*.png
