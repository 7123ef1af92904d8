#!/usr/bin/env bash
# fuzz/run_all.sh keeps everything a run makes under the build folder, and no
# fuzzer finding lies in the source tree. Stand-ins for the fuzz targets
# behave as libFuzzer does with -artifact_prefix: one of them "finds" a crash.
# Usage: run_all_artifacts.sh SOURCE_DIR
set -euo pipefail

source=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# No finding of an earlier run is part of the sources.
findings=$(cd "$source" && find . -path ./build\* -prune -o \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -print)
[[ -z "$findings" ]] || fail "fuzzer findings in the source tree: $findings"

build=$tmp/build-fuzz
mkdir -p "$build/fuzz"
for source_file in "$source"/fuzz/fuzz_*.cpp; do
    target=$(basename "$source_file" .cpp)
    cat > "$build/fuzz/$target" <<'STUB'
#!/usr/bin/env bash
prefix=
for argument in "$@"; do
    case "$argument" in -artifact_prefix=*) prefix=${argument#-artifact_prefix=} ;; esac
done
echo "stat::number_of_executed_units: 5"
if [[ "$(basename "$0")" == fuzz_csv ]]; then
    printf 'x' > "${prefix}crash-stub"
    echo "==1==ERROR: stand-in crash"
    exit 1
fi
STUB
    chmod +x "$build/fuzz/$target"
done

# Started from the source tree, as CI and the README do.
status=0
(cd "$source" && FUZZ_BUILD_DIR=$build bash fuzz/run_all.sh 1) > "$tmp/output" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "a finding did not fail the run: $(cat "$tmp/output")"
[[ -f "$build/fuzz-out/fuzz_csv/crash-stub" ]] ||
    fail "the finding is not under the build folder: $(cat "$tmp/output")"
grep -q "fuzz_csv: FAILED" "$tmp/output" || fail "the failing target is not named"
findings=$(cd "$source" && find . -path ./build\* -prune -o -name 'crash-*' -print)
[[ -z "$findings" ]] || fail "the run left findings in the source tree: $findings"

# A later clean run does not report the old finding as its own.
rm "$build/fuzz/fuzz_csv"
cp "$build/fuzz/fuzz_cp932" "$build/fuzz/fuzz_csv"
sed -i 's/== fuzz_csv/== none/' "$build/fuzz/fuzz_csv"
(cd "$source" && FUZZ_BUILD_DIR=$build bash fuzz/run_all.sh 1) > "$tmp/output" 2>&1 ||
    fail "a clean run failed: $(cat "$tmp/output")"
[[ ! -e "$build/fuzz-out/fuzz_csv/crash-stub" ]] || fail "an old finding stayed beside the new run"
echo "ok"
