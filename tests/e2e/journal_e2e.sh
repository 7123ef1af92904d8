#!/usr/bin/env bash
# End-to-end: the recovery journal of the real program under Xvfb. An entry is
# added through the editor and the program is killed with SIGKILL before any
# save. The next start offers the unsaved changes: answered Yes, the shutdown
# save writes exactly them and the journal goes; answered No, a dated backup
# holds them and the data file stays as it was; answered Yes after the other
# PC's save arrived, both lists are merged.
# Usage: journal_e2e.sh TOVALUNE DATATOOL
# Exit code 77 (skipped) when xvfb-run, xauth or xdotool is missing.
set -euo pipefail

program=$1
datatool=$2
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
run_in_x_session xdotool -- "$@"

text_of() { "$datatool" --read "$1"; }
# The computer's name as the program's files hold it.
hostname_tag() { uname -n | tr -c 'A-Za-z0-9.\n-' '_' | tr -d '\n'; }

original=$'login,pass,mail,genre\r\n\r\nAlpha Mail,alpha,alpha-pw-1,,,,2024/03/05,\r\n'
data=$work/data/data.tvl
journal=$work/data/data.tvl.$(hostname_tag).unsaved

# A later run with one entry; a new entry goes in through the editor, then the
# program dies without a save.
run_until_killed() {
    rm -rf "$work/data"
    write_later_run_task_file "$work"
    printf '%s' "$original" | "$datatool" "$data"
    cp "$data" "$work/data-before"
    start_program
    focus "$(window '^Tovalune EX$')"
    open_editor
    type_entry 'Beta Bank' beta beta-pw-2
    for _ in $(seq 1 50); do
        [[ -f "$journal" ]] && text_of "$journal" | grep -q '^Beta Bank,beta,beta-pw-2,' && break
        sleep 0.1
    done
    text_of "$journal" | grep -q '^Beta Bank,beta,beta-pw-2,' ||
        fail "the new entry did not reach the journal within five seconds"
    kill -KILL "$app_pid"
    wait "$app_pid" 2> /dev/null || true
    app_pid=
    cmp -s "$data" "$work/data-before" || fail "the data file changed before the shutdown"
    journalled=$(text_of "$journal")
    [[ "$journalled" == "$original"Beta\ Bank,beta,beta-pw-2,* ]] ||
        fail "the journal holds: $journalled"
    cp "$journal" "$work/journal-before"
}

# The question is the first window of the next start; Return answers Yes.
run_until_killed
start_program
focus "$(window '^Tovalune EX$')"
key Return
quit_saving
[[ "$(text_of "$data")" == "$journalled" ]] || fail "after Yes the data file holds: $(text_of "$data")"
[[ ! -e "$journal" ]] || fail "the journal is still there after the saving shutdown"

# Escape answers No; the message that names the backup goes with Return.
run_until_killed
start_program
focus "$(window '^Tovalune EX$')"
key Escape
sleep 0.5
focus "$(window '^Tovalune EX$')"
key Return
backup=$(ls "$journal".*.bak)
[[ $(wc -l <<< "$backup") -eq 1 ]] || fail "backups: $backup"
cmp -s "$backup" "$work/journal-before" || fail "the backup is not the journal"
[[ "$(text_of "$backup")" == "$journalled" ]] || fail "the backup holds: $(text_of "$backup")"
quit_saving
# $(...) drops the last line feed of what it reads; so must the expected text.
original_read=$(printf '%s' "$original")
[[ "$(text_of "$data")" == "$original_read" ]] || fail "after No the data file holds: $(text_of "$data")"
[[ ! -e "$journal" ]] || fail "the journal is still there after the saving shutdown"

# The other PC's save arrives through the sync folder before the restart, and
# that PC's own journal comes along: Yes merges both lists, the message names
# the kept data file, and the other PC's journal is neither offered nor touched.
run_until_killed
other=$'login,pass,mail,genre\r\n\r\nAlpha Mail,alpha,alpha-pw-1,,,,2024/03/05,\r\nGamma Shop,gamma,gamma-pw-3,,,,2024/03/06,\r\n'
printf '%s' "$other" | "$datatool" "$data"
cp "$data" "$work/other-data"
other_journal=$work/data/data.tvl.other-pc.unsaved
printf '%s' "the other PC's journal" > "$other_journal"
start_program
focus "$(window '^Tovalune EX$')"
key Return
sleep 0.5
focus "$(window '^Tovalune EX$')"
key Return
quit_saving
merged=$(text_of "$data")
grep -q '^Gamma Shop,gamma,gamma-pw-3,' <<< "$merged" || fail "the other PC's entry is lost: $merged"
grep -q '^Beta Bank,beta,beta-pw-2,' <<< "$merged" || fail "the restored entry is lost: $merged"
kept=$(ls "$work"/data/data.tvl.*.bak)
[[ $(wc -l <<< "$kept") -eq 1 ]] || fail "data file backups: $kept"
cmp -s "$kept" "$work/other-data" || fail "the backup is not the other PC's data file"
[[ ! -e "$journal" ]] || fail "the journal is still there after the saving shutdown"
[[ "$(cat "$other_journal")" == "the other PC's journal" ]] || fail "the other PC's journal changed"

echo "PASS: killed with an unsaved entry; Yes saved exactly it, No kept it in $(basename "$backup"), Yes over the other PC's save merged both"
