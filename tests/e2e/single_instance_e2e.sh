#!/usr/bin/env bash
# End-to-end: one program per working folder, with two real processes under
# Xvfb. While the first runs, a second start in the same folder shows its
# message, ends without touching the folder, and leaves the first running; the
# first then saves as usual. A start in another folder is not refused.
# Usage: single_instance_e2e.sh TOVALUNE DATATOOL
# Exit code 77 (skipped) when xvfb-run, xauth or xdotool is missing.
set -euo pipefail

program=$1
datatool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xdotool -- "$@"
fail() { echo "FAIL: $*"; exit 1; }
second_pid=
other=$(mktemp -d)
trap '[[ -n "$second_pid" ]] && kill "$second_pid" 2> /dev/null; rm -rf "$other"; cleanup_x_session' EXIT

key() { xdotool key --delay 60 "$@"; sleep 0.2; }
# The first visible window of process `pid`, waiting for it.
window_of() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --pid "$1" | head -n 1) || true
    [[ -n "$id" ]] || fail "process $1 shows no window"
    echo "$id"
}
ended_within() { # pid tenths
    for _ in $(seq 1 "$2"); do
        kill -0 "$1" 2> /dev/null || return 0
        sleep 0.1
    done
    return 1
}
# Every file of the data folder with its bytes and mode.
snapshot() { (cd "$1" && find data -type f -print0 | sort -z | xargs -0 sha256sum && ls -la data); }

prepare() { # folder
    mkdir -p "$1/data"
    printf '[MainForm]\r\nLeft=10\r\nTop=10\r\nFormStyle=0\r\n\r\n[Kidou1]\r\nCaption=1\r\n\r\n' \
        > "$1/data/task.tvl"
    printf 'login,pass,mail,genre\r\n\r\nAlpha Mail,alpha,alpha-pw-1,,,,2024/03/05,\r\n' |
        "$datatool" "$1/data/data.tvl"
}
prepare "$work"
prepare "$other"

(cd "$work" && exec "$program") &
app_pid=$!
first=$(window_of "$app_pid")
sleep 0.5
# The socket a second start asks through is in the user's runtime folder.
[[ "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'tovalune-*' -type s | wc -l)" -eq 1 ]] ||
    fail "no socket in the runtime folder"
before=$(snapshot "$work")

(cd "$work" && exec "$program") &
second_pid=$!
box=$(window_of "$second_pid")
[[ "$(xdotool getwindowname "$box")" == "Tovalune EX" ]] || fail "the second start shows no message box"
xdotool windowfocus --sync "$box"
key Return
ended_within "$second_pid" 50 || fail "the second start did not end"
wait "$second_pid" || fail "the second start ended with an error"
second_pid=
kill -0 "$app_pid" 2> /dev/null || fail "the first program ended"
[[ "$(snapshot "$work")" == "$before" ]] || fail "the second start changed the data folder"

# Another folder is another claim.
(cd "$other" && exec "$program") &
second_pid=$!
window_of "$second_pid" > /dev/null
[[ "$(xdotool search --onlyvisible --pid "$second_pid" --name '^Tovalune EX$' | wc -l)" -ge 1 ]]
kill "$second_pid"
wait "$second_pid" 2> /dev/null || true
second_pid=

# The first goes on and ends with its usual save.
xdotool windowfocus --sync "$first"
sleep 0.3
key ctrl+q
sleep 0.5
key Return
ended_within "$app_pid" 100 || fail "the first program did not end"
wait "$app_pid" || true
app_pid=
[[ "$("$datatool" --read "$work/data/data.tvl")" == *'Alpha Mail,alpha,alpha-pw-1,'* ]] ||
    fail "the first program's save lost the entry"
if compgen -G "$work/data/tovalune.*.lock" > /dev/null; then fail "the lock outlived the program"; fi

echo "PASS: a second start in the folder was refused and changed nothing; the first ran on and saved"
