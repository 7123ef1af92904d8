#!/usr/bin/env bash
# End-to-end: the real program under Xvfb puts the shown entry's password on
# the X clipboard, marked for clipboard managers.
# Usage: clipboard_e2e.sh TOVALUNE DATATOOL
# Exit code 77 (skipped) when xvfb-run, xclip or xdotool is missing.
set -euo pipefail

program=$1
datatool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xclip xdotool -- "$@"

# A later run (start-up flag 1) with no start-up password and two entries.
write_later_run_task_file "$work"
write_data_file "$work/data/data.tvl" 'login,pass,mail,genre' '' \
    'サンプル銀行,yamada,first-パス,www.example.com,,銀行,2024/03/05,' \
    'Mail Box,bob,e2e-secret-42,https://mail.example.org/,,,2024/03/05,'

start_program
window=$(window '^Tovalune EX$')
focus "$window"
sleep 0.2
# End selects the last title; showing it copies its password.
key End
expect_clipboard e2e-secret-42 "after End"
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS)
grep -qx 'x-kde-passwordManagerHint' <<< "$targets" ||
    fail "the password is not marked for clipboard managers; targets: $targets"

# The password copy command (Ctrl+P) copies the clear text of the Japanese
# entry too.
key Home ctrl+p
expect_clipboard 'first-パス' "after Home and Ctrl+P"
echo "PASS: the shown and copied passwords reached the X clipboard"
