# Sourced by the scripts that drive the real program under Xvfb.
# `run_in_x_session TOOL... -- ARGS...` checks the tools (exit 77, skipped, when
# one is missing), re-runs the calling script with ARGS inside a fresh X server,
# and there prepares a private runtime folder and an empty folder $work, both
# removed at exit, with the program started as $app_pid stopped.
run_in_x_session() {
    local tools=()
    while [[ $# -gt 0 && "$1" != "--" ]]; do tools+=("$1"); shift; done
    shift
    if [[ -z "${TOVALUNE_INSIDE_X_SESSION:-}" ]]; then
        for tool in xvfb-run xauth "${tools[@]}"; do
            command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
        done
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
