#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds (default 10) over its
# seed corpus in fuzz/corpus/<target>, two at a time. Everything a run makes
# stays under the build folder, never in the repository: new inputs the fuzzer
# finds go to a scratch corpus there, and a crash, hang, leak or broken property
# leaves its input in $FUZZ_OUT/<target>/ and fails the run.
#   FUZZ_BUILD_DIR  build folder configured with -DTOVALUNE_BUILD_FUZZ=ON (default build-fuzz)
#   FUZZ_OUT        where scratch corpora, logs and findings go (default $FUZZ_BUILD_DIR/fuzz-out)
#   FUZZ_JOBS       targets run at once (default 2)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-10}
build_dir=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
out=${FUZZ_OUT:-$build_dir/fuzz-out}
jobs=${FUZZ_JOBS:-2}

run_one() {
    local target=$1 binary=$build_dir/fuzz/$1
    mkdir -p "$out/$target/corpus"
    # Findings of an earlier run would read as this run's.
    rm -f "$out/$target"/crash-* "$out/$target"/leak-* "$out/$target"/timeout-* "$out/$target"/oom-*
    if nice -n 10 "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/$target/" \
        "$out/$target/corpus" "$repo/fuzz/corpus/$target" >"$out/$target/log" 2>&1; then
        echo "$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target/log" |
            grep -o '[0-9]*$') executions in ${seconds} s, no finding"
    else
        echo "$target: FAILED, see $out/$target/log"
        grep -E 'property failed|ERROR|SUMMARY' "$out/$target/log" | head -5
        return 1
    fi
}

targets=()
for source in "$repo"/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

status=0
running=0
pids=()
for target in "${targets[@]}"; do
    run_one "$target" &
    pids+=($!)
    if (( ++running >= jobs )); then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
        (( running-- ))
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
echo "fuzz output: $out"
exit $status
