#!/usr/bin/env bash
# Renders the Ember Vale film on a Slurm cluster. One job array renders the range in
# segments (one task per segment, each on a private Xvfb of its node), one job that
# depends on the whole array joins them into the film with the soundtrack, and one more
# job runs only when a segment failed, to say which. Everything is checked before the
# first job is submitted. See --help and README.md.
set -euo pipefail
shopt -s inherit_errexit

checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
me=capture-cluster
poll_seconds=2

# File systems that are mounted alike on every node of a cluster.
shared_file_systems=" nfs nfs4 lustre gpfs beegfs ceph fuse.ceph cifs smb3 gfs2 ocfs2 glusterfs
    fuse.glusterfs afs panfs wekafs orangefs pvfs2 fuse.juicefs "

usage() {
    cat <<'EOF'
usage: scripts/capture-cluster.sh --segments N [--size WxH] [--fps N] [--from S] [--to S]
           [--buffer NAME] [--partition P] [--cpus-per-task C] [--time T] [--mem M]
           [--account A] [--qos Q] [--sbatch ARG]... [--build DIR] [--assume-shared]
           [--wait] --out FILM.mp4

Renders the demo's film (or the range --from/--to of it) on a Slurm cluster: a job array
renders it in N segments, one task each, as PNG images in FILM.segments/ beside the film;
a join job that depends on the array encodes them into FILM.mp4 with the soundtrack. The
film is the same, frame for frame, as `build/ember_vale_capture ... --out FILM.mp4` on one
machine. Prints the job ids and the film's path, and returns once the jobs are queued.

  --segments N        number of segments (array tasks), at most one per frame
  --size, --fps, --from, --to, --buffer
                      as for build/ember_vale_capture (defaults 640x360, 30 fps, 0 to 105 s)
  --out FILM.mp4      the film; its directory must be shared with every node
  --partition, --cpus-per-task, --time, --mem, --account, --qos
                      passed to sbatch for every job
  --sbatch ARG        any other sbatch option for every job, e.g. --sbatch=--constraint=avx2
  --build DIR         where ember_vale_capture is (default: build/ in this checkout)
  --assume-shared     the film's directory and this checkout are shared with the nodes
                      although their file system is not one known to be
  --wait              wait for the film; exit 0 once it is there, 1 when it was not made

The film's directory and this checkout (with its build and assets) must be visible to every
node at the same path. Before submitting, this is checked as follows: a directory counts as
shared when its file system is a cluster or network file system (NFS, Lustre, GPFS, BeeGFS,
CephFS, SMB, GFS2, OCFS2, GlusterFS, ...), or when every node of the partition is this
machine. Each job then checks that it sees the marker file FILM.segments/submission with
the contents written at submission, and fails with a clear message when it does not.

A segment already rendered (by an earlier submission of the same film) is not rendered
again; a failed segment stops the join, which then leaves no film, and the reason is in
FILM.segments/join.log. Exit status: 0 submitted (or, with --wait, made), 1 failure,
2 bad arguments.
EOF
}

die() {
    echo "$me: error: $1" >&2
    exit 1
}

usage_error() {
    echo "$me: $1" >&2
    echo "Try scripts/capture-cluster.sh --help." >&2
    exit 2
}

segments="" out="" partition="" build="$checkout/build" assume_shared=0 wait_for_film=0
capture_args=() sbatch_args=()

parse_arguments() {
    while [ $# -gt 0 ]; do
        local arg=$1 name=$1 value="" has_value=0
        shift
        if [[ $arg == --*=* ]]; then
            name=${arg%%=*} value=${arg#*=} has_value=1
        fi
        case $name in
        -h | --help)
            usage
            exit 0
            ;;
        --wait | --assume-shared)
            [ $has_value -eq 0 ] || usage_error "$name takes no value"
            if [ "$name" = --wait ]; then wait_for_film=1; else assume_shared=1; fi
            continue
            ;;
        --segments | --size | --fps | --from | --to | --buffer | --out | --partition | --cpus-per-task | \
            --time | --mem | --account | --qos | --sbatch | --build) ;;
        *) usage_error "unknown argument '$arg'" ;;
        esac
        if [ $has_value -eq 0 ]; then
            [ $# -gt 0 ] || usage_error "$name needs a value"
            value=$1
            shift
        fi
        case $name in
        --segments) segments=$value ;;
        --size | --fps | --from | --to | --buffer) capture_args+=("$name" "$value") ;;
        --out) out=$value ;;
        --partition)
            partition=$value
            sbatch_args+=("--partition=$value")
            ;;
        --sbatch) sbatch_args+=("$value") ;;
        --build) build=$value ;;
        *) sbatch_args+=("$name=$value") ;;
        esac
    done
    [ -n "$segments" ] || usage_error "--segments N is required"
    [ -n "$out" ] || usage_error "--out FILM.mp4 is required"
}

# The capture tool checks the range, the size and the number of segments (at most one per
# frame) and tells where the segments go, before anything is submitted.
plan_segments() {
    capture="$(cd "$build" 2>/dev/null && pwd)/ember_vale_capture"
    [ -x "$capture" ] || die "no ember_vale_capture in $build: build the project first (make build)"
    film=$(realpath -m -- "$out")
    capture_args+=(--segments "$segments" --out "$film")
    local status=0
    plan=$(cd "$checkout" && "$capture" "${capture_args[@]}" --plan 2>&1) || status=$?
    if [ $status -eq 2 ]; then
        usage_error "$(head -n 1 <<<"$plan" | sed 's/^ember_vale_capture: //')"
    elif [ $status -ne 0 ]; then
        die "$plan"
    fi
    segment_dir=$(sed -n '1s/.* segments in \(.*\)\/$/\1/p' <<<"$plan")
    [ -n "$segment_dir" ] || die "ember_vale_capture --plan said nothing usable: $plan"
}

check_scheduler() {
    command -v sbatch >/dev/null 2>&1 ||
        die "sbatch is not on PATH: this machine cannot submit jobs to Slurm (Debian package slurm-client)"
    command -v scontrol >/dev/null 2>&1 ||
        die "scontrol is not on PATH: this machine cannot reach Slurm (Debian package slurm-client)"
    local answer status=0
    answer=$(scontrol ping 2>&1) || status=$?
    if [ $status -ne 0 ] || ! grep -q ' is UP' <<<"$answer"; then
        die "the Slurm scheduler is not reachable: is slurmctld running, and does this machine's\
 slurm.conf (or SLURM_CONF) point at it? (scontrol ping: $(head -n 1 <<<"$answer"))"
    fi
}

# The nodes of the partition (or of the default one), one a line.
partition_nodes() {
    local partitions=$partition line nodes
    if [ -z "$partitions" ]; then
        partitions=$(scontrol show partition -o | sed -n 's/^PartitionName=\([^ ]*\) .*Default=YES.*/\1/p')
        [ -n "$partitions" ] || die "the cluster has no default partition: give --partition"
    fi
    for p in ${partitions//,/ }; do
        line=$(scontrol show partition -o "$p" 2>/dev/null) || die "the cluster has no partition '$p'"
        nodes=$(sed -n 's/.* Nodes=\([^ ]*\).*/\1/p' <<<"$line")
        if [ -n "$nodes" ] && [ "$nodes" != "(null)" ]; then
            scontrol show hostnames "$nodes"
        fi
    done
}

# The nodes of the partition that are not this machine (by name or address), found once.
other_nodes=()
other_nodes_known=0
find_other_nodes() {
    [ $other_nodes_known -eq 0 ] || return 0
    local names=" localhost $(hostname) $(hostname -s) $(hostname -f 2>/dev/null || true)"
    names+=" $(hostname -I 2>/dev/null || true) "
    local nodes node info addr host
    nodes=$(partition_nodes)
    for node in $nodes; do
        info=$(scontrol show node -o "$node" 2>/dev/null || true)
        addr=$(sed -n 's/.* NodeAddr=\([^ ]*\).*/\1/p' <<<"$info")
        host=$(sed -n 's/.* NodeHostName=\([^ ]*\).*/\1/p' <<<"$info")
        case $addr in 127.* | ::1) continue ;; esac
        if [[ $names == *" $addr "* || $names == *" $host "* || $names == *" $node "* ]]; then
            continue
        fi
        other_nodes+=("$node")
    done
    other_nodes_known=1
}

check_shared() {
    local what=$1 dir=$2 existing=$2 fs
    [ $assume_shared -eq 0 ] || return 0
    while [ ! -e "$existing" ]; do existing=$(dirname -- "$existing"); done
    fs=$(findmnt -n -o FSTYPE -T "$existing")
    fs=${fs%%$'\n'*}
    [[ $shared_file_systems != *" $fs "* ]] || return 0
    find_other_nodes
    [ ${#other_nodes[@]} -gt 0 ] || return 0
    local others="${other_nodes[*]:0:5}"
    die "$what $dir is on a local file system ($fs), but the partition has nodes other than this machine\
 (${others// /, }): they could not see it. Put it on storage that every node mounts (NFS, Lustre, GPFS, BeeGFS,\
 CephFS, ...), or pass --assume-shared if this file system is shared all the same."
}

# sbatch --parsable prints "id" or "id;cluster".
submit() {
    local id
    id=$(sbatch --parsable "${sbatch_args[@]}" "$@") || return 1
    echo "${id%%;*}"
}

submit_jobs() {
    mkdir -p -- "$segment_dir"
    local marker="$segment_dir/submission" token
    token="$(date +%s.%N)-$$-$RANDOM"
    printf '%s\n' "$token" >"$marker"
    rm -f -- "$segment_dir/join.log"
    local job=("$checkout/scripts/capture-cluster-job.sh")
    local args=("$marker" "$token" "$checkout" "$capture" "${capture_args[@]}")

    array_job=$(submit --job-name=ember_vale-segment --array="0-$((segments - 1))" \
        --output="$segment_dir/segment_%a.log" "${job[@]}" segment "${args[@]}") ||
        die "sbatch did not accept the segments' job array; nothing was submitted"
    join_job=$(submit --job-name=ember_vale-join --dependency="afterok:$array_job" --kill-on-invalid-dep=yes \
        --output="$segment_dir/join.log" "${job[@]}" join "${args[@]}") || {
        scancel "$array_job" || true
        die "sbatch did not accept the join job; the segments' job $array_job was cancelled"
    }
    report_job=$(submit --job-name=ember_vale-report --dependency="afternotok:$array_job" \
        --kill-on-invalid-dep=yes --open-mode=append --output="$segment_dir/join.log" \
        "${job[@]}" report "${args[@]}") || {
        scancel "$array_job" "$join_job" || true
        die "sbatch did not accept the failure report job; jobs $array_job and $join_job were cancelled"
    }
    echo "segments: job $array_job, $segments tasks, logs in $segment_dir/segment_<K>.log"
    echo "join: job $join_job, log in $segment_dir/join.log"
    echo "report on a failed segment: job $report_job"
    echo "film: $film"
}

job_state() {
    scontrol show job -o "$1" 2>/dev/null | sed -n 's/.* JobState=\([A-Z_]*\).*/\1/p' | head -n 1
}

job_ended() {
    case $(job_state "$1") in
    PENDING | RUNNING | CONFIGURING | COMPLETING | SUSPENDED | REQUEUED | REQUEUE_FED | REQUEUE_HOLD | \
        RESIZING | SIGNALING | STAGE_OUT | STOPPED) return 1 ;;
    esac
}

wait_for_jobs() {
    while ! job_ended "$join_job" || ! job_ended "$report_job"; do
        sleep "$poll_seconds"
    done
    local state
    state=$(job_state "$join_job")
    if [ -f "$film" ] && [ "$film" -nt "$segment_dir/submission" ] && [ "${state:-COMPLETED}" = COMPLETED ]; then
        echo "made: $film"
        return 0
    fi
    cat -- "$segment_dir/join.log" >&2 2>/dev/null || true
    die "the film was not made (join job $join_job: ${state:-gone}); see $segment_dir/"
}

parse_arguments "$@"
plan_segments
check_scheduler
check_shared "the film's directory" "$(dirname -- "$film")"
check_shared "the checkout" "$checkout"
submit_jobs
if [ $wait_for_film -eq 1 ]; then
    wait_for_jobs
fi
