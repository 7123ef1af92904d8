#!/usr/bin/env bash
# End-to-end: Japanese typed through a real input method (fcitx5 with Mozc)
# into every text field of the entry editor, the input defaults window and the
# batch list's cells, converted and committed, and what the saved data file
# (or the option file) then holds; compositions still open when a command
# runs; password, symbol-set and number fields, and the batch list without
# 編集, that keep the input method off.
# Usage: ime_e2e.sh TOVALUNE DATATOOL [CASE...]
# Exit code 77 (skipped) when fcitx5, Mozc, openbox, Xvfb or xdotool is missing.
#
# Mozc's server will not run as root, so a root caller (CI) creates an ordinary
# user and runs the session as that user, with copies of the program and the
# tool in a folder it can read. Inside: Xvfb, a private D-Bus session, fcitx5
# with Mozc (Ctrl+Space switches it on), openbox, and the program with
# QT_IM_MODULE=fcitx.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
# The helpers come along into the session's copy of this script.
helpers=("$(dirname "$script")/x_session.sh" "$(dirname "$script")/script_support.sh")
source "${helpers[0]}"

if [[ -z "${TOVALUNE_IME_STAGE:-}" ]]; then
    # scripts/install-deps.sh test installs them.
    require_tools Xvfb xdotool xwininfo xdpyinfo fcitx5 fcitx5-remote openbox dbus-run-session \
        dbus-send
    [[ -x /usr/lib/mozc/mozc_server ]] || skip "Mozc (fcitx5-mozc) is missing"
    compgen -G '/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so' \
        > /dev/null || skip "fcitx5's Qt 6 module (fcitx5-frontend-qt6) is missing"
    program=$(readlink -f "$1")
    datatool=$(readlink -f "$2")
    shift 2
    top=$(mktemp -d)
    # The session's last writes into its HOME may still land while it ends.
    trap 'rm -rf "$top" 2> /dev/null || { sleep 1; rm -rf "$top"; }' EXIT
    chmod 755 "$top"
    mkdir "$top/bin" "$top/home"
    cp "$program" "$top/bin/tovalune"
    cp "$datatool" "$top/bin/datatool"
    cp "$script" "${helpers[@]}" "$top/bin/"
    chmod -R a+rX "$top/bin"
    environment=(TOVALUNE_IME_STAGE=x LANG=C.UTF-8 HOME="$top/home" PATH=/usr/bin:/bin:/usr/sbin:/sbin
                 TOVALUNE_IME_TOP="$top")
    if [[ $(id -u) -eq 0 ]]; then
        command -v runuser > /dev/null && command -v useradd > /dev/null ||
            skip "runuser or useradd is missing"
        user=tovalune-ime
        id -u "$user" > /dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
        chown "$user:" "$top/home"
        chmod 700 "$top/home"
        set +e
        runuser -u "$user" -- env -i "${environment[@]}" bash "$top/bin/ime_e2e.sh" \
            "$top/bin/tovalune" "$top/bin/datatool" "$@"
        status=$?
        set -e
        exit $status
    fi
    set +e
    env -i "${environment[@]}" bash "$top/bin/ime_e2e.sh" "$top/bin/tovalune" "$top/bin/datatool" "$@"
    status=$?
    set -e
    exit $status
fi

program=$1
datatool=$2
shift 2

if [[ "$TOVALUNE_IME_STAGE" == x ]]; then
    # A display of our own.
    display=
    for number in $(seq 91 140); do
        [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] && continue
        display=$number
        break
    done
    [[ -n "$display" ]] || fail "no free X display"
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2> /dev/null || true' EXIT
    export DISPLAY=":$display"
    for _ in $(seq 1 100); do
        xdpyinfo > /dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo > /dev/null 2>&1 || fail "Xvfb did not start"
    runtime_dir=$(mktemp -d)
    chmod 700 "$runtime_dir"
    set +e
    XDG_RUNTIME_DIR=$runtime_dir TOVALUNE_IME_STAGE=bus \
        dbus-run-session -- bash "$script" "$program" "$datatool" "$@"
    status=$?
    set -e
    rm -rf "$runtime_dir"
    exit $status
fi

# Inside the private session bus: fcitx5 with Mozc and Ctrl+Space to switch it on.
mkdir -p "$HOME/.config/fcitx5"
cat > "$HOME/.config/fcitx5/profile" << 'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
cat > "$HOME/.config/fcitx5/config" << 'EOF'
[Hotkey/TriggerKeys]
0=Control+space

[Behavior]
ShareInputState=All
EOF
unset QT_QPA_PLATFORM
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
log=$HOME/session.log
fcitx5 --disable=wayland > "$log" 2>&1 &
fcitx_pid=$!
openbox --sm-disable > /dev/null 2>&1 &
openbox_pid=$!
app_pid=
work=
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2> /dev/null
    kill "$openbox_pid" "$fcitx_pid" 2> /dev/null
    [[ -n "$work" ]] && rm -rf "$work"
    true
}
trap cleanup EXIT
# Asked before it owns its name, fcitx5-remote would have the bus start a second one.
fcitx_on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2> /dev/null | grep -q true
}
for _ in $(seq 1 100); do
    fcitx_on_bus && break
    sleep 0.1
done
fcitx_on_bus || fail "fcitx5 did not start: $(cat "$log")"
sleep 2 # Mozc's server

# --- Driving the program ---------------------------------------------------

# Slower than the other scripts: each key goes through Mozc's server.
key_delay=80
key_pause=0.3
type_delay=60
type_pause=0.3
focus_pause=0.4
# Typing through Mozc: slow enough for each key to reach the server.
type_romaji() { xdotool type --delay 150 "$1"; sleep 0.6; }
convert() { key space; sleep 0.5; }
commit() { key Return; }
ime_state() { fcitx5-remote 2> /dev/null || echo 0; }
# Switches Mozc on (one state for all windows), from a field that takes it.
ime_on() {
    [[ "$(ime_state)" == 2 ]] || key ctrl+space
    for _ in $(seq 1 20); do
        [[ "$(ime_state)" == 2 ]] && { sleep 0.3; return 0; }
        sleep 0.1
    done
    fail "$case_name: the input method did not switch on (state $(ime_state))"
}
ime_off() {
    [[ "$(ime_state)" == 2 ]] && key ctrl+space
    true
}
# Client-area origin of a window (openbox's frame makes xdotool's geometry off).
origin() { # window
    local info
    [[ -n "$1" ]] || fail "$case_name: no window to measure"
    info=$(xwininfo -id "$1")
    echo "$(awk '/Absolute upper-left X/ {print $4}' <<< "$info") $(awk '/Absolute upper-left Y/ {print $4}' <<< "$info")"
}
click() { # window x y (in the window's client area)
    local x y
    read -r x y <<< "$(origin "$1")"
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
    sleep 0.5
}

# A later run with no start-up password; the data file holds `entries`
# (lines of the data text after the start-up password line).
start_with_entries() { # entries...
    work=$(mktemp -d)
    write_later_run_task_file "$work"
    write_data_file "$work/data/data.tvl" ',,,' '' "$@"
    start_program > "$work/program.log" 2>&1
    main=$(window '^Tovalune EX$')
    focus "$main"
}
# Quits through the menu command and its question; the data file is then final.
quit_program() {
    quit_saving
    saved=$("$datatool" --read "$work/data/data.tvl" | tr -d '\r')
}
# The date the program gives new entries, as of this case's start (run_case).
today=
# The saved entries (data text lines after the defaults and start-up password).
saved_entries() { sed -n '3,$p' <<< "$saved"; }
# Compares with `expected`, in which $today stands for the case's start date;
# a case that ran over midnight may hold the next day's date instead.
expect_entries() { # expected lines (joined by newlines)
    local got now
    got=$(saved_entries)
    now=$(date +%Y/%m/%d)
    [[ "$got" == "$1" || "$got" == "${1//$today/$now}" ]] || fail "$case_name: the data file holds
$got
expected
$1"
}
finish_case() {
    rm -rf "$work"
    work=
    echo "ok: $case_name"
}

# --- The cases -------------------------------------------------------------

editor_open_new() {
    focus "$main"
    open_editor
}
# The editor's fields in its client area: Title, Login, Password, URL, Mail, Genre.
editor_field_y=(70 120 170 220 270 320)
editor_click_field() { click "$editor" 100 "${editor_field_y[$1]}"; }
editor_click_confirm() { click "$editor" 54 18; }   # 決定 (new mode)
editor_click_continue() { click "$editor" 109 18; } # 連続登録

# Every text field of the editor takes converted Japanese, committed with
# Return; the entry stored holds it.
case_editor_fields() {
    start_with_entries
    editor_open_new
    ime_on
    # field romaji conversion
    local table=(
        "0 nihon 日本"
        "1 toukyou 東京"
        "3 kaisha 会社"
        "4 yuubin 郵便"
        "5 ginkou 銀行"
    )
    local row field romaji
    for row in "${table[@]}"; do
        read -r field romaji _ <<< "$row"
        editor_click_field "$field"
        type_romaji "$romaji"
        convert
        commit
    done
    ime_off
    editor_click_field 2
    type_text 'pw-1'
    editor_click_confirm
    gone '^登録フォーム' || fail "$case_name: the editor stayed open"
    quit_program
    expect_entries "日本,東京,pw-1,会社,郵便,銀行,$today,"
    finish_case
}

# A composition still open when 決定 is clicked is committed first.
case_editor_confirm_commits() {
    start_with_entries
    editor_open_new
    ime_on
    type_romaji nihon; convert; commit
    ime_off
    editor_click_field 2
    type_text pw1
    editor_click_field 1
    ime_on
    type_romaji toukyou
    editor_click_confirm
    gone '^登録フォーム' || fail "$case_name: the editor stayed open"
    quit_program
    expect_entries "日本,とうきょう,pw1,,,,$today,"
    finish_case
}

# A composition left open when 連続登録 is clicked goes into the entry too;
# in change mode, 決定 takes a converted but uncommitted genre.
case_editor_continue_and_change() {
    start_with_entries "銀行,yamada,pw-a,,,仕事,2024/03/05,"
    editor_open_new
    ime_on
    type_romaji nihon; convert; commit
    ime_off
    editor_click_field 2
    type_text pw2
    editor_click_field 5
    ime_on
    type_romaji shigoto; convert
    editor_click_continue
    [[ -n "$(xdotool search --onlyvisible --name '^登録フォーム（新規）$')" ]] ||
        fail "$case_name: 連続登録 closed the editor"
    key Escape
    gone '^登録フォーム' || fail "$case_name: the editor stayed open"
    focus "$main"
    key Home
    key ctrl+r
    editor=$(window '^登録フォーム（変更）$')
    focus "$editor"
    editor_click_field 5
    key End
    key ctrl+a
    type_romaji kouza; convert
    click "$editor" 112 18 # 決定 (change mode)
    gone '^登録フォーム' || fail "$case_name: the changing editor stayed open"
    quit_program
    expect_entries "銀行,yamada,pw-a,,,講座,2024/03/05,$today
日本,,pw2,,,仕事,$today,"
    finish_case
}

# The editor's password field keeps the input method off: romaji stays romaji.
case_editor_password_typed_as_is() {
    start_with_entries
    editor_open_new
    ime_on
    type_romaji nihon; convert; commit
    editor_click_field 2
    type_text abc123
    editor_click_confirm
    gone '^登録フォーム' || fail "$case_name: the editor stayed open"
    quit_program
    expect_entries "日本,,abc123,,,,$today,"
    finish_case
}

# Every field of the input defaults window takes converted Japanese (the
# password as typed); 決定 commits the composition left in the genre first.
# A new entry then starts from them.
case_defaults_fields() {
    start_with_entries
    focus "$main"
    key ctrl+i
    local defaults
    defaults=$(window '^新規作成時初期値設定$')
    focus "$defaults"
    click "$defaults" 100 71
    ime_on
    type_romaji toukyou; convert; commit
    click "$defaults" 100 123
    type_text abc123
    click "$defaults" 100 175
    type_romaji yuubin; convert; commit
    click "$defaults" 100 227
    type_romaji shigoto; convert
    click "$defaults" 27 18 # 決定
    gone '^新規作成時初期値設定$' || fail "$case_name: the window stayed open"
    editor_open_new
    ime_off
    type_text Shop
    editor_click_confirm
    gone '^登録フォーム' || fail "$case_name: the editor stayed open"
    quit_program
    [[ "$(sed -n 1p <<< "$saved")" == '東京,abc123,郵便,仕事' ]] ||
        fail "$case_name: the defaults line is '$(sed -n 1p <<< "$saved")'"
    expect_entries "Shop,東京,abc123,,郵便,仕事,$today,"
    finish_case
}

# The options' symbol set and number fields keep the input method off.
case_options_typed_as_is() {
    start_with_entries
    focus "$main"
    key ctrl+f
    ime_on
    key Escape
    focus "$main"
    key ctrl+o
    local options
    options=$(window '^オプション$')
    focus "$options"
    click "$options" 450 272 # the symbol set
    key ctrl+a
    type_text '!'
    click "$options" 470 243 # the password length
    key ctrl+a
    type_text 12
    click "$options" 297 347 # 決定
    gone '^オプション$' || fail "$case_name: the options stayed open"
    quit_program
    local file
    file=$(tr -d '\r' < "$work/data/option.tvl")
    grep -A1 -x '\[Edit2\]' <<< "$file" | grep -qx 'Text=!' ||
        fail "$case_name: the symbol set saved: $(grep -A1 -x '\[Edit2\]' <<< "$file")"
    grep -A1 -x '\[UpDown1\]' <<< "$file" | grep -qx 'Position=12' ||
        fail "$case_name: the length saved: $(grep -A1 -x '\[UpDown1\]' <<< "$file")"
    finish_case
}

# The batch list's cells in the fixture's layout.
batch_open() {
    focus "$main"
    key ctrl+t
    batch=$(window '^一括リスト$')
    focus "$batch"
}
batch_cell() { # row column(0 title, 1 login, 2 password, 3 URL, 4 mail, 5 genre)
    local x=(26 80 151 260 390 417)
    click "$batch" "${x[$2]}" $((85 + 18 * $1))
}
batch_edit_mode() { click "$batch" 208 26; }
# 反映 and its question.
batch_write_back() {
    click "$batch" 447 26
    key Return
    gone '^一括リスト$' || fail "$case_name: the batch list stayed open after 反映"
}
batch_fixture=("銀行,yamada,pw-a,www.example.com,,仕事,2024/03/05,"
               "Mail,bob,pw-b,,,,2024/03/05,")

# Typed into a selected cell, a composition starts the cell's editor and a
# click on another cell commits it there.
case_batch_click_commits() {
    start_with_entries "${batch_fixture[@]}"
    batch_open
    batch_edit_mode
    batch_cell 0 0
    ime_on
    type_romaji honya
    batch_cell 1 0
    batch_write_back
    quit_program
    expect_entries "ほにゃ,yamada,pw-a,www.example.com,,仕事,2024/03/05,
Mail,bob,pw-b,,,,2024/03/05,"
    finish_case
}

# 反映 commits a converted composition first, typed into a selected cell or
# into the editor F2 opened; committed text alone enables 反映.
case_batch_write_back_commits() {
    start_with_entries "${batch_fixture[@]}"
    batch_open
    batch_edit_mode
    batch_cell 1 5
    ime_on
    type_romaji shigoto; convert
    batch_write_back
    batch_open
    batch_edit_mode
    batch_cell 0 0
    key F2
    type_romaji ginkou; convert
    batch_write_back
    batch_open
    batch_edit_mode
    batch_cell 1 1
    type_romaji toukyou; convert; commit
    batch_write_back
    quit_program
    expect_entries "銀行,yamada,pw-a,www.example.com,,仕事,2024/03/05,
Mail,東京,pw-b,,,仕事,2024/03/05,"
    finish_case
}

# The password cells keep the input method off; the other cells take it.
case_batch_cells() {
    start_with_entries "${batch_fixture[@]}"
    batch_open
    batch_edit_mode
    batch_cell 1 1
    ime_on
    local table=("1 toukyou 東京" "3 nihon 日本" "4 yuubin 郵便" "5 kaisha 会社")
    local row column romaji
    for row in "${table[@]}"; do
        read -r column romaji _ <<< "$row"
        batch_cell 1 "$column"
        type_romaji "$romaji"; convert; commit
    done
    batch_cell 1 2
    type_text abc123
    batch_cell 1 0
    batch_write_back
    quit_program
    expect_entries "銀行,yamada,pw-a,www.example.com,,仕事,2024/03/05,
Mail,東京,abc123,日本,郵便,会社,2024/03/05,"
    finish_case
}

# With 編集 off the grid keeps the input method off: typed keys search the
# titles as typed, so "mail" finds the row that 行削除 then deletes.
case_batch_search_typed_as_is() {
    start_with_entries "${batch_fixture[@]}"
    focus "$main"
    key ctrl+f
    ime_on
    key Escape
    batch_open
    batch_cell 0 0
    type_text mail
    click "$batch" 80 26 # 行削除
    key Return
    batch_write_back
    quit_program
    expect_entries "銀行,yamada,pw-a,www.example.com,,仕事,2024/03/05,"
    finish_case
}

run_case() {
    case_name=$1
    today=$(date +%Y/%m/%d)
    "case_$1"
}

cases=("$@")
[[ ${#cases[@]} -gt 0 ]] || cases=(editor_fields editor_confirm_commits editor_continue_and_change
    editor_password_typed_as_is defaults_fields options_typed_as_is batch_click_commits
    batch_write_back_commits batch_cells batch_search_typed_as_is)
for name in "${cases[@]}"; do
    run_case "$name"
done
echo "PASS: ${cases[*]}"
