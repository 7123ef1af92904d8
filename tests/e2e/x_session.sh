# Sourced by the scripts that drive the real program under Xvfb.
# `run_in_x_session TOOL... -- ARGS...` checks the tools (exit 77, skipped, when
# one is missing), re-runs the calling script with ARGS inside a fresh X server,
# and there prepares a private runtime folder and an empty folder $work, both
# removed at exit, with the program started as $app_pid stopped.
# The helpers below drive the program as a user would, through the X server;
# a script with a session of its own (an input method) sources them alone.
source "$(dirname "${BASH_SOURCE[0]}")/script_support.sh"

run_in_x_session() {
    local tools=()
    while [[ $# -gt 0 && "$1" != "--" ]]; do tools+=("$1"); shift; done
    shift
    if [[ -z "${TOVALUNE_INSIDE_X_SESSION:-}" ]]; then
        require_tools xvfb-run xauth "${tools[@]}"
        export TOVALUNE_INSIDE_X_SESSION=1
        exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
    fi
    export LANG=C.UTF-8
    unset QT_QPA_PLATFORM
    runtime_dir=$(mktemp -d)
    chmod 700 "$runtime_dir"
    export XDG_RUNTIME_DIR=$runtime_dir
    work=$(mktemp -d)
    app_pid=
    trap 'cleanup_x_session' EXIT
}

cleanup_x_session() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2> /dev/null || true
    rm -rf "$work" "$runtime_dir"
}

# --- The program's folder ----------------------------------------------------

# The task file of a later run (start-up flag 1) with the main window at
# left, top (10, 10 unless given).
write_later_run_task_file() { # folder [left top]
    mkdir -p "$1/data"
    printf '[MainForm]\r\nLeft=%s\r\nTop=%s\r\nFormStyle=0\r\n\r\n[Kidou1]\r\nCaption=1\r\n\r\n' \
        "${2:-10}" "${3:-10}" > "$1/data/task.tvl"
}
# A data file through $datatool: the defaults line, the start-up password
# line, then one line an entry.
write_data_file() { # file defaults startup-password [entry...]
    local file=$1
    shift
    printf '%s\r\n' "$@" | "$datatool" "$file"
}

# Starts $program in `folder` ($work unless given) as $app_pid.
start_program() { # [folder]
    (cd "${1:-$work}" && exec "$program") &
    app_pid=$!
}
# Waits up to ten seconds for $app_pid to end.
wait_for_exit() {
    ended_within "$app_pid" 10 || fail "the program did not end"
    wait "$app_pid" || true
    app_pid=
}

# --- Windows -------------------------------------------------------------------

# Wait for windows this long (seconds); a script may raise it.
window_wait=20
# The id of the visible window whose title matches, waiting for it.
window() { # title-pattern
    local id
    id=$(timeout "$window_wait" xdotool search --sync --onlyvisible --name "$1" 2> /dev/null |
        tail -n 1) || true
    [[ -n "$id" ]] || fail "no window '$1'"
    echo "$id"
}
# The first visible window of process `pid`, waiting for it.
window_of() { # pid
    local id
    id=$(timeout "$window_wait" xdotool search --sync --onlyvisible --pid "$1" | head -n 1) || true
    [[ -n "$id" ]] || fail "process $1 shows no window"
    echo "$id"
}
# Whether no window whose title matches is visible within three seconds.
gone() { # title-pattern
    for _ in $(seq 1 30); do
        [[ -z "$(xdotool search --onlyvisible --name "$1" 2> /dev/null)" ]] && return 0
        sleep 0.1
    done
    return 1
}

# --- Keys, as a user's go through the X server to the focused window -----------

# The pace: milliseconds between keys and seconds of rest after them. A
# session with an input method needs it slower.
key_delay=60
key_pause=0.2
type_delay=30
type_pause=0
focus_pause=0.3

# Focuses a window; with a window manager, by activating it as a click would.
focus() { # window
    [[ -n "$1" ]] || fail "no window to focus"
    xdotool windowactivate --sync "$1" 2> /dev/null || xdotool windowfocus --sync "$1"
    sleep "$focus_pause"
}
key() { xdotool key --delay "$key_delay" "$@"; sleep "$key_pause"; }
type_text() { xdotool type --delay "$type_delay" "$1"; sleep "$type_pause"; }

# --- Commands --------------------------------------------------------------------

# Opens the editor for a new entry (Ctrl+A in the main window) as $editor.
open_editor() {
    key ctrl+a
    editor=$(window '^登録フォーム（新規）$')
    focus "$editor"
}
# Types an entry into the open editor: Title, Login, Password, then Enter
# through URL, Mail and Genre confirms.
type_entry() { # title login password
    type_text "$1"; key Return
    type_text "$2"; key Return
    type_text "$3"; key Return
    key Return Return Return
}
add_entry() { # title login password
    open_editor
    type_entry "$@"
    gone '^登録フォーム' || fail "the editor stayed open after adding '$1'"
}
# Ends the program by its menu command in the main window; Enter answers the
# question whether to save with the default Yes.
quit_saving() {
    focus "$(window '^Tovalune EX$')"
    key ctrl+q
    sleep 0.5
    key Return
    wait_for_exit
}

# --- The X clipboard -------------------------------------------------------------

clipboard() { timeout 5 xclip -o -selection clipboard 2> /dev/null || true; }
# Waits up to ten seconds for the clipboard to hold `text`.
expect_clipboard() { # text when
    local got=
    for _ in $(seq 1 50); do
        got=$(clipboard)
        [[ "$got" == "$1" ]] && return 0
        sleep 0.2
    done
    fail "$2: the clipboard holds '$got', expected '$1'"
}
