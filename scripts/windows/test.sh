#!/bin/bash
# SPDX-License-Identifier: MIT
# Builds the Windows program, its installer and its tests
# (scripts/windows/build.sh) and runs the tests under Wine through CTest.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")")
build=${QUILLMARK_WINDOWS_BUILD_DIR:-$root/build-windows}
started=$(date +%s)
"$root/scripts/windows/build.sh" all
built=$(date +%s)
cd "$build"
status=0
ctest --output-on-failure --timeout 600 -j "$(nproc)" || status=$?
echo "Windows build: $(( (built - started) / 60 )) min $(( (built - started) % 60 )) s;" \
    "tests under Wine: $(( ($(date +%s) - built) / 60 )) min $(( ($(date +%s) - built) % 60 )) s"
exit "$status"
