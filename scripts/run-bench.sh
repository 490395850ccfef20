#!/usr/bin/env bash
# Runs every benchmark program (BUILD_DIR/bench_*) from the repository root, each
# under a private Xvfb, prints their tables, and ends with one summary table of the
# figures people compare across commits (scripts/bench-report.sh), which also goes to
# out/bench/report.md with a plot of the frame's passes in out/bench/frame.png.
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

out=out/bench
mkdir -p "$out"
figures="$out/figures.txt"
: > "$figures"

echo "load before the benchmarks: $(uptime | sed 's/.*load average/load average/')"
export SDL_AUDIODRIVER=dummy # no benchmark should play sound
status=0
for bench in "${benches[@]}"; do
    name=$(basename "$bench")
    echo "== $name"
    # Lines starting with @ are figures for the report, not for reading.
    if ! xvfb-run -a -s "-screen 0 640x360x24 -noreset" "$bench" > "$out/$name.txt" 2>&1; then
        echo "$name failed" >&2
        status=1
    fi
    grep -v '^@' "$out/$name.txt" || true
    grep '^@' "$out/$name.txt" >> "$figures" || true
    echo
done
echo "load after the benchmarks: $(uptime | sed 's/.*load average/load average/')"
echo
scripts/bench-report.sh "$figures" "$out" || status=1
exit $status
