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

# The title a window manager shows (_NET_WM_NAME) must be the caption alone.
expect_title() { # window caption
    local shown
    shown=$(xprop -id "$1" _NET_WM_NAME)
    [[ "$shown" == "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ]] ||
        fail "the window '$2' is shown as: $shown"
}
add_entry_in_captioned_editor() { # title login password
    open_editor
    expect_title "$editor" '登録フォーム（新規）'
    type_entry "$@"
    gone '^登録フォーム' || fail "the editor stayed open after adding '$1'"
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
gone '^起動時パスワード設定$' || fail "the first-run window is still open"

main=$(window '^Tovalune EX$')
expect_title "$main" 'Tovalune EX'
focus "$main"
add_entry_in_captioned_editor 'Alpha Mail' alpha 'alpha-pw-1'
focus "$main"
add_entry_in_captioned_editor 'Example Bank' yamada 'bank-pw-2'
focus "$main"
# End shows the last entry; Ctrl+P copies its password.
key End ctrl+p
expect_clipboard 'bank-pw-2' "after adding"

quit_saving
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
gone '^ログインパスワード$' || fail "the login window is still open after the right password"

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
