#!/usr/bin/env bash
# The desktop file and the AppStream metainfo pass their validators.
# Usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE
# Exit code 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -euo pipefail

desktop=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

# desktop-file-validate exits 0 on hints and warnings too; anything it prints
# is a fault here.
report=$(desktop-file-validate "$desktop" 2>&1) || { echo "$report"; exit 1; }
[[ -z "$report" ]] || { echo "FAIL: desktop-file-validate: $report"; exit 1; }
appstreamcli validate --no-net --explain "$metainfo"

# The Japanese name and comment are there, byte for byte.
grep -qx 'Name\[ja\]=Tovalune EX' "$desktop" || { echo "FAIL: no Name[ja]"; exit 1; }
grep -qx 'Comment\[ja\]=パスワード一括管理ソフト' "$desktop" || { echo "FAIL: no Comment[ja]"; exit 1; }
echo "PASS: desktop file and metainfo are valid"
