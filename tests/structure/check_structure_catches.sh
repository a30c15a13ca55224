#!/bin/bash
# SPDX-License-Identifier: MIT
# The structure check fails on a small tree whose folders include each other
# in a circle, and on one where a subsystem includes the window; it passes
# the same tree once both are mended.
set -euo pipefail
check=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")/../../scripts/check-structure.sh
tree=$(mktemp -d)
trap 'rm -rf -- "$tree"' EXIT
mkdir -p "$tree"/{app,base,filelist,intake,printing,platform,tests}
echo '#include "platform/Platform.h"' > "$tree/base/Guard.h"
echo '#include "base/Guard.h"' > "$tree/filelist/List.h"
echo '#include "filelist/List.h"' > "$tree/intake/Scan.h"
echo '#include "intake/Scan.h"' > "$tree/app/Form1.h"
echo '#include "app/Form1.h"' > "$tree/tests/test.cpp"

expect() {
    local want=$1 text=$2
    local out rc=0
    out=$(bash "$check" "$tree" 2>&1) || rc=$?
    if [ "$want" = fail ] && [ "$rc" -eq 0 ]; then echo "passed, should fail: $text"; echo "$out"; exit 1; fi
    if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then echo "failed, should pass: $text"; echo "$out"; exit 1; fi
    if [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; then echo "no \"$3\" in: $out"; exit 1; fi
}

expect pass "a clean tree" "platform base filelist intake app"
# A circle through three folders.
echo '#include "intake/Scan.h"' > "$tree/base/Circle.h"
expect fail "base -> intake -> filelist -> base" "circle"
rm "$tree/base/Circle.h"
# The window included from below.
printf '%s\n' '#include "app/Form1.h"' > "$tree/printing/Run.cpp"
expect fail "printing includes the window" "./printing/Run.cpp"
rm "$tree/printing/Run.cpp"
expect pass "mended again"
echo "ok"
