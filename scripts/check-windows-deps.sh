#!/usr/bin/env bash
# Checks the Windows toolchain and the cross-built libraries end to end: builds a tiny GLFW +
# GLEW program with them and runs it under Wine on a private Xvfb, where it must get an
# OpenGL 4.5 core context (Mesa's llvmpipe behind Wine's WGL).
#
#   scripts/check-windows-deps.sh [BUILD_DIR]   (default build-win; the probe goes to BUILD_DIR/glprobe)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build-win}")
build=$dir/glprobe
wine=$(dpkg -L wine64 | grep -m 1 '/wine64$')

cmake -S tests/windows/glprobe -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$(scripts/setup-windows-deps.sh --prefix)" > /dev/null
cmake --build "$build" > /dev/null

export WINEPREFIX=$dir/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINE="$wine" scripts/wine-prefix.sh "$WINEPREFIX"
# Wine's helper processes are waited for before the X server goes away.
xvfb-run -a -s "-screen 0 640x360x24 -noreset" \
    sh -c '"$1" "$2"; status=$?; "$(dirname "$1")/wineserver" -w; exit $status' - "$wine" "$build/gl_probe.exe"
