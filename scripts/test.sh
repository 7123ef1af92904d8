#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite
# headless.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$repo/scripts/install-deps.sh" test
bash "$repo/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
cd "${BUILD_DIR:-$repo/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
