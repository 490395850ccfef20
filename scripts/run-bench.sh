#!/usr/bin/env bash
# Runs every benchmark program (BUILD_DIR/bench_*) from the repository root, each
# under a private Xvfb, and prints their tables.
#   scripts/run-bench.sh [BUILD_DIR]
set -euo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."

shopt -s nullglob
benches=()
for bench in "$build_dir"/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] && benches+=("$bench")
done
if [ ${#benches[@]} -eq 0 ]; then
    echo "no benchmark programs in $build_dir (configure with EV_BUILD_BENCH=ON and build)" >&2
    exit 1
fi

export SDL_AUDIODRIVER=dummy # no benchmark should play sound
status=0
for bench in "${benches[@]}"; do
    echo "== $(basename "$bench")"
    xvfb-run -a -s "-screen 0 640x360x24 -noreset" "$bench" || { echo "$(basename "$bench") failed" >&2; status=1; }
    echo
done
exit $status
