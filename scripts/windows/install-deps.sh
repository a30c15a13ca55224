#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what the Windows build, its tests under Wine and its installer need
# on Debian 12: the mingw-w64 cross compiler (posix threads), Debian's own Qt
# 6.4.2 host tools (moc, rcc, uic) and translation tools (lrelease), Qt's own
# translations (the same for every system), Wine, wixl (msitools) and
# Python, through which the installer's summary is finished with wixl's
# library, a virtual X display for the window and xdotool, with which the
# tests find and click it.
set -euo pipefail
packages=(
    cmake ninja-build xz-utils
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime
    libz-mingw-w64 libz-mingw-w64-dev
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n
    wine wine64 msitools wixl python3
    xvfb xauth xdotool
    cups cups-client cups-filters poppler-utils
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The Windows build needs these packages: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}) or run this script as root." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
