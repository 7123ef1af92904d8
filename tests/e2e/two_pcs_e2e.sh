#!/usr/bin/env bash
# End-to-end: two working folders stand for two PCs sharing a sync folder, and
# a file copy stands for the sync service. Both programs start on the same
# list; each adds an entry; PC A ends and its file reaches PC B while B still
# runs; B ends, tells what came from the other side, keeps A's file as a dated
# backup and saves both changes through its data file's symbolic link; the
# merged file goes back to A.
# Usage: two_pcs_e2e.sh TOVALUNE DATATOOL
# Exit code 77 (skipped) when xvfb-run, xauth or xdotool is missing.
set -euo pipefail

program=$1
datatool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xdotool -- "$@"

pc_a=$work/pc-a
pc_b=$work/pc-b
pid_a=
pid_b=
trap '[[ -n "$pid_a" ]] && kill "$pid_a" 2> /dev/null; [[ -n "$pid_b" ]] && kill "$pid_b" 2> /dev/null; cleanup_x_session' EXIT

# A later run (start-up flag 1) without a start-up password, two entries.
write_later_run_task_file "$pc_a"
write_data_file "$pc_a/data/data.tvl" 'login,pass,mail,genre' '' \
    'サンプル銀行,yamada,first-pw,www.example.com,,銀行,2024/03/05,' \
    'Mail Box,bob,second-pw,https://mail.example.org/,,,2024/03/05,'
cp -r "$pc_a" "$pc_b" # the sync service's first copy
# PC B's data file lives elsewhere, linked into its working folder.
mkdir -p "$work/b-linked"
mv "$pc_b/data/data.tvl" "$work/b-linked/data.tvl"
ln -s "$work/b-linked/data.tvl" "$pc_b/data/data.tvl"

# Two programs show windows of the same title: each is found by its process.
main_window_of() { # pid
    local id
    id=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$1" --name '^Tovalune EX$' |
        tail -n 1) || true
    [[ -n "$id" ]] || fail "no main window for process $1"
    echo "$id"
}
end_of() { # pid
    ended_within "$1" 10 || fail "process $1 did not end"
}

(cd "$pc_a" && exec "$program") &
pid_a=$!
window_a=$(main_window_of "$pid_a")
(cd "$pc_b" && exec "$program") &
pid_b=$!
window_b=$(main_window_of "$pid_b")

focus "$window_a"
add_entry 'From PC A' alice 'pw-of-a'
focus "$window_a"
# Closing asks whether to save; Enter answers the default Yes.
key ctrl+q
sleep 0.5
key Return
end_of "$pid_a"
pid_a=
cp "$pc_a/data/data.tvl" "$pc_b/data/data.tvl" # the sync service brings A's file

focus "$window_b"
add_entry 'From PC B' bob 'pw-of-b'
focus "$window_b"
key ctrl+q
sleep 0.5
key Return
# The message of what came from PC A; Enter closes it.
sleep 0.8
key Return
end_of "$pid_b"
pid_b=
cp "$pc_b/data/data.tvl" "$pc_a/data/data.tvl" # and B's file back to A

[[ -L "$pc_b/data/data.tvl" ]] || fail "PC B's linked data file was replaced by a regular file"
backup=$pc_b/data/data.tvl.$(date +%Y%m%d).bak
[[ -f "$backup" ]] || fail "PC A's file was not kept as $backup"
merged=$("$datatool" --read "$pc_a/data/data.tvl")
expected_start=$'login,pass,mail,genre\r\n\r\nサンプル銀行,yamada,first-pw,www.example.com,,銀行,2024/03/05,\r\nMail Box,bob,second-pw,https://mail.example.org/,,,2024/03/05,\r\n'
[[ "$merged" == "$expected_start"* ]] || fail "the merged file lost the common entries: $merged"
for title in 'From PC A,alice,pw-of-a,' 'From PC B,bob,pw-of-b,'; do
    grep -qF -- "$title" <<< "$merged" || fail "the merged file lacks '$title': $merged"
done
[[ $(grep -c . <<< "$merged") -eq 6 ]] || fail "the merged file holds other lines: $merged"
from_a=$("$datatool" --read "$backup")
grep -qF 'From PC A,' <<< "$from_a" || fail "the backup is not PC A's file"

echo "PASS: both PCs' changes in the final file, the other side's file kept as a backup"
