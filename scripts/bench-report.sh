#!/usr/bin/env bash
# The benchmarks' figures as one markdown table under the list of the targets they are held
# to (printed, and written to OUT_DIR/report.md), and as a plot of the frame's passes, real
# against floor, at both sizes (OUT_DIR/frame.png, stacked bars; needs gnuplot).
#   scripts/bench-report.sh FIGURES_FILE OUT_DIR
# FIGURES_FILE holds the lines the benchmarks print for it:
#   @frame SIZE PASS REAL_MS FLOOR_MS   @attach SIZE S   @heap SIZE CALLS
#   @capture SIZE FRAMES_PER_S          @capture-setup SIZE S
#   @studio-interface SIZE RATIO (the studio's frame with its interface over without)
#   @target SIZE NAME VALUE COMPARISON LIMIT (a figure and the bound it is held to; the
#   comparison is <=, < or >=), listed above the table with whether each one holds. The
#   targets are guards against regressions: today's figures hold them, a slower change does not.
set -euo pipefail
figures=$1
out=$2
sizes=(640x360 1280x720)

# One value of the figures: figure NAME SIZE [PASS] [FIELD]
figure() {
    awk -v name="@$1" -v size="$2" -v pass="${3:-}" -v field="${4:-3}" '
        $1 == name && $2 == size && (pass == "" || $3 == pass) { v = $(field); found = 1 }
        END { if (found) print v; else print "-" }' "$figures"
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}
fixed() {
    awk -v v="$1" -v d="${2:-2}" 'BEGIN { if (v == "-") print "-"; else printf "%.*f", d, v }'
}

passes=$(awk '$1 == "@frame" && $2 == "640x360" { print $3 }' "$figures")

# Every target the benchmarks reported, in their order, with its verdict.
targets() {
    awk '
        $1 != "@target" { next }
        {
            value = $4 + 0; limit = $6 + 0
            if ($4 !~ /^-?[0-9]+(\.[0-9]+)?$/) holds = -2 # nan, or a figure that is missing
            else if ($5 == "<=") holds = value <= limit
            else if ($5 == "<") holds = value < limit
            else if ($5 == ">=") holds = value >= limit
            else holds = -1
            verdict = holds == 1 ? "met" : holds == 0 ? "NOT met" : holds == -2 ? "no figure" : "unknown comparison " $5
            lines[++n] = sprintf("- %s at %s: %s (target %s %s): %s", $3, $2, $4, $5, $6, verdict)
            met += holds == 1
        }
        END {
            if (n == 0) exit
            printf "Targets (%d of %d met):\n", met, n
            for (i = 1; i <= n; ++i) print lines[i]
            if (met == n) print "All targets met."
            else printf "%d of the targets NOT met: a regression, or a figure that failed to come.\n", n - met
            print ""
        }' "$figures"
}

{
    targets
    echo "| pass (ms, mean over scene times) | 640x360 real | floor | ratio | 1280x720 real | floor | ratio |"
    echo "|---|---:|---:|---:|---:|---:|---:|"
    for pass in $passes; do
        row="| $pass"
        [ "$pass" = frame ] && row="| **frame**"
        for size in "${sizes[@]}"; do
            real=$(figure frame "$size" "$pass" 4)
            floor=$(figure frame "$size" "$pass" 5)
            row="$row | $(fixed "$real") | $(fixed "$floor") | $(ratio "$real" "$floor")"
        done
        echo "$row |"
    done
    row="| capture (frames/s)"
    for size in "${sizes[@]}"; do row="$row | $(fixed "$(figure capture "$size")") | | "; done
    echo "$row |"
    row="| attach (s; capture set-up)"
    for size in "${sizes[@]}"; do
        row="$row | $(fixed "$(figure attach "$size")") | ($(fixed "$(figure capture-setup "$size")")) | "
    done
    echo "$row |"
    row="| heap allocations per frame"
    for size in "${sizes[@]}"; do row="$row | $(figure heap "$size") | | "; done
    echo "$row |"
    row="| studio interface (frame with / without)"
    for size in "${sizes[@]}"; do row="$row | $(fixed "$(figure studio-interface "$size")" 3) | | "; done
    echo "$row |"
} > "$out/report.md"
cat "$out/report.md"

if ! command -v gnuplot > /dev/null; then
    echo "gnuplot is not installed: no $out/frame.png" >&2
    exit 1
fi
# One bar per size and kind, stacked by pass.
data="$out/frame.dat"
{
    echo "bar $(echo "$passes" | grep -vx frame | tr '\n' ' ')"
    for size in "${sizes[@]}"; do
        for kind in real floor; do
            field=4
            [ $kind = floor ] && field=5
            line="$size-$kind"
            for pass in $passes; do
                [ "$pass" = frame ] && continue
                line="$line $(figure frame "$size" "$pass" $field | sed 's/^-$/0/')"
            done
            echo "$line"
        done
    done
} > "$data"
columns=$(head -1 "$data" | wc -w)
gnuplot <<PLOT
set terminal pngcairo size 1000,640 font "sans,10" noenhanced
set output "$out/frame.png"
set title "Frame time by pass, real shaders against the floor (trivial shaders)"
set ylabel "ms per frame (mean over scene times)"
set style data histograms
set style histogram rowstacked
set style fill solid 0.85 border -1
set boxwidth 0.6
set key outside right top vertical
set grid ytics
# One colour per pass (gnuplot's default cycle repeats after eight).
colours = "#1b9e77 #d95f02 #7570b3 #e7298a #66a61e #e6ab02 #a6761d #666666 #1f78b4 #b2df8a #fb9a99 #cab2d6 #ffff99 #8dd3c7"
do for [i=1:words(colours)] { set linetype i linecolor rgb word(colours, i) }
plot for [c=2:$columns] "$data" using c:xtic(1) title columnheader(c)
PLOT
echo
echo "plot: $out/frame.png"
