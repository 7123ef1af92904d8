#!/usr/bin/env bash
# End-to-end: the real program under Xvfb opens the password health report by
# its shortcut (Ctrl+Alt+H) over a list with weak, reused and old passwords,
# and Enter on the report's first row shows that entry in the main window.
# A screenshot of the report goes to SCREENSHOT.
# Usage: health_report_e2e.sh TOVALUNE DATATOOL SCREENSHOT
# Exit code 77 (skipped) when xvfb-run, xauth, xdotool, xclip or import is missing.
set -euo pipefail

program=$1
datatool=$2
screenshot=$3
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xdotool xclip import identify -- "$@"
# Rest longer after keys: the report builds its rows as it opens.
key_pause=0.3

# A later run: two entries share a password (one Japanese title, one ASCII),
# one password is a dictionary word, one was last changed long ago, one date
# is not yyyy/mm/dd; the last entry is fine. Dates are relative to today, so
# the report looks the same whenever it runs.
today=$(date +%Y/%m/%d)
recent=$(date -d '-10 days' +%Y/%m/%d)
long_ago=$(date -d '-800 days' +%Y/%m/%d)
write_later_run_task_file "$work" 40 30
write_data_file "$work/data/data.tvl" ',,,' '' \
    "サンプル銀行,yamada-t,Kx7#pQ2m,https://bank.example.jp/,,銀行,$recent,$today" \
    "Example Shop,taro,Kx7#pQ2m,https://shop.example.com/,,買い物,$recent," \
    "メールサービス,taro.yamada,password,https://mail.example.com/,,メール,$recent," \
    "オンライン書店,yamada,b00k&Read-42,https://books.example.net/,,買い物,$long_ago,$long_ago" \
    "市役所 電子申請,3141592,Civ1c-2024!x,https://e-shinsei.example.lg.jp/,,役所,2024/6/1," \
    "Example Forum,tyamada,F0rum!pw#77,https://forum.example.org/,,趣味,$recent,$today"

start_program
main=$(window '^Tovalune EX$')
sleep 0.5
focus "$main"
key ctrl+alt+h
report=$(window '^パスワード診断$')
focus "$report"
xdotool windowraise "$report"
sleep 0.8
mkdir -p "$(dirname "$screenshot")"
import -window "$report" "$screenshot"
size=$(identify -format '%wx%h' "$screenshot")
echo "screenshot $screenshot: $size"
[[ "$size" != 1x1 ]] || fail "the screenshot is empty"

# The first row (the reused group's first entry, サンプル銀行) is selected;
# Enter shows it in the main window, whose copy-on-show puts its
# password on the clipboard, while the report itself shows no password.
key Return
expect_clipboard 'Kx7#pQ2m' "after Enter in the report"
echo "PASS"
