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
mkdir -p "$work/data"
printf '[MainForm]\r\nLeft=10\r\nTop=10\r\nFormStyle=0\r\n\r\n[Kidou1]\r\nCaption=1\r\n\r\n' \
    > "$work/data/task.tvl"
printf 'login,pass,mail,genre\r\n\r\n%s\r\n%s\r\n' \
    'サンプル銀行,yamada,first-パス,www.example.com,,銀行,2024/03/05,' \
    'Mail Box,bob,e2e-secret-42,https://mail.example.org/,,,2024/03/05,' |
    "$datatool" "$work/data/data.tvl"

cd "$work"
"$program" &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tovalune EX$' | head -n 1)
[[ -n "$window" ]] || { echo "FAIL: the main window did not appear"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
# End selects the last title; showing it copies its password.
xdotool key --window "$window" End

expected=e2e-secret-42
got=
for _ in $(seq 1 50); do
    got=$(timeout 5 xclip -o -selection clipboard 2> /dev/null || true)
    [[ "$got" == "$expected" ]] && break
    sleep 0.2
done
if [[ "$got" != "$expected" ]]; then
    echo "FAIL: clipboard holds '$got', expected the shown entry's password"
    exit 1
fi
targets=$(timeout 5 xclip -o -selection clipboard -t TARGETS)
if ! grep -qx 'x-kde-passwordManagerHint' <<< "$targets"; then
    echo "FAIL: the password is not marked for clipboard managers; targets: $targets"
    exit 1
fi

# The password copy command (Ctrl+P) copies the clear text of the Japanese
# entry too.
xdotool key --window "$window" Home
xdotool key --window "$window" ctrl+p
for _ in $(seq 1 50); do
    got=$(timeout 5 xclip -o -selection clipboard 2> /dev/null || true)
    [[ "$got" == "first-パス" ]] && break
    sleep 0.2
done
if [[ "$got" != "first-パス" ]]; then
    echo "FAIL: after Home and Ctrl+P the clipboard holds '$got'"
    exit 1
fi
echo "PASS: the shown and copied passwords reached the X clipboard"
