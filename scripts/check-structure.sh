#!/bin/bash
# SPDX-License-Identifier: MIT
# Shows how the program's folders depend on each other through their
# includes, lowest layer first, and fails when
#   - a folder includes a file of a folder it may not include (the table
#     below), whether or not that makes a circle,
#   - the folders include each other in a circle (directly or through others),
#   - an include does not name its file by its path from the project's top
#     ("textprinter/TextLines.h", "tests/fakes/FakePlatform.h"), or
#   - a file outside app/ and tests/ includes the window.
#   scripts/check-structure.sh [source folder]
set -euo pipefail
root=${1:-$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")}
cd "$root"

# The folders of the two programs and what each may include. shared/ is what
# the window and the text printer have in common; the text printer
# (textprinter/) sees nothing of the window's side.
declare -A allowed=(
    [shared]=""
    [platform]="shared"
    [base]="platform shared"
    [filelist]="base platform shared"
    [intake]="base filelist platform shared"
    [printing]="base filelist platform shared"
    [app]="base filelist intake platform printing shared"
    [textprinter]="shared"
)
folders=()
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] && folders+=("$folder")
done

includes() { # FOLDER...: "file:line:#include "x/y.h"" for every quoted include
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" 2>/dev/null || true
}
status=0

# One "includer included" pair per line, for every include of another
# folder's file ("intake/FolderScan.h" from filelist/ gives "filelist intake").
edges=$(
    for folder in "${folders[@]}"; do
        includes "$folder" | sed -nE 's/^[^:]+:[0-9]+:[^"]*"([A-Za-z0-9_]+)\/.*/\1/p' | sed "s/^/$folder /"
    done | awk '$1 != $2' | sort -u
)

# An edge the table does not allow, named with the files that make it.
while read -r from to; do
    [ -n "$from" ] || continue
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
        echo "$from/ may not include $to/ (allowed: ${allowed[$from]:-nothing of the project}):" >&2
        includes "$from" | grep -E ":[^\"]*\"$to/" | sed 's/^/  /' >&2
        status=1
    fi
done <<<"$edges"

# tsort orders the folders so that each comes after those it includes, and
# names the folders of a circle when there is one.
if ! order=$(printf '%s\n' "$edges" | awk 'NF == 2 { print $2, $1 }' | tsort 2>&1); then
    echo "The folders include each other in a circle:" >&2
    printf '%s\n' "$order" >&2
    status=1
else
    echo "Layers, lowest first: $(printf '%s\n' "$order" | grep -vE '^tsort' | tr '\n' ' ')"
fi
printf '%s\n' "$edges" | awk 'NF == 2 { print "  " $1 " -> " $2 }'

# Every include names its file from the top ("textprinter/TextLines.h", not
# "TextLines.h"), in the programs, the tests and the benchmarks alike. Only
# what the build makes is found elsewhere: moc output and BuildInfo.h.
scanned=("${folders[@]}")
for extra in tests bench; do [ -d "$extra" ] && scanned+=("$extra"); done
unnamed=$(includes "${scanned[@]}" | while IFS= read -r hit; do
    name=${hit#*\"}
    name=${name%%\"*}
    case $name in *.moc | BuildInfo.h) continue ;; esac
    [ -f "$name" ] || printf '  %s\n' "$hit"
done)
if [ -n "$unnamed" ]; then
    echo "These includes do not name their file by its path from the project's top:" >&2
    printf '%s\n' "$unnamed" >&2
    status=1
fi

# The window is the top: only app/ itself and the tests build it.
window_users=$(grep -rlE --include='*.h' --include='*.cpp' --exclude-dir='build*' --exclude-dir=.git \
    '#[[:space:]]*include[[:space:]]*"app/Form1\.h"' . | grep -vE '^\./(app|tests)/' || true)
if [ -n "$window_users" ]; then
    echo "These files include app/Form1.h from outside app/ and tests/:" >&2
    printf '%s\n' "$window_users" >&2
    status=1
fi
exit "$status"
