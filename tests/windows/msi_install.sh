#!/bin/bash
# SPDX-License-Identifier: MIT
# The installer under Wine: installed quietly with msiexec and nothing else
# on its command line, it installs for all users: it puts the program, its
# text printer, DLLs, plugins, translations and data files in
# C:\Program Files\Quillmark and an entry in the Start menu; the installed
# program starts with nothing but what the installer brought (no Qt or
# runtime folder on the DLL path), answers in German under
# LANG=de_DE.UTF-8 (its own texts and Qt's) and shows its window;
# uninstalling takes it all away again. (The install for one user:
# msi_per_user.sh.)
#   msi_install.sh MSI
set -euo pipefail
# A command that fails says where, also when it printed nothing itself.
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
msi=$(realpath -- "${1:?usage: msi_install.sh MSI}")
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
: "${WINEPREFIX:?runs in the Wine prefix of the build}"
windows() { printf 'Z:%s' "${1//\//\\}"; }
wine_run() { bash "$root/scripts/windows/wine.sh" "$@"; }
program_pid=
finish() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    xvfb_stop
}
trap finish EXIT
. "$here/display.sh"

folder="$WINEPREFIX/drive_c/Program Files/Quillmark"
# Whatever Quillmark an earlier installer left in the prefix goes first.
installed() { wine_run uninstaller --list 2>/dev/null | tr -d '\r' | sed -n 's/^\({[-0-9A-F]*}\)|||Quillmark$/\1/p'; }
for product in $(installed); do
    wine_run msiexec /x "$product" /qn >/dev/null 2>&1 || true
done
wine_run msiexec /i "$(windows "$msi")" /qn
for file in quillmark.exe quillmark-print.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll zlib1.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll HAND-M.CUR drag.ico x/o.cjs "Samples/Short Letter.txt" \
    translations/quillmark_de.qm translations/quillmark_fr.qm translations/quillmark_es.qm \
    translations/qtbase_de.qm translations/qtbase_fr.qm translations/qtbase_es.qm; do
    [ -f "$folder/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Quillmark.lnk' | grep -q . ||
    { echo "no Start-menu entry" >&2; exit 1; }

# Only the installed folder: no Qt or mingw runtime folder on the DLL path.
version=$(cd "$folder" && WINEPATH= wine quillmark.exe --version 2>/dev/null | tr -d '\r')
echo "installed program: $version"
[[ $version == "quillmark "* ]]
printer_help=$(cd "$folder" && WINEPATH= wine quillmark-print.exe --help 2>/dev/null | head -n 1 | tr -d '\r')
[[ $printer_help == "Usage: quillmark-print"* ]]
# The program's texts from its translations folder, and Qt's own beside them.
help=$(cd "$folder" && LANG=de_DE.UTF-8 WINEPATH= wine quillmark.exe --help 2>/dev/null | tr -d '\r')
grep -qx 'Aufruf: quillmark \[options\] \[FILE|FOLDER...\]' <<<"$help" || { echo "not German: $help" >&2; exit 1; }
grep -qx 'Optionen:' <<<"$help" || { echo "Qt's texts not German: $help" >&2; exit 1; }
echo "the installed program speaks German under LANG=de_DE.UTF-8"
(cd "$folder" && WINEPATH= exec wine quillmark.exe) >/dev/null 2>&1 &
program_pid=$!
the_window '^Quillmark$' >/dev/null || { echo "the installed program showed no window" >&2; exit 1; }
echo "the installed program shows its window"
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=

wine_run msiexec /x "$(windows "$msi")" /qn
[ -z "$(installed)" ] || { echo "still listed as installed after uninstalling" >&2; exit 1; }
[ ! -e "$folder/quillmark.exe" ] || { echo "still there after uninstalling" >&2; exit 1; }
echo "installed, started and uninstalled"
