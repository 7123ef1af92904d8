#!/usr/bin/env bash
# The README's first command and the installed package, each started as a new
# user would, under Xvfb:
# - `bash scripts/run.sh` in an empty working folder (the packages are there,
#   so it only builds, which finds the build up to date, and starts): the
#   first-run window appears, data/ is private, the help file is in place, and
#   the window's Cancel button ends the program. A second run in the same
#   folder, with the files a saving shutdown leaves, reaches the main window.
# - The Debian package that cpack makes, unpacked into a scratch root: its
#   desktop launcher, with a scratch XDG_DATA_HOME, shows the first-run window
#   in a private folder of its own.
# Usage: readme_commands_start.sh SOURCE_DIR BUILD_DIR DATATOOL
# Exit code 77 (skipped) when xvfb-run, xauth, xdotool or dpkg-deb is missing.
set -euo pipefail

source_dir=$1
build=$2
datatool=$3
source "$source_dir/tests/e2e/x_session.sh"
run_in_x_session xdotool dpkg-deb cpack -- "$@"
# The first build of a new folder may take a while.
window_wait=60

# A real click on the first-run window's Cancel button (x 212-267, y 108-131).
# With no window manager to keep it on top, the main window shown after it
# covers it: once that one is up, raise the first-run window as a window
# manager would.
click_cancel() { # window
    window '^Tovalune EX$' > /dev/null
    xdotool windowraise "$1"
    sleep 0.3
    xdotool mousemove --window "$1" 239 119 click 1
}
# The README's command, from an empty working folder. The build folder is the
# script's own default, so this build must be the one it names.
folder=$work/new-user
mkdir -p "$folder"
(cd "$folder" && exec bash "$source_dir/scripts/run.sh" > "$work/run.log" 2>&1) &
app_pid=$!
first=$(window '^起動時パスワード設定$') || { cat "$work/run.log"; exit 1; }
expect_mode "$folder/data" 700
cmp -s "$folder/tvlx.hlp" "$source_dir/resources/tvlx.hlp" || fail "tvlx.hlp is not in place"
click_cancel "$first"
ended_within "$app_pid" 20 || fail "Cancel in the first-run window did not end the program"
app_pid=
[[ ! -e "$folder/data/data.tvl" ]] || fail "a cancelled first run wrote a data file"

# A saving shutdown leaves the data file and the task file with the start-up
# flag; the next run goes straight to the main window.
write_later_run_task_file "$folder"
write_data_file "$folder/data/data.tvl" 'login,pass,mail,genre' '' \
    'Alpha Mail,alpha,alpha-pw-1,,,,2024/03/05,'
(cd "$folder" && exec bash "$source_dir/scripts/run.sh" > "$work/run.log" 2>&1) &
app_pid=$!
window '^Tovalune EX$' > /dev/null || { cat "$work/run.log"; exit 1; }
kill "$app_pid"
ended_within "$app_pid" 20 || fail "the second run did not end"
app_pid=

# The Debian package, unpacked into a scratch root.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'tovalune_*.deb' | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no .deb"
dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/bin/tovalune-launcher
[[ -x "$launcher" ]] || fail "the package holds no launcher"
(cd / && exec env XDG_DATA_HOME="$work/xdg" "$launcher") &
app_pid=$!
first=$(window '^起動時パスワード設定$')
expect_mode "$work/xdg/tovalune/data" 700
cmp -s "$work/xdg/tovalune/tvlx.hlp" "$source_dir/resources/tvlx.hlp" ||
    fail "the launcher did not put tvlx.hlp in place"
click_cancel "$first"
ended_within "$app_pid" 20 || fail "Cancel did not end the installed program"
app_pid=

echo "PASS: scripts/run.sh and the installed package start the program"
