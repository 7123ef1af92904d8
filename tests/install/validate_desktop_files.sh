#!/usr/bin/env bash
# The desktop file and the AppStream metainfo pass their validators.
# Usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE
# Exit code 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -euo pipefail

desktop=$1
metainfo=$2
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/script_support.sh"
require_tools desktop-file-validate appstreamcli

# desktop-file-validate exits 0 on hints and warnings too; anything it prints
# is a fault here.
report=$(desktop-file-validate "$desktop" 2>&1) || { echo "$report"; exit 1; }
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --explain "$metainfo"

# The Japanese name and comment are there, byte for byte.
grep -qx 'Name\[ja\]=Tovalune EX' "$desktop" || fail "no Name[ja]"
grep -qx 'Comment\[ja\]=パスワード一括管理ソフト' "$desktop" || fail "no Comment[ja]"
echo "PASS: desktop file and metainfo are valid"
