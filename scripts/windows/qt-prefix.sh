#!/bin/bash
# SPDX-License-Identifier: MIT
# Prints the folder of a Qt 6.4.2 built for Windows (mingw-w64, x86_64),
# making it first when it is not there yet. It is unpacked from the shared
# tarball (shared/toolchains/ beside the clone, or $QUILLMARK_QT_TARBALL) when
# that is there and its SHA-256 is the one below; otherwise it is built from
# Debian's own source by scripts/windows/build-qt.sh, which takes about 40
# minutes on two cores. Either way it lands in the cache folder
# ($QUILLMARK_CACHE, else ~/.cache/quillmark) and is made only once.
#   qt-prefix.sh             prints the folder (making it first if need be)
#   qt-prefix.sh --at-hand   makes nothing: exit status 0 when the folder is
#                            there or the tarball is, else 1 with the reason
#                            on standard output
set -euo pipefail
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
name=qt6-base-6.4.2-mingw-w64-x86_64.tar.xz
tarball=${QUILLMARK_QT_TARBALL:-$(dirname -- "$root")/shared/toolchains/$name}
# A work tree of a clone (git worktree) also finds it beside the clone itself.
if [ -z "${QUILLMARK_QT_TARBALL:-}" ] && [ ! -f "$tarball" ]; then
    common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    if [ -n "$common" ] && [ -f "$(dirname -- "$(dirname -- "$common")")/shared/toolchains/$name" ]; then
        tarball=$(dirname -- "$(dirname -- "$common")")/shared/toolchains/$name
    fi
fi
expected=2f9fb7689086ef8521d0e127bc40beed6fe765ddce98c2ae520295c6e8e31f8a
cache=${QUILLMARK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark}
prefix=$cache/qt6-base-6.4.2-mingw-w64-x86_64

sound_tarball() { [ -f "$tarball" ] && [ "$(sha256sum < "$tarball" | cut -d' ' -f1)" = "$expected" ]; }

if [ "${1:-}" = --at-hand ]; then
    if [ -f "$prefix/.complete" ] || sound_tarball; then
        exit 0
    elif [ -f "$tarball" ]; then
        echo "$tarball does not have the expected SHA-256, and $prefix has not been made"
    else
        echo "no $tarball, and $prefix has not been made"
    fi
    exit 1
fi

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
if sound_tarball; then
    echo "Unpacking Qt for Windows from $tarball" >&2
    rm -rf "$prefix.part"
    mkdir -p "$prefix.part"
    tar -C "$prefix.part" -xJf "$tarball"
else
    if [ -f "$tarball" ]; then
        echo "$tarball does not have the expected SHA-256: not used." >&2
    else
        echo "No prebuilt Qt for Windows at $tarball." >&2
    fi
    echo "Building Qt 6.4.2 for Windows from Debian's source into $cache;" \
        "this takes about 40 minutes on two cores (once: the result is kept)." >&2
    started=$(date +%s)
    "$here/build-qt.sh" "$cache/qt-build" "$prefix.part" >&2
    echo "Qt for Windows was built in $(( ($(date +%s) - started) / 60 )) minutes." >&2
fi
touch "$prefix.part/.complete"
rm -rf "$prefix"
mv "$prefix.part" "$prefix"
echo "$prefix"
