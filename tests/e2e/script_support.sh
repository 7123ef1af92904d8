# Sourced by the test scripts, with or without an X session: failing,
# skipping, and waiting for a process.

fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "skipped: $*"; exit 77; }

# Skips the test (exit code 77) when one of the tools is not installed.
require_tools() { # tool...
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is missing"
    done
}

# Whether process `pid` ends within `seconds`; its exit status stays for `wait`.
ended_within() { # pid seconds
    for _ in $(seq 1 $(($2 * 10))); do
        kill -0 "$1" 2> /dev/null || return 0
        sleep 0.1
    done
    return 1
}

expect_mode() { # path mode
    [[ "$(stat -c %a "$1")" == "$2" ]] || fail "$1 has mode $(stat -c %a "$1"), expected $2"
}
