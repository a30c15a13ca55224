#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs a Windows program of the build under Wine, in a Wine prefix of the
# build's own ($WINEPREFIX, else build-windows/wine), with the Qt and mingw
# runtime DLLs on its DLL path. The tests run through it
# (CMAKE_CROSSCOMPILING_EMULATOR); it never touches ~/.wine.
#   scripts/windows/wine.sh PROGRAM.exe [ARG...]
set -euo pipefail
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
build=${QUILLMARK_WINDOWS_BUILD_DIR:-$root/build-windows}
qt=${QUILLMARK_QT_PREFIX:-$("$here/qt-prefix.sh")}
export WINEPREFIX=${WINEPREFIX:-$build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop integration or Mono/Gecko prompts in a prefix made here.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
windows() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(windows "$qt/bin");$(windows /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(windows /usr/x86_64-w64-mingw32/lib)"
# The prefix is made once: programs started together (tests run in parallel)
# take turns, and the later ones find it made.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX/.made.lock"
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver --wait || true
    fi
    exec 9>&-
fi
exec wine "$@"
