#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails when a C++ file differs from what clang-format makes of it with the
# project's .clang-format, or when a source file lacks its licence line.
# Usage: check-format.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")}
cd "$root"
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
status=0
# Inside a git checkout the tracked files count; otherwise (an unpacked
# source tarball) every file of the source folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' sources < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in' ':!tests/fuzz/seeds')
    mapfile -d '' scripts < <(git ls-files -z -- '*CMakeLists.txt' '*.cmake' '*.sh' '*.py')
else
    mapfile -d '' sources < <(find . -path ./build -prune -o -path ./tests/fuzz/seeds -prune -o \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print0)
    mapfile -d '' scripts < <(find . -path ./build -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \
        -o -name '*.sh' -o -name '*.py' \) -print0)
fi
cxx=()
for file in "${sources[@]}"; do
    [[ $file == *.h.in ]] || cxx+=("$file")
done
if ! clang-format --dry-run --Werror -- "${cxx[@]}"; then
    echo "Formatting differs: run clang-format -i on the files named above." >&2
    status=1
fi
for file in "${sources[@]}" "${scripts[@]}"; do
    if ! head -n 2 -- "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
        echo "$file: no SPDX-License-Identifier line at its top" >&2
        status=1
    fi
done
exit $status
