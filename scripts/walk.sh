#!/usr/bin/env bash
# Runs the random walk over the program (tests/walk) for as long as asked:
# walks of new seeds one after the other until the time is up, stopping at the
# first that fails with its seed and its shortest failing walk.
#   --minutes N  how long (required)
#   --seed S     the first seed (default: the time, so each run walks anew)
#   --steps K    steps per walk (default 400)
#   --jobs J     walks side by side (default 1); job j starts at seed S + j * 1000000
# Each job's output goes to build/walk-<j>.log; the run fails when any job does.
# It builds the test in the Release build folder first (scripts/build_paths.sh).
set -euo pipefail
repo=$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/build_paths.sh"
minutes=""
seed=$(date +%s)
steps=400
jobs=1
usage() {
    echo "usage: scripts/walk.sh --minutes N [--seed S] [--steps K] [--jobs J]" >&2
    exit 2
}
while [[ $# -gt 0 ]]; do
    case "$1" in
    --minutes) minutes=${2:-}; shift 2 || usage ;;
    --seed) seed=${2:-}; shift 2 || usage ;;
    --steps) steps=${2:-}; shift 2 || usage ;;
    --jobs) jobs=${2:-}; shift 2 || usage ;;
    *) usage ;;
    esac
done
[[ "$minutes" =~ ^[0-9]+$ && "$minutes" -gt 0 && "$seed" =~ ^[0-9]+$ && "$steps" =~ ^[0-9]+$ &&
    "$jobs" =~ ^[0-9]+$ && "$jobs" -gt 0 ]] || usage

cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build_dir" --target test_walk --parallel "$(nproc)"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
walk_job() { # first seed
    # QtTest ends a test function after 5 minutes unless told otherwise; a
    # failing walk's shrinking comes on top of the time asked for.
    QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
        QTEST_FUNCTION_TIMEOUT=$(((minutes + 60) * 60 * 1000)) \
        WALK_MINUTES="$minutes" WALK_FIRST_SEED="$1" WALK_STEPS="$steps" \
        "$build_dir/tests/test_walk" walksForAsLongAsAsked -maxwarnings 0
}
if [[ "$jobs" -eq 1 ]]; then
    echo "walking from seed $seed for $minutes minute(s), $steps steps a walk"
    walk_job "$seed"
    exit
fi
echo "walking $jobs jobs from seed $seed for $minutes minute(s), $steps steps a walk"
pids=()
for ((j = 0; j < jobs; j++)); do
    walk_job $((seed + j * 1000000)) >"$build_dir/walk-$j.log" 2>&1 &
    pids+=($!)
done
failed=0
for ((j = 0; j < jobs; j++)); do
    if wait "${pids[$j]}"; then
        grep -h "walks of" "$build_dir/walk-$j.log" || true
    else
        failed=1
        echo "job $j failed; its walk:" >&2
        sed -n '/fails "/,$p' "$build_dir/walk-$j.log" >&2
    fi
done
exit "$failed"
