#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite
# headless: once in the Release build (build/), once in the sanitizer build
# (build-asan/, AddressSanitizer + UndefinedBehaviorSanitizer), then builds the
# fuzz targets with clang (build-fuzz/) and runs each briefly over its seeds.
# This is what CI runs.
#   --quick  the Release build and its test suite alone, for day-to-day work
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=false
case "${1:-}" in
--quick) quick=true ;;
"") ;;
*)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

bash "$repo/scripts/install-deps.sh" test
bash "$repo/scripts/build.sh"
if ! $quick; then
    BUILD_DIR=${ASAN_BUILD_DIR:-$repo/build-asan} BUILD_TYPE=RelWithDebInfo bash "$repo/scripts/build.sh" \
        -DTOVALUNE_SANITIZE=ON -DTOVALUNE_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
    fuzz_build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
    CXX=clang++ cmake -S "$repo" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DTOVALUNE_BUILD_FUZZ=ON -DTOVALUNE_BUILD_TESTS=OFF \
        -DTOVALUNE_BUILD_BENCH=OFF >/dev/null
    cmake --build "$fuzz_build" --target fuzz_all --parallel "$(nproc)"
fi

export QT_QPA_PLATFORM=offscreen
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
(cd "${BUILD_DIR:-$repo/build}" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
$quick && exit 0
# Leaks are reported too (detect_leaks is on by default on Linux), except
# those inside system libraries (tests/lsan.supp); any undefined behaviour
# stops the test.
(cd "${ASAN_BUILD_DIR:-$repo/build-asan}" &&
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp \
        UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
FUZZ_BUILD_DIR=$fuzz_build bash "$repo/fuzz/run_all.sh" 10
