#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a Qt Test program of the Windows build under Wine and shows its log.
# Without a console a Windows program's Qt Test log goes to the debug log, so
# it is written to a file (-o FILE,txt) and printed from there; the exit
# status is the program's (the number of failed tests).
#   qtest.sh TEST.exe [ARG...]
set -euo pipefail
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
test=${1:?usage: qtest.sh TEST.exe [ARG...]}
shift
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
status=0
"$here/wine.sh" "$test" -o "Z:${log//\//\\},txt" "$@" || status=$?
cat "$log"
exit "$status"
