#!/bin/bash
# SPDX-License-Identifier: MIT
# quillmark.exe's answers on the command line, as a window program: into a
# pipe, into a file a Command Prompt redirects to, and onto the console of
# the program that started it (which it attaches to, having none of its
# own), in English and, under LANG=de_DE.UTF-8, in German: the program's
# texts and Qt's own, with their accented letters whole on the console.
#   command_line.sh QUILLMARK_EXE CONSOLE_PROBE_EXE VERSION
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
exe=$(realpath -- "${1:?usage: command_line.sh QUILLMARK_EXE CONSOLE_PROBE_EXE VERSION}")
probe=$(realpath -- "${2:?}")
version=${3:?}
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
windows() { printf 'Z:%s' "${1//\//\\}"; }
wine_run() { bash "$root/scripts/windows/wine.sh" "$@"; }
work=$(mktemp -d)
finish() {
    xvfb_stop
    rm -rf "$work"
}
trap finish EXIT
# The console Wine makes for the probe needs a display.
. "$here/display.sh"

failures=0
expect() { # NAME TEXT WANTED...
    local name=$1 text=$2
    shift 2
    local wanted
    for wanted in "$@"; do
        if ! grep -qxF -- "$wanted" <<<"$text"; then
            echo "FAIL: $name: no line \"$wanted\" in:"
            sed 's/^/    /' <<<"$text"
            failures=$((failures + 1))
            return
        fi
    done
    echo "PASS: $name"
}

# Into a pipe.
status=0
output=$(wine_run "$(windows "$exe")" --version 2>/dev/null | tr -d '\r') || status=$?
expect "--version into a pipe" "$output" "quillmark $version"
status=0
errors=$(wine_run "$(windows "$exe")" --no-such-option 2>&1 >/dev/null | tr -d '\r') || status=$?
expect "a wrong option, exit status $status" "$errors" "quillmark: Unknown option 'no-such-option'." \
    "Try 'quillmark --help' for more information."
[ "$status" -eq 2 ] || { echo "FAIL: a wrong option ended with $status, not 2"; failures=$((failures + 1)); }
output=$(LANG=de_DE.UTF-8 wine_run "$(windows "$exe")" --help 2>/dev/null | tr -d '\r')
expect "German help into a pipe" "$output" "Aufruf: quillmark [options] [FILE|FOLDER...]" "Optionen:"

# Into a file, as a Command Prompt redirects.
wine_run cmd /c "$(windows "$exe") --version > $(windows "$work/version.txt")" >/dev/null 2>&1
expect "--version into a file" "$(tr -d '\r' < "$work/version.txt")" "quillmark $version"

# Onto the starting program's console.
output=$(wine_run "$(windows "$probe")" "$(windows "$exe")" --version 2>/dev/null | tr -d '\r')
expect "--version on the console" "$output" "exit 0" "quillmark $version"
output=$(LANG=de_DE.UTF-8 wine_run "$(windows "$probe")" "$(windows "$exe")" --help 2>/dev/null | tr -d '\r')
expect "German help on the console" "$output" "exit 0" "Aufruf: quillmark [options] [FILE|FOLDER...]" "Optionen:" \
    "  files          Dateien und Ordner, die der Liste hinzugefügt werden."
[ "$failures" -eq 0 ]
