#!/usr/bin/env bash
# The program as built for users carries none of the tests' ways to make a
# save fail: no symbol of the failing steps and none of the reasons they give.
# Usage: no_test_seams.sh PROGRAM
set -euo pipefail

program=$1
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/script_support.sh"
require_tools nm

symbols=$(nm -C "$program" 2>/dev/null | grep -E 'write_faults|FailingSteps' || true)
[[ -z "$symbols" ]] || fail "test seam symbols in $program:"$'\n'"$symbols"

# Texts are stored as UTF-8 or, from QStringLiteral, as UTF-16.
for reason in 'disk full' 'flush failed' 'rename failed'; do
    utf16=$(printf '%s' "$reason" | sed 's/./&\\x00/g')
    if LC_ALL=C grep -q -a -F -- "$reason" "$program" ||
        LC_ALL=C grep -q -a -P -- "$utf16" "$program"; then
        fail "the test-only save failure \"$reason\" is in $program"
    fi
done
echo "no test seams in $program"
