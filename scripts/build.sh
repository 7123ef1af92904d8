#!/usr/bin/env bash
# Configures and builds the project (Release unless BUILD_TYPE says otherwise)
# in the build folder that scripts/build_paths.sh names.
set -euo pipefail
repo=$(cd -P "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/build_paths.sh"
cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
[[ -x "$program" ]] || { echo "the build did not make $program" >&2; exit 1; }
