#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Windows program from Linux: quillmark.exe and its text printer,
# cross-compiled with mingw-w64 against Qt for Windows, and the installer
# build-windows/quillmark-VERSION.msi (or in $QUILLMARK_WINDOWS_BUILD_DIR).
# Installs what it needs first (as root). Runs nothing else; the tests under
# Wine are scripts/windows/test.sh.
#   scripts/windows/build.sh [TARGET...]   (default: the installer and all it holds)
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")")
build=${QUILLMARK_WINDOWS_BUILD_DIR:-$root/build-windows}
"$root/scripts/windows/install-deps.sh"
qt=$("$root/scripts/windows/qt-prefix.sh")
# ccache, where installed, makes rebuilds in several work trees cheap.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr "${launcher[@]}" >/dev/null
targets=()
for target in "${@:-msi}"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
