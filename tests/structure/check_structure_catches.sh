#!/bin/bash
# SPDX-License-Identifier: MIT
# The structure check fails on a small tree whose folders include each other
# in a circle, on one where a folder includes a folder it may not (without a
# circle), on an include that does not name its file from the top, and on one
# where a subsystem includes the window; it passes the same tree once each is
# mended.
set -euo pipefail
check=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")/../../scripts/check-structure.sh
tree=$(mktemp -d)
trap 'rm -rf -- "$tree"' EXIT
mkdir -p "$tree"/{app,base,filelist,intake,printing,platform,shared,textprinter,tests/fakes,bench}
echo '#include "shared/CupsDestinations.h"' > "$tree/platform/Platform.h"
echo '' > "$tree/shared/CupsDestinations.h"
echo '#include "platform/Platform.h"' > "$tree/base/Guard.h"
echo '#include "base/Guard.h"' > "$tree/filelist/List.h"
echo '#include "filelist/List.h"' > "$tree/intake/Scan.h"
echo '#include "intake/Scan.h"' > "$tree/app/Form1.h"
echo '#include "shared/CupsDestinations.h"' > "$tree/textprinter/Lines.h"
printf '%s\n' '#include "textprinter/Lines.h"' '#include "main.moc"' > "$tree/textprinter/main.cpp"
echo '' > "$tree/tests/fakes/Fake.h"
printf '%s\n' '#include "app/Form1.h"' '#include "tests/fakes/Fake.h"' > "$tree/tests/test.cpp"

expect() {
    local want=$1 text=$2
    local out rc=0
    out=$(bash "$check" "$tree" 2>&1) || rc=$?
    if [ "$want" = fail ] && [ "$rc" -eq 0 ]; then echo "passed, should fail: $text"; echo "$out"; exit 1; fi
    if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then echo "failed, should pass: $text"; echo "$out"; exit 1; fi
    if [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; then echo "no \"$3\" in: $out"; exit 1; fi
}

expect pass "a clean tree" "Layers, lowest first: shared"
# A circle through three folders.
echo '#include "intake/Scan.h"' > "$tree/base/Circle.h"
expect fail "base -> intake -> filelist -> base" "circle"
rm "$tree/base/Circle.h"
# Edges that make no circle but are not allowed: the text printer reaching
# into the window's side, a subsystem into another one beside it.
echo '#include "base/Guard.h"' > "$tree/textprinter/Report.cpp"
expect fail "textprinter includes base/" "textprinter/ may not include base/"
rm "$tree/textprinter/Report.cpp"
echo '#include "intake/Scan.h"' > "$tree/printing/Run.cpp"
expect fail "printing includes intake/" "printing/Run.cpp"
rm "$tree/printing/Run.cpp"
# Includes by bare name, in a program's folder and in the tests.
echo '#include "Lines.h"' > "$tree/textprinter/Pages.cpp"
expect fail "a sibling included by bare name" "textprinter/Pages.cpp:1:"
rm "$tree/textprinter/Pages.cpp"
echo '#include "fakes/Fake.h"' > "$tree/bench/bench.cpp"
expect fail "a test helper named from tests/ only" "bench/bench.cpp:1:"
rm "$tree/bench/bench.cpp"
# The window included from below.
printf '%s\n' '#include "app/Form1.h"' > "$tree/printing/Run.cpp"
expect fail "printing includes the window" "./printing/Run.cpp"
rm "$tree/printing/Run.cpp"
expect pass "mended again"
echo "ok"
