#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what Quillmark needs to build, run and test on Debian 12.
set -euo pipefail
# dpkg-dev (dpkg-shlibdeps) and file let cpack find the package's library
# dependencies; lintian, desktop-file-utils and appstream check the package.
# clang and its libFuzzer runtime build the fuzz target of the test run, and
# clang-format checks that the code keeps the project's layout;
# paps is the reference of the text printer's benchmark. libharfbuzz-dev
# (HarfBuzz and its subsetter) reads and subsets the text printer's font.
# Besides Liberation (metric twins of Arial and Courier), two small font
# packages give printed text glyphs for Devanagari, Thai, Chinese, Japanese
# and Korean, which would otherwise print as blank boxes.
packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libharfbuzz-dev
    libcups2-dev cups cups-client cups-filters cups-bsd
    poppler-utils fonts-liberation2 fonts-freefont-ttf fonts-wqy-microhei
    xvfb xauth util-linux locales
    clang clang-format libclang-rt-14-dev paps
    dpkg-dev file lintian desktop-file-utils appstream
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Quillmark needs these packages: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}) or run this script as root." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The package's own scheduler is not needed: the program uses whatever CUPS
# answers, and the tests start a private one.
# The folder-listing order must not depend on the locale: a test and a
# benchmark compare it under en_US.UTF-8 with C.UTF-8, so that locale is made.
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Without the en_US.UTF-8 locale the listing-order test compares fewer locales;" \
            "run this script as root to make it." >&2
    else
        sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -qx 'en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    fi
fi
