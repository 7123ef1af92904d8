#!/usr/bin/env bash
# End-to-end: the real program under Xvfb locks on its key with the editor
# open and a password on the clipboard, hides every window, empties the
# clipboard, stays locked when a second start asks it to come to the front,
# and comes back with the editor's typed text after the start-up password;
# then it locks again when the session's screen saver (freedesktop's or
# GNOME's) reports a lock over D-Bus, also while a question is open, which comes
# back to be answered after the unlock. The running program writes no core file.
# Usage: lock_e2e.sh TOVALUNE DATATOOL
# Exit code 77 (skipped) when xvfb-run, xclip, xdotool or dbus-daemon is missing.
set -euo pipefail

program=$1
datatool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xclip xdotool dbus-daemon dbus-send -- "$@"

# A session bus of our own, so that the screen saver's signal can be sent.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<< "$bus")
bus_pid=$(sed -n 2p <<< "$bus")
second_pid=
trap 'kill "$bus_pid" $second_pid 2> /dev/null || true; cleanup_x_session' EXIT

# The names of the program's windows that are shown now, one a line.
shown_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null); do
        xdotool getwindowname "$id"
    done | sort -u
}
expect_locked() {
    local shown=
    for _ in $(seq 1 50); do
        shown=$(shown_windows)
        [[ "$shown" == 'ログインパスワード' ]] && break
        sleep 0.2
    done
    [[ "$shown" == 'ログインパスワード' ]] || fail "$1: shown windows: $shown"
    for _ in $(seq 1 50); do
        [[ "$(clipboard)" != "$2" ]] && return 0
        sleep 0.2
    done
    fail "$1: the clipboard still holds the password"
}
unlock() {
    local login
    login=$(window '^ログインパスワード$')
    focus "$login"
    type_text 'Open-Sesame'; key Return
    sleep 0.5
}
# A message box of the program (titled as the main window), waiting for it.
question_box() {
    local id=
    for _ in $(seq 1 50); do
        id=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tovalune EX$' 2> /dev/null |
            grep -vx "$main" | head -n 1) || true
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    echo "$id"
}

# A later run with a start-up password, one entry, and the screen lock asked for.
write_later_run_task_file "$work"
printf '[Lock]\r\nIdleMinutes=0\r\nOnScreenLock=1\r\n\r\n' > "$work/data/option.tvl"
write_data_file "$work/data/data.tvl" 'login,pass,mail,genre' 'Open-Sesame' \
    'Example Bank,yamada,bank-pw-2,www.example.com,,,2024/03/05,'

start_program
unlock
main=$(window '^Tovalune EX$')
focus "$main"
# Showing the entry copies its password.
key End
expect_clipboard 'bank-pw-2' "after showing the entry"

# The editor with a new entry typed up to its password, not written.
open_editor
type_text 'Locked Entry'; key Return
type_text 'locked-login'; key Return
type_text 'typed-before-lock'

key ctrl+shift+l
expect_locked "after the lock key" 'bank-pw-2'

# The running program writes no core file, not even after raising its limit
# (that it is not dumpable is checked in the platform's tests).
grep -Eq '^Max core file size +0 +0 ' "/proc/$app_pid/limits" || fail "core files are allowed"

# A second start in the folder, answered, leaves the program locked.
(cd "$work" && exec "$program") &
second_pid=$!
box=$(window_of "$second_pid")
focus "$box"
key Return
ended_within "$second_pid" 5 || true
wait "$second_pid" || fail "the second start ended with an error"
second_pid=
sleep 1
expect_locked "after a second start" 'bank-pw-2'

# A wrong password keeps it locked.
login=$(window '^ログインパスワード$')
focus "$login"
type_text 'open-sesame'; key Return
sleep 0.5
[[ "$(shown_windows)" == 'ログインパスワード' ]] || fail "a wrong password unlocked"

unlock
shown=$(shown_windows)
[[ "$shown" == $'Tovalune EX\n登録フォーム（新規）' ]] || fail "after unlocking shown: $shown"
# The editor still holds what was typed: written now, its password is the one
# the entry shows and copies.
editor=$(window '^登録フォーム（新規）$')
focus "$editor"
key Return Return Return Return
gone '^登録フォーム' || fail "the editor stayed open"
focus "$main"
key Home End
expect_clipboard 'typed-before-lock' "the entry written after unlocking"

# The session's screen saver reports a lock; its end alone locks nothing.
screen_saver() { # name active
    dbus-send --session --type=signal "/${1//.//}" "$1.ActiveChanged" "boolean:$2"
}
screen_saver org.freedesktop.ScreenSaver false
sleep 1
[[ "$(shown_windows)" == 'Tovalune EX' ]] || fail "the screen saver's end locked"
screen_saver org.freedesktop.ScreenSaver true
expect_locked "after the screen locked" 'typed-before-lock'
unlock
[[ "$(shown_windows)" == 'Tovalune EX' ]] || fail "after the second unlock shown: $(shown_windows)"
# GNOME Shell's own screen saver.
screen_saver org.gnome.ScreenSaver true
expect_locked "after GNOME's screen locked" 'typed-before-lock'
unlock
[[ "$(shown_windows)" == 'Tovalune EX' ]] || fail "after the third unlock shown: $(shown_windows)"

# A question open when the screen locks does not hold the lock off: it is
# hidden with the rest, and asked again after the unlock.
focus "$main"
key Home End
expect_clipboard 'typed-before-lock' "before the delete question"
key Delete
[[ -n "$(question_box)" ]] || fail "no delete question"
screen_saver org.freedesktop.ScreenSaver true
expect_locked "with the delete question open" 'typed-before-lock'
unlock
asked_again=$(question_box)
[[ -n "$asked_again" ]] || fail "the delete question did not come back after the unlock"
# Answered by the user now: はい deletes the entry, the other one is left.
focus "$asked_again"
key Return
sleep 0.5
focus "$main"
key Home End
expect_clipboard 'bank-pw-2' "after the delete question was answered"
echo "PASS: locked by key and by the screen saver, through an open question, and unlocked with" \
    "the editor's text intact"
