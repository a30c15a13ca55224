#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds Quillmark and runs every test through CTest.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${QUILLMARK_BUILD_DIR:-$root/build}
cd "$build"
# The tests print through a private scheduler that the test run starts and
# stops itself; they never touch the machine's own printers or settings.
ctest --output-on-failure --timeout 600 -j "$(nproc)"
# Then fuzzing, in a build of its own with clang and the sanitizers: a
# minute of quillmark-print's text handling, twenty seconds of the settings
# file's reader and writer and twenty seconds of the files printed as they
# are (the recogniser, a PDF's check, count and sides, the PostScript count);
# QUILLMARK_FUZZ_SECONDS sets the first, the others take a third of it.
# Anything it finds fails the run.
"$root/scripts/fuzz.sh" "${QUILLMARK_FUZZ_SECONDS:-60}"
# Last, the Windows program: cross-built, its installer made, and its tests
# run under Wine (QUILLMARK_WINDOWS=0 leaves it out). It needs Qt built for
# Windows: without the prebuilt one at hand (scripts/windows/qt-prefix.sh),
# building it from source takes some 40 minutes, so that happens only when
# asked for (QUILLMARK_BUILD_QT=1); otherwise the part is skipped, saying so.
if [ "${QUILLMARK_WINDOWS:-1}" != 0 ]; then
    if [ "${QUILLMARK_BUILD_QT:-0}" = 1 ] || why=$("$root/scripts/windows/qt-prefix.sh" --at-hand); then
        "$root/scripts/windows/test.sh"
    else
        echo "Windows part skipped: the prebuilt Qt for Windows is not at hand ($why);" \
            "run QUILLMARK_BUILD_QT=1 bash scripts/test.sh to build it from source (about 40 minutes)," \
            "or put qt6-base-6.4.2-mingw-w64-x86_64.tar.xz in $(dirname -- "$root")/shared/toolchains/" \
            "(or name it in QUILLMARK_QT_TARBALL)."
    fi
fi
