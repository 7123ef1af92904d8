#!/usr/bin/env bash
# Takes a screenshot of every window of the real program under Xvfb and writes
# them to docs/screenshots/. Each window is opened as a user would, by its
# menu shortcut, in a fresh copy of a prepared working folder.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (needs xvfb-run, xauth, xdotool, imagemagick)
set -euo pipefail
repo=$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ -z "${1:-}" ]] || BUILD_DIR=$(cd "$1" && pwd)
source "$repo/scripts/build_paths.sh"
build=$build_dir
datatool=$build/tests/tovalune_datatool
out=$repo/docs/screenshots

[[ -x "$program" && -x "$datatool" ]] || { echo "build the program first: $build" >&2; exit 1; }
source "$repo/tests/e2e/x_session.sh"
run_in_x_session xdotool import convert -- "$build"
mkdir -p "$out"

# A later run with a few entries; `login` has a start-up password too.
make_folder() { # folder start-up-password
    mkdir -p "$1/data"
    printf '[MainForm]\r\nLeft=40\r\nTop=30\r\nFormStyle=0\r\n\r\n[Kidou1]\r\nCaption=1\r\n\r\n' \
        > "$1/data/task.tvl"
    printf 'yamada,,taro@example.jp,ショッピング\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' "$2" \
        'サンプル銀行,yamada-t,Kx7#pQ2m,https://bank.example.jp/login,taro@example.jp,銀行,2024/03/05,2024/06/11' \
        'メールサービス,taro.yamada,m41l-Secret,https://mail.example.com/,taro@example.jp,メール,2024/03/05,2024/03/05' \
        'オンライン書店,yamada,b00k&Read,https://books.example.net/,taro@example.jp,ショッピング,2024/04/20,2024/05/02' \
        'Example Forum,tyamada,F0rum!pw,https://forum.example.org/,,趣味,2024/05/18,2024/05/18' \
        '市役所 電子申請,3141592,Civ1c-2024,https://e-shinsei.example.lg.jp/,taro@example.jp,役所,2024/06/01,2024/06/01' |
        "$datatool" "$1/data/data.tvl"
}
make_folder "$work/later" ''
make_folder "$work/login" 'secret'

# For the password health report: a reused, a weak, an old password and a date
# that is not yyyy/mm/dd, with dates relative to today.
mkdir -p "$work/health/data"
cp "$work/later/data/task.tvl" "$work/health/data/"
recent=$(date -d '-10 days' +%Y/%m/%d)
long_ago=$(date -d '-800 days' +%Y/%m/%d)
printf ',,,\r\n\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
    "サンプル銀行,yamada-t,Kx7#pQ2m,https://bank.example.jp/,,銀行,$recent," \
    "Example Shop,taro,Kx7#pQ2m,https://shop.example.com/,,買い物,$recent," \
    "メールサービス,taro.yamada,password,https://mail.example.com/,,メール,$recent," \
    "オンライン書店,yamada,b00k&Read-42,https://books.example.net/,,買い物,$long_ago,$long_ago" \
    "市役所 電子申請,3141592,Civ1c-2024!x,https://e-shinsei.example.lg.jp/,,役所,2024/6/1," \
    "Example Forum,tyamada,F0rum!pw#77,https://forum.example.org/,,趣味,$recent," |
    "$datatool" "$work/health/data/data.tvl"

run=0
start() { # template folder (empty for a first run)
    run=$((run + 1))
    local folder=$work/run$run
    mkdir -p "$folder"
    [[ -z "$1" ]] || cp -r "$work/$1/." "$folder"
    cd "$folder"
    "$program" &
    app_pid=$!
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tovalune EX$' | head -n 1)
    [[ -n "$main" ]] || { echo "the main window did not appear" >&2; exit 1; }
    sleep 0.8
}
stop() {
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
    app_pid=
}
window() { # title pattern
    local id
    id=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | tail -n 1)
    [[ -n "$id" ]] || { echo "no window '$1'" >&2; exit 1; }
    echo "$id"
}
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }
shoot() { # file window-id
    # With no window manager the last window mapped is on top: raise the one
    # to capture over the main window.
    xdotool windowraise "$2"
    sleep 0.8
    import -window "$2" "$out/$1.png"
    echo "$1.png: $(identify -format '%wx%h' "$out/$1.png")"
}
open_from_main() { # shortcut
    focus "$main"
    xdotool key "$1"
}

# First run: the first-run window over the disabled main window.
start ''
shoot first-run "$(window '^起動時パスワード設定$')"
stop

# Later run with a start-up password: the login window, then the main window
# with the first entry shown.
start login
login=$(window '^ログインパスワード$')
shoot login "$login"
focus "$login"
xdotool type secret
xdotool key Return
sleep 0.5
focus "$main"
xdotool key Home
shoot main "$main"
stop

start later
open_from_main ctrl+a
shoot editor "$(window '^登録フォーム')"
stop

start later
open_from_main ctrl+t
shoot batch-list "$(window '^一括リスト$')"
stop

start later
open_from_main ctrl+i
shoot input-defaults "$(window '^新規作成時初期値設定$')"
stop

start later
open_from_main ctrl+o
options=$(window '^オプション$')
shoot options "$options"
# The button that opens the password change window.
xdotool mousemove --window "$options" 140 41 click 1
shoot password-change "$(window '^起動時パスワード変更$')"
stop

start later
open_from_main ctrl+alt+i
shoot import "$(window '^前バージョンからの引き続き$')"
stop

start health
open_from_main ctrl+alt+h
shoot health-report "$(window '^パスワード診断$')"
stop

start later
open_from_main ctrl+alt+a
shoot about "$(window '^このソフトについて$')"
stop
