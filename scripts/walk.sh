#!/usr/bin/env bash
# Runs the random walk over the program (tests/walk) for as long as asked:
# walks of new seeds one after the other until the time is up, stopping at the
# first that fails with its seed and its shortest failing walk.
#   --minutes N  how long (required)
#   --seed S     the first seed (default: the time, so each run walks anew)
#   --steps K    steps per walk (default 400)
#   --all        make every move, also those left out while their fault is open
# It builds the test in the Release build folder first (scripts/build_paths.sh).
set -euo pipefail
repo=$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/build_paths.sh"
minutes=""
seed=$(date +%s)
steps=400
all=0
usage() {
    echo "usage: scripts/walk.sh --minutes N [--seed S] [--steps K] [--all]" >&2
    exit 2
}
while [[ $# -gt 0 ]]; do
    case "$1" in
    --minutes) minutes=${2:-}; shift 2 || usage ;;
    --seed) seed=${2:-}; shift 2 || usage ;;
    --steps) steps=${2:-}; shift 2 || usage ;;
    --all) all=1; shift ;;
    *) usage ;;
    esac
done
[[ "$minutes" =~ ^[0-9]+$ && "$minutes" -gt 0 && "$seed" =~ ^[0-9]+$ && "$steps" =~ ^[0-9]+$ ]] ||
    usage

cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build_dir" --target test_walk --parallel "$(nproc)"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
echo "walking from seed $seed for $minutes minute(s), $steps steps a walk"
# QtTest stops a test function after 5 minutes unless told otherwise: the
# walking goes on for the minutes asked, then one walk and its shrinking.
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
    QTEST_FUNCTION_TIMEOUT="$(((minutes + 30) * 60000))" \
    WALK_MINUTES="$minutes" WALK_FIRST_SEED="$seed" WALK_STEPS="$steps" WALK_ALL="$all" \
    "$build_dir/tests/test_walk" walksForAsLongAsAsked -maxwarnings 0
