#!/bin/bash
# SPDX-License-Identifier: MIT
# Shows how the program's folders depend on each other through their
# includes, lowest layer first, and fails when the folders include each other
# in a circle (directly or through others) or when a file outside app/ and
# tests/ includes the window.
#   scripts/check-structure.sh [source folder]
set -euo pipefail
root=${1:-$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")}
cd "$root"
folders=(app base filelist intake printing platform)

# One "includer included" pair per line, for every include of another
# folder's file ("intake/FolderScan.h" from filelist/ gives "filelist intake").
edges=$(
    for folder in "${folders[@]}"; do
        grep -rhoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' \
            "$folder" | sed -E 's/.*"([A-Za-z0-9_]+)\/$/\1/' | sed "s/^/$folder /" || true
    done | awk '$1 != $2' | sort -u
)
status=0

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

# The window is the top: only app/ itself and the tests build it.
window_users=$(grep -rlE --include='*.h' --include='*.cpp' --exclude-dir='build*' --exclude-dir=.git \
    '#[[:space:]]*include[[:space:]]*"app/Form1\.h"' . | grep -vE '^\./(app|tests)/' || true)
if [ -n "$window_users" ]; then
    echo "These files include app/Form1.h from outside app/ and tests/:" >&2
    printf '%s\n' "$window_users" >&2
    status=1
fi
exit "$status"
