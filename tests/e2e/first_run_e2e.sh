#!/usr/bin/env bash
# End-to-end: a first run of the real program under Xvfb in a fresh folder.
# The first-run window sets a start-up password; two entries are added through
# the editor; the password copy reaches the X clipboard; the program closes with
# saving. The second run asks for the password, and the search finds the entry
# whose password is copied again. Every window's title, as the window manager
# shows it, is its caption alone.
# Usage: first_run_e2e.sh TOVALUNE
# Exit code 77 (skipped) when xvfb-run, xauth, xclip, xdotool or xprop is missing.
set -euo pipefail

program=$1
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xclip xdotool xprop -- "$@"
fail() { echo "FAIL: $*"; exit 1; }

start_program() {
    (cd "$work" && exec "$program") &
    app_pid=$!
}
# The id of the visible window whose title matches, waiting for it.
window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -n 1) || true
    [[ -n "$id" ]] || fail "no window '$1'"
    echo "$id"
}
# The title a window manager shows (_NET_WM_NAME) must be the caption alone.
expect_title() { # window caption
    local shown
    shown=$(xprop -id "$1" _NET_WM_NAME)
    [[ "$shown" == "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ]] ||
        fail "the window '$2' is shown as: $shown"
}
# Keys go through the X server to the focused window, as a user's would.
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }
type_text() { xdotool type --delay 30 "$1"; }
key() { xdotool key --delay 60 "$@"; sleep 0.2; }
expect_clipboard() {
    local got=
    for _ in $(seq 1 50); do
        got=$(timeout 5 xclip -o -selection clipboard 2> /dev/null || true)
        [[ "$got" == "$1" ]] && return 0
        sleep 0.2
    done
    fail "$2: the clipboard holds '$got', expected '$1'"
}
wait_for_exit() {
    for _ in $(seq 1 100); do
        kill -0 "$app_pid" 2> /dev/null || { wait "$app_pid" || true; app_pid=; return 0; }
        sleep 0.1
    done
    fail "the program did not end"
}
add_entry() { # title login password
    key ctrl+a
    local editor
    editor=$(window '^登録フォーム（新規）$')
    expect_title "$editor" '登録フォーム（新規）'
    focus "$editor"
    # Title, Login, Password, then Enter through URL, Mail and Genre confirms.
    type_text "$1"; key Return
    type_text "$2"; key Return
    type_text "$3"; key Return
    key Return Return Return
    sleep 0.5
    [[ -z "$(xdotool search --onlyvisible --name '^登録フォーム' 2> /dev/null)" ]] ||
        fail "the editor stayed open after adding '$1'"
}

# First run: no task file, no data file.
start_program
first=$(window '^起動時パスワード設定$')
expect_title "$first" '起動時パスワード設定'
focus "$first"
type_text 'Open-Sesame 1'; key Return
type_text 'Open-Sesame 1'; key Return
# Enter in the confirmation field moved the focus to OK; Enter presses it.
key Return
sleep 0.5
[[ -z "$(xdotool search --onlyvisible --name '^起動時パスワード設定$' 2> /dev/null)" ]] ||
    fail "the first-run window is still open"

main=$(window '^Tovalune EX$')
expect_title "$main" 'Tovalune EX'
focus "$main"
add_entry 'Alpha Mail' alpha 'alpha-pw-1'
focus "$main"
add_entry 'Example Bank' yamada 'bank-pw-2'
focus "$main"
# End shows the last entry; Ctrl+P copies its password.
key End ctrl+p
expect_clipboard 'bank-pw-2' "after adding"

# Closing asks whether to save; Enter answers the default Yes.
key ctrl+q
sleep 0.5
key Return
wait_for_exit
[[ -s "$work/data/data.tvl" && -s "$work/data/task.tvl" ]] || fail "nothing was saved"
if grep -q 'bank-pw-2' "$work/data/data.tvl"; then fail "the password is stored in clear"; fi

# Second run: the login window asks for the start-up password.
start_program
login=$(window '^ログインパスワード$')
expect_title "$login" 'ログインパスワード'
focus "$login"
type_text 'wrong'; key Return
sleep 0.3
[[ -n "$(xdotool search --onlyvisible --name '^ログインパスワード$' 2> /dev/null)" ]] ||
    fail "a wrong password opened the list"
type_text 'Open-Sesame 1'; key Return
sleep 0.5
[[ -z "$(xdotool search --onlyvisible --name '^ログインパスワード$' 2> /dev/null)" ]] ||
    fail "the login window is still open after the right password"

main=$(window '^Tovalune EX$')
focus "$main"
key Home ctrl+p
expect_clipboard 'alpha-pw-1' "first entry after the restart"
# Search for a part of the second title; the found entry is shown.
key ctrl+f
search=$(window '^リスト内を検索します。$')
expect_title "$search" 'リスト内を検索します。'
focus "$search"
type_text 'bank'; key Return
sleep 0.5
focus "$main"
key ctrl+p
expect_clipboard 'bank-pw-2' "entry found by the search"

echo "PASS: first run, entries added, saved, logged in again and found; titles as captioned"
