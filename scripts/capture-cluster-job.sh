#!/usr/bin/env bash
# The batch script of the jobs that scripts/capture-cluster.sh submits; it runs on a node of
# the cluster (Slurm keeps a copy of it from submission time).
#
#   capture-cluster-job.sh segment|join|report MARKER TOKEN CHECKOUT CAPTURE [capture options...]
#
# segment: renders segment $SLURM_ARRAY_TASK_ID of the film; join: encodes the film from its
# segments; report: runs only when a segment failed, and says which ones are missing.
# MARKER is a file beside the segments holding TOKEN: a node that does not see it does not
# share the film's directory with the machine the film was submitted from.
set -uo pipefail

role=$1 marker=$2 token=$3 checkout=$4 capture=$5
shift 5
me="capture-cluster: $role on $(hostname)"

if [ "$(cat -- "$marker" 2>/dev/null)" != "$token" ]; then
    echo "$me: error: $marker is not here as it was written at submission: the film's directory" \
        "is not shared with this node (or a newer submission of the same film replaced it)" >&2
    exit 1
fi
if ! cd -- "$checkout"; then
    echo "$me: error: the checkout $checkout is not on this node" >&2
    exit 1
fi
# A segment renders on a private Xvfb of its own: the submitting machine's display is not reachable here.
unset DISPLAY

case $role in
segment)
    exec "$capture" "$@" --segment "$SLURM_ARRAY_TASK_ID"
    ;;
join)
    exec "$capture" "$@" --join
    ;;
report)
    plan=$("$capture" "$@" --plan)
    failed=$(sed -n 's/^segment \([0-9]*\):.*: missing$/\1/p' <<<"$plan" | paste -sd' ' -)
    echo "$me: error: the film was not made, because segment(s) $failed failed"
    for k in $failed; do
        echo "  end of the log of segment $k, $(dirname -- "$marker")/segment_$k.log:"
        tail -n 3 -- "$(dirname -- "$marker")/segment_$k.log" 2>/dev/null | sed 's/^/    /'
    done
    echo "$plan"
    echo "Running the same command again renders only the missing segments."
    exit 1
    ;;
*)
    echo "$me: error: unknown role" >&2
    exit 2
    ;;
esac
