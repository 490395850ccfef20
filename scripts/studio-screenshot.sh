#!/usr/bin/env bash
# Takes docs/studio.png: the studio at 1280x720 on a private Xvfb, paused at 45 s, photographed
# by itself (Ctrl+F12 writes the window with its interface), with a camera key set at the play
# head and selected. Run from anywhere after make build.
# Usage: scripts/studio-screenshot.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
at="${2:-45}"
shot="out/shots/$(printf '%.3f' "$at")-studio.png"
rm -f "$shot"

xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bash -s "$build" "$at" "$shot" <<'SCRIPT'
set -euo pipefail
build="$1" at="$2" shot="$3"
SDL_AUDIODRIVER=dummy "$build/ember_vale_studio" --size 1280x720 --at "$at" --paused &
studio=$!
trap 'kill "$studio" 2>/dev/null || true' EXIT
window=""
for _ in $(seq 1 600); do # the first frame can take minutes on a loaded software renderer
    window=$(xdotool search --name '^Ember Vale Studio \| t = ' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "the studio did not come up" >&2; exit 1; }
# Presses a key and waits (up to five minutes) for the file the studio writes for it.
shoot() {
    rm -f "$2"
    xdotool key --window "$window" "$1"
    for _ in $(seq 1 600); do
        [ -f "$2" ] && return 0
        sleep 0.5
    done
    echo "no $2 came" >&2
    exit 1
}
# A few frames first (one plain shot each), so that the cost panel has numbers to show.
for _ in $(seq 1 6); do
    shoot F12 "${shot%-studio.png}.png"
done
# K keys the camera at the play head, so that the lanes show a selected key and the Camera keys
# panel its fields (nothing is saved: that takes Ctrl+S).
xdotool key --window "$window" k
shoot F12 "${shot%-studio.png}.png"
shoot ctrl+F12 "$shot"
SCRIPT

mkdir -p docs
cp "$shot" docs/studio.png
echo "docs/studio.png written from $shot"
