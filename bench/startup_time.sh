#!/usr/bin/env bash
# Start-up as the user feels it: the real program is started under Xvfb until
# its main window is visible, once with a data file of 100,000 entries whose
# logins, mail addresses and genres are all distinct and once with a data file
# of no entries. Prints the median of several runs of each and their ratio.
# Usage: startup_time.sh TOVALUNE DATATOOL [RUNS]   (RUNS defaults to 7)
# Exit code 77 when xvfb-run, xauth or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")
datatool=$(realpath "$2")
runs=${3:-7}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_session.sh"
run_in_x_session xdotool -- "$@"

entries=100000
title='^Tovalune EX$'

# A later run (start-up flag 1) with no start-up password.
make_folder() { # folder entry-count
    mkdir -p "$1/data"
    printf '[MainForm]\r\nLeft=10\r\nTop=10\r\nFormStyle=0\r\n\r\n[Kidou1]\r\nCaption=1\r\n\r\n' \
        > "$1/data/task.tvl"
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
time_one_start() { # folder
    for _ in 1 2 3; do
        rm -rf "$work/run"
        cp -r "$1" "$work/run"
        local start end
        start=$(date +%s.%N)
        (cd "$work/run" && exec "$program" 2> "$work/stderr") &
        app_pid=$!
        until xdotool search --onlyvisible --name "$title" > /dev/null 2>&1; do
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
    echo "FAIL: the program could not connect to the X server in three tries" >&2
    exit 1
}

median_start() { # folder
    local times=()
    local time
    for _ in $(seq 1 "$runs"); do
        time=$(time_one_start "$1") || exit 1
        times+=("$time")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END {
        printf "%.3f\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

make_folder "$work/empty" 0
make_folder "$work/full" "$entries"
# One start of each first, so that neither pays for cold caches.
time_one_start "$work/empty" > /dev/null
time_one_start "$work/full" > /dev/null
empty=$(median_start "$work/empty") || exit 1
full=$(median_start "$work/full") || exit 1
echo "start to visible main window, median of $runs runs:"
printf '  empty data file            %6.3f s\n' "$empty"
printf '  %d entries, distinct   %6.3f s\n' "$entries" "$full"
printf '  ratio                      %6.2f x\n' "$(echo "$full / $empty" | bc -l)"
