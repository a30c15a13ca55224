#!/bin/bash
# SPDX-License-Identifier: MIT
# Installs what Quillmark needs on Debian 12, by sets:
#
#   install-deps.sh run           building and running the program
#   install-deps.sh print-server  the private print server of scripts/run.sh
#   install-deps.sh package       making the Debian package
#   install-deps.sh [test]        everything: the sets above and the tools the
#                                 tests use (the default)
#
# Several sets may be named. It says which packages it installs and shows
# apt's progress while it does.
set -euo pipefail

# Building and running: the compiler and CMake, Qt with its translation tools
# (lrelease makes the translations at build time) and Qt's own translations,
# the CUPS library and client, HarfBuzz and its subsetter (the text printer
# reads and subsets its font with them), libqpdf (it counts, checks and picks
# the pages of a PDF), and the fonts printed text is set in:
# Liberation (metric twins of Arial and Courier) and two small packages that
# give glyphs for Devanagari, Thai, Chinese, Japanese and Korean, which would
# otherwise print as blank boxes.
run=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    qt6-l10n-tools qt6-translations-l10n
    libcups2-dev cups-client libharfbuzz-dev libqpdf-dev
    fonts-liberation2 fonts-freefont-ttf fonts-wqy-microhei
)
# The scheduler and the PDF printer's driver of the private print server.
print_server=(cups cups-client cups-filters)
# dpkg-dev (dpkg-shlibdeps) and file let cpack find the package's library
# dependencies.
package=(dpkg-dev file)
# The tests and trying things out: pdftotext reads printed jobs back; cups-bsd
# gives lpr; a virtual display (xvfb-run) shows the window without a desktop;
# setpriv and runuser (util-linux) run a test as another user; the
# en_US.UTF-8 locale is made; lintian, desktop-file-utils and
# appstream check the package; clang and its libFuzzer runtime build the fuzz
# target, clang-format checks the code's layout, and paps is the reference of
# the text printer's benchmark; dbus-daemon gives the tests of the task bar's
# progress and of notifications a session bus of their own.
test=(
    cups-bsd poppler-utils xvfb xauth util-linux locales dbus-daemon
    lintian desktop-file-utils appstream
    clang clang-format libclang-rt-14-dev paps
)

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(test)
packages=()
for set in "${sets[@]}"; do
    case $set in
        run) packages+=("${run[@]}") ;;
        print-server) packages+=("${print_server[@]}") ;;
        package) packages+=("${package[@]}") ;;
        test) packages+=("${run[@]}" "${print_server[@]}" "${package[@]}" "${test[@]}") ;;
        *)
            echo "install-deps.sh: unknown set '$set' (run, print-server, package or test)" >&2
            exit 2
            ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    case " ${missing[*]} " in *" $package "*) continue ;; esac
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Quillmark needs these packages: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}) or run this script as root." >&2
        exit 1
    fi
    echo "Installing ${#missing[@]} packages (${sets[*]}), with what they need: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    echo "Reading the package lists (apt-get update) ..."
    apt-get update -q | grep -v '^\(Hit\|Get\|Ign\):' || true
    # apt says what it fetches, unpacks and sets up, one line each.
    apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" \
        | grep --line-buffered -E '^(Need to get|After this|Get:|Unpacking|Setting up|E:)' || true
    for package in "${missing[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || {
            echo "install-deps.sh: $package could not be installed" >&2
            exit 1
        }
    done
fi

# The package's own scheduler is not needed: the program uses whatever CUPS
# answers, and the tests start a private one.
# The folder-listing order must not depend on the locale: a test and a
# benchmark compare it under en_US.UTF-8 with C.UTF-8, so that locale is made.
case " ${sets[*]} " in
    *" test "*)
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
        ;;
esac
