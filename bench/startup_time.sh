#!/usr/bin/env bash
# Start-up as the user feels it: the real program is started under Xvfb until
# its main window is visible, with a data file of no entries, of 10,000 and of
# 100,000 entries whose logins, mail addresses and genres are all distinct,
# and, as the floor, a minimal Qt Widgets window of the same size
# (bench_minimal_window, built beside the program). Prints the median of
# several runs of each and the ratios.
# Usage: startup_time.sh TOVALUNE DATATOOL [RUNS]   (RUNS defaults to 7)
# Exit code 77 when xvfb-run, xauth or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")
datatool=$(realpath "$2")
runs=${3:-7}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_session.sh"
run_in_x_session xdotool -- "$@"

minimal=$(realpath "$(dirname "$program")/../bench/bench_minimal_window")
[[ -x "$minimal" ]] || fail "no $minimal: build the benchmarks" >&2

# A later run (start-up flag 1) with no start-up password.
make_folder() { # folder entry-count
    write_later_run_task_file "$1"
    {
        printf 'login,pass,mail,genre\r\n\r\n'
        awk -v n="$2" 'BEGIN {
            for (i = 0; i < n; i++)
                printf "title%06d,login%06d,pw%06d,https://site%06d.example/,user%06d@example.jp,genre%06d,2024/03/05,\r\n", i, i, i, i, i, i
        }'
    } | "$datatool" "$1/data/data.tvl"
}

# Seconds from the start to the main window being visible. xdotool's own
# --sync waits in half-second steps, too coarse here, so the window is polled;
# each poll is a new connection to the X server, which now and then refuses
# the program's own connection under that load. Such a start, which never
# reached the program's code, is tried again.
time_one_start() { # folder program title
    for _ in 1 2 3; do
        rm -rf "$work/run"
        cp -r "$1" "$work/run"
        local start end
        start=$(date +%s.%N)
        (cd "$work/run" && exec "$2" 2> "$work/stderr") &
        app_pid=$!
        until xdotool search --onlyvisible --name "$3" > /dev/null 2>&1; do
            if ! kill -0 "$app_pid" 2> /dev/null; then
                local status=0
                wait "$app_pid" || status=$?
                app_pid=
                if grep -q 'could not connect to display' "$work/stderr"; then
                    continue 2
                fi
                echo "FAIL: the program ended with status $status before its window showed;" \
                    "what it wrote:" >&2
                cat "$work/stderr" >&2
                exit 1
            fi
            sleep 0.01
        done
        end=$(date +%s.%N)
        kill "$app_pid"
        wait "$app_pid" 2> /dev/null || true
        app_pid=
        echo "$end - $start" | bc -l
        return
    done
    fail "the program could not connect to the X server in three tries" >&2
}

median_start() { # folder program title
    local times=()
    local time
    for _ in $(seq 1 "$runs"); do
        time=$(time_one_start "$@") || exit 1
        times+=("$time")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END {
        printf "%.3f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

main='^Tovalune EX$'
make_folder "$work/empty" 0
make_folder "$work/heavy" 10000
make_folder "$work/scale" 100000
# One start of each first, so that none pays for cold caches.
time_one_start "$work/empty" "$minimal" '^minimal window$' > /dev/null
for size in empty heavy scale; do time_one_start "$work/$size" "$program" "$main" > /dev/null; done
floor=$(median_start "$work/empty" "$minimal" '^minimal window$') || exit 1
empty=$(median_start "$work/empty" "$program" "$main") || exit 1
heavy=$(median_start "$work/heavy" "$program" "$main") || exit 1
scale=$(median_start "$work/scale" "$program" "$main") || exit 1
ratio() { echo "$1 / $2" | bc -l; }
echo "start to visible main window, median of $runs runs:"
printf '  minimal Qt Widgets window  %6.3f s\n' "$floor"
printf '  empty data file            %6.3f s  %5.2f x the minimal window\n' "$empty" "$(ratio "$empty" "$floor")"
printf '  10000 entries, distinct    %6.3f s  %5.2f x the empty data file\n' "$heavy" "$(ratio "$heavy" "$empty")"
printf '  100000 entries, distinct   %6.3f s  %5.2f x the empty data file\n' "$scale" "$(ratio "$scale" "$empty")"
