#!/bin/bash
# SPDX-License-Identifier: MIT
# Renders the icon (resources/icons/quillmark.svg) to the PNG sizes that the
# package installs in the hicolor theme; the results are committed. Needs
# rsvg-convert (Debian package librsvg2-bin); the build itself does not.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
icons=$root/resources/icons
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/quillmark.svg" -o "$icons/hicolor/${size}x${size}/apps/quillmark.png"
done
