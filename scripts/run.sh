#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it. The current folder
# is the working folder: the data folder, the copy sound and the help file live
# there.
set -euo pipefail
repo=$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/build_paths.sh"
bash "$repo/scripts/install-deps.sh"
bash "$repo/scripts/build.sh"

# First start in this folder: the copy sound and the help file, when missing.
[[ -d data ]] || mkdir -m 700 data # private to the user, as the program makes it
[[ -e data/cp.wav || ! -e "$repo/resources/cp.wav" ]] || cp "$repo/resources/cp.wav" data/cp.wav
[[ -e tvlx.hlp || ! -e "$repo/resources/tvlx.hlp" ]] || cp "$repo/resources/tvlx.hlp" tvlx.hlp

exec "$program"
