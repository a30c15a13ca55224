#!/bin/bash
# SPDX-License-Identifier: MIT
# Configures and builds Quillmark in build/ (or $QUILLMARK_BUILD_DIR): the
# targets named, or everything. The build type is RelWithDebInfo, or
# $QUILLMARK_BUILD_TYPE (scripts/run.sh builds Release, which compiles in
# about two thirds of the time).
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
build=${QUILLMARK_BUILD_DIR:-$root/build}
# ccache, where installed, makes rebuilds in several work trees cheap.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${QUILLMARK_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
