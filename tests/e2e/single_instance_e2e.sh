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
second_pid=
other=$(mktemp -d)
trap '[[ -n "$second_pid" ]] && kill "$second_pid" 2> /dev/null; rm -rf "$other"; cleanup_x_session' EXIT

# Every file of the data folder with its bytes and mode.
snapshot() { (cd "$1" && find data -type f -print0 | sort -z | xargs -0 sha256sum && ls -la data); }

prepare() { # folder
    write_later_run_task_file "$1"
    write_data_file "$1/data/data.tvl" 'login,pass,mail,genre' '' \
        'Alpha Mail,alpha,alpha-pw-1,,,,2024/03/05,'
}
prepare "$work"
prepare "$other"

start_program
window_of "$app_pid" > /dev/null
sleep 0.5
# The socket a second start asks through is in the user's runtime folder.
[[ "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'tovalune-*' -type s | wc -l)" -eq 1 ]] ||
    fail "no socket in the runtime folder"
before=$(snapshot "$work")

(cd "$work" && exec "$program") &
second_pid=$!
box=$(window_of "$second_pid")
[[ "$(xdotool getwindowname "$box")" == "Tovalune EX" ]] || fail "the second start shows no message box"
focus "$box"
key Return
ended_within "$second_pid" 5 || fail "the second start did not end"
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
quit_saving
[[ "$("$datatool" --read "$work/data/data.tvl")" == *'Alpha Mail,alpha,alpha-pw-1,'* ]] ||
    fail "the first program's save lost the entry"
if compgen -G "$work/data/tovalune.*.lock" > /dev/null; then fail "the lock outlived the program"; fi

echo "PASS: a second start in the folder was refused and changed nothing; the first ran on and saved"
