#!/usr/bin/env bash
# Runs the demo from the repository root, where it finds assets/.
set -euo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display available (DISPLAY is not set): the demo needs a screen to open its window." >&2
    exit 1
fi
exec "$build_dir/ember_vale"
