#!/usr/bin/env bash
# The demo's contact sheet: twelve key moments, labelled, rendered offline.
#   scripts/contact-sheet.sh BUILD_DIR WxH STILLS_DIR SHEET.png
# The story in twelve frames: the far tube just on, the others switching on, the crane
# down from panel height, the pan, the side view, the breathing panels, their fade,
# the flight over the vale, the landing, and the neon sign. Run from the repository root
# (make run and make dist do).
set -euo pipefail
if [ $# -ne 4 ]; then
    echo "usage: $0 BUILD_DIR WxH STILLS_DIR SHEET.png" >&2
    exit 2
fi
moments=1,5,11,15,20,24,28,45,65,75,85,92
"$1/ember_vale_capture" --size "$2" --fps 30 --at "$moments" --out "$3" --sheet "$4" > /dev/null
