#!/bin/bash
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
