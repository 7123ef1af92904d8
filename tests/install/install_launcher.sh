#!/usr/bin/env bash
# Installation and the desktop launcher: `cmake --install` into a temporary
# prefix puts every file in place; the desktop file's command, run in a
# temporary home with a stand-in for the program, starts it in the user's own
# folder, prepared with the help file and the copy sound on the first start only.
# Usage: install_launcher.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/script_support.sh"

prefix=$tmp/usr
cmake --install "$build" --prefix "$prefix" > /dev/null
app_id=io.github.tovalune.TovaluneEX
for file in bin/tovalune bin/tovalune-launcher \
            share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$app_id.svg \
            share/tovalune/tvlx.hlp share/tovalune/cp.wav; do
    [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
[[ -x "$prefix/bin/tovalune" && -x "$prefix/bin/tovalune-launcher" ]] || fail "programs not executable"
desktop=$prefix/share/applications/$app_id.desktop
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "no icon named $icon"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x "$prefix/bin/$exec_line" ]] || fail "the desktop file starts '$exec_line', which is not installed"

# The stand-in records where it was started, with which arguments, and what
# it found there.
cat > "$prefix/bin/tovalune" <<'STUB'
#!/bin/sh
{ echo "folder=$PWD"; echo "arguments=$#"; } > "$STUB_REPORT"
STUB
export STUB_REPORT=$tmp/report
launch() { (cd / && env -i HOME="$tmp/home" PATH=/usr/bin:/bin STUB_REPORT="$STUB_REPORT" "$@" \
                 "$prefix/bin/$exec_line"); }
expect_started_in() {
    [[ "$(cat "$STUB_REPORT")" == "folder=$1"$'\n'"arguments=0" ]] ||
        fail "started as '$(cat "$STUB_REPORT")', expected in $1 without arguments"
    rm -f "$STUB_REPORT"
}
mkdir -p "$tmp/home"

# First start: the per-user folder, private, with the help file and the sound.
folder=$tmp/home/.local/share/tovalune
launch
expect_started_in "$folder"
expect_mode "$folder" 700
expect_mode "$folder/data" 700
cmp -s "$folder/tvlx.hlp" "$source/resources/tvlx.hlp" || fail "help file not copied"
cmp -s "$folder/data/cp.wav" "$source/resources/cp.wav" || fail "copy sound not copied"

# Later starts leave the user's choices alone: a removed sound stays removed,
# a changed help file stays changed.
rm "$folder/data/cp.wav"
echo changed > "$folder/tvlx.hlp"
launch
expect_started_in "$folder"
[[ ! -e "$folder/data/cp.wav" ]] || fail "the removed sound came back"
[[ "$(cat "$folder/tvlx.hlp")" == changed ]] || fail "the help file was overwritten"

# XDG_DATA_HOME places the folder; a relative one is ignored, as the base
# directory rules say.
launch XDG_DATA_HOME="$tmp/xdg"
expect_started_in "$tmp/xdg/tovalune"
[[ -f "$tmp/xdg/tovalune/data/cp.wav" ]] || fail "no sound in the XDG_DATA_HOME folder"
launch XDG_DATA_HOME=relative/path
expect_started_in "$folder"

# Started through a link elsewhere, it still finds the installation.
mkdir -p "$tmp/links"
ln -s "$prefix/bin/tovalune-launcher" "$tmp/links/tovalune-launcher"
rm -rf "$folder"
(cd / && env -i HOME="$tmp/home" PATH=/usr/bin:/bin STUB_REPORT="$STUB_REPORT" \
     "$tmp/links/tovalune-launcher")
expect_started_in "$folder"
[[ -f "$folder/tvlx.hlp" ]] || fail "no help file when started through a link"
echo "PASS: installation and desktop launcher"
