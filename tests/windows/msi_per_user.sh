#!/bin/bash
# SPDX-License-Identifier: MIT
# The installer for the current user only, under Wine.
#
# First the package as written: one package for either kind of install
# (ALLUSERS=2 in its Property table, MSIINSTALLPERUSER left to the command
# line, so that it installs for all users unless asked), marked as needing no
# administrator (bit 3 of its summary's Word Count), with nothing only an
# install for all users could write (no registry value at all, no action
# with elevated rights), its files
# below ProgramFiles64Folder and its entry in ProgramMenuFolder (the folders
# Windows Installer points at the user's own), and the action that puts a
# per-user install in the user's Programs folder.
#
# Then an install for the current user. Wine's installer knows no
# MSIINSTALLPERUSER and turns ALLUSERS=2 into 1 (an install for all users)
# whoever runs it, so the per-user install that Windows makes of
# "ALLUSERS=2 MSIINSTALLPERUSER=1" is asked of Wine as Windows itself then
# runs it, with ALLUSERS empty (and so are the upgrade and the uninstall,
# which Windows runs in the product's own context). Wine has no rights to
# keep apart either, so
# what is tested is where everything lands: the program in
# %LOCALAPPDATA%\Programs\Quillmark, its entry in the user's own Start menu,
# nothing in Program Files, the product registered for the user (HKCU) and
# not for the machine, and no key of ours in HKLM (the installer's own
# records of the product name its publisher; Wine keeps them, and its list
# of programs to uninstall, in HKLM for every install).
# The installed program starts with nothing but its own DLLs, shows its
# window and answers in German under LANG=de_DE.UTF-8.
#
# Last an upgrade: a second installer of the same build with a higher
# version replaces the first (one product left, the new one), and a setting
# written before is still there after it and after uninstalling.
#   msi_per_user.sh MSI BUILD_DIR QT_PREFIX SOURCE_DIR
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
msi=$(realpath -- "${1:?usage: msi_per_user.sh MSI BUILD_DIR QT_PREFIX SOURCE_DIR}")
build=$(realpath -- "${2:?}")
qt=$(realpath -- "${3:?}")
source=$(realpath -- "${4:?}")
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")
root=$(dirname -- "$(dirname -- "$here")")
: "${WINEPREFIX:?runs in the Wine prefix of the build}"
windows() { printf 'Z:%s' "${1//\//\\}"; }
wine_run() { bash "$root/scripts/windows/wine.sh" "$@"; }
work=$(mktemp -d)
program_pid=
finish() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    xvfb_stop
    rm -rf "$work"
}
trap finish EXIT
. "$here/display.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
# A product code as Windows Installer keeps it in the registry: each of the
# first three groups reversed, then each byte of the rest with its two
# digits swapped.
packed() {
    local hex=${1//[\{\}-]/}
    local out="" i
    for range in "0 8" "8 4" "12 4"; do
        set -- $range
        local part=${hex:$1:$2}
        for ((i = ${#part} - 1; i >= 0; i--)); do out+=${part:$i:1}; done
    done
    for ((i = 16; i < 32; i += 2)); do out+=${hex:$((i + 1)):1}${hex:$i:1}; done
    echo "$out"
}

# The package as written.
[ "$(property "$msi" ALLUSERS)" = 2 ] || fail "ALLUSERS is not 2 in the Property table"
[ -z "$(property "$msi" MSIINSTALLPERUSER)" ] || fail "MSIINSTALLPERUSER is set in the package: it would install per user by default"
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
(((words & 8) == 8)) || fail "the summary's Word Count ($words) does not say that no administrator is needed"
[ "$(msiinfo export "$msi" Registry | tail -n +4 | wc -l)" -eq 0 ] || fail "the package writes registry values"
directories=$(msiinfo export "$msi" Directory | tail -n +4 | tr -d '\r')
while IFS=$'\t' read -r directory parent _; do
    case "$directory" in TARGETDIR | ProgramFiles64Folder | ProgramMenuFolder) continue ;; esac
    # Every folder of ours hangs below the installation folder.
    path=$directory
    while [ "$path" != INSTALLDIR ] && [ -n "$path" ]; do
        path=$(awk -F'\t' -v name="$path" '$1 == name { print $2 }' <<<"$directories")
    done
    [ "$path" = INSTALLDIR ] || fail "the folder $directory is not below the installation folder"
done <<<"$directories"
grep -q $'^INSTALLDIR\tProgramFiles64Folder' <<<"$directories" || fail "the installation folder is not in ProgramFiles64Folder"
msiinfo export "$msi" Shortcut | grep -q $'^QuillmarkShortcut\tProgramMenuFolder\t' || fail "no Start-menu entry"
# No action runs with the installer's own rights (no-impersonation bit 2048).
while IFS=$'\t' read -r action type _; do
    (((type & 2048) == 0)) || fail "the action $action runs with elevated rights"
done < <(msiinfo export "$msi" CustomAction | tail -n +4 | tr -d '\r')
msiinfo export "$msi" CustomAction | tr -d '\r' | grep -qF $'PerUserFolder\t51\tINSTALLDIR\t[LocalAppDataFolder]Programs\\Quillmark\\' ||
    fail "no action that puts a per-user install in the user's Programs folder"
echo "PASS: the package installs for either, for all users unless asked"

# A second installer of the same build, one version higher.
version=$(property "$msi" ProductVersion)
IFS=. read -r major minor patch <<<"$version"
newer_version=$major.$minor.$((patch + 1))
newer=$(bash "$root/scripts/windows/make-msi.sh" "$build" "$qt" "$source" "$newer_version" "$work/newer" | tail -n 1)
[ -f "$newer" ] || fail "no second installer"

# Whatever Quillmark an earlier test left in the prefix goes first.
installed() { wine_run uninstaller --list 2>/dev/null | tr -d '\r' | sed -n 's/^\({[-0-9A-F]*}\)|||Quillmark$/\1/p'; }
for product in $(installed); do
    wine_run msiexec /x "$product" /qn >/dev/null 2>&1 || true
done
[ -z "$(installed)" ] || fail "an earlier install could not be removed"

local_data=$(wine_run cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
folder=$(wine_run winepath -u "$local_data\\Programs\\Quillmark" 2>/dev/null | tr -d '\r')
all_users_folder="$WINEPREFIX/drive_c/Program Files/Quillmark"
settings='HKCU\Software\Vellorin\Quillmark'
setting_before=$(wine_run reg query "$settings" /v Combo2 2>/dev/null | tr -d '\r' | sed -n 's/.*Combo2[[:space:]]*REG_SZ[[:space:]]*//p' || true)
setting() { wine_run reg query "$settings" /v Combo2 2>/dev/null | tr -d '\r' | sed -n 's/.*Combo2[[:space:]]*REG_SZ[[:space:]]*//p'; }
restore_setting() {
    if [ -n "$setting_before" ]; then
        wine_run reg add "$settings" /v Combo2 /t REG_SZ /d "$setting_before" /f >/dev/null 2>&1 || true
    else
        wine_run reg delete "$settings" /v Combo2 /f >/dev/null 2>&1 || true
    fi
}
trap 'restore_setting; finish' EXIT

cp "$WINEPREFIX/system.reg" "$work/system-before.reg"
wine_run msiexec /i "$(windows "$msi")" /qn ALLUSERS= || fail "the per-user install failed"
wineserver --wait # the registry written out
product=$(property "$msi" ProductCode)
[ -f "$folder/quillmark.exe" ] || fail "not installed in $folder"
for file in quillmark-print.exe Qt6Core.dll platforms/qwindows.dll translations/quillmark_de.qm \
    translations/qtbase_de.qm "Samples/Short Letter.txt"; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done
[ ! -e "$all_users_folder" ] || fail "something was put in Program Files"
find "$WINEPREFIX/drive_c/users" -path '*AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillmark.lnk' | grep -q . ||
    fail "no entry in the user's Start menu"
! find "$WINEPREFIX/drive_c/ProgramData" -name 'Quillmark.lnk' 2>/dev/null | grep -q . || fail "an entry in the Start menu of all users"
code=$(packed "$product")
grep -qiF "[Software\\\\Microsoft\\\\Installer\\\\Products\\\\$code]" "$WINEPREFIX/user.reg" ||
    fail "the product is not registered for the user"
! grep -qiF "[Software\\\\Classes\\\\Installer\\\\Products\\\\$code]" "$WINEPREFIX/system.reg" ||
    fail "the product is registered for the machine"
! grep -qi '^\[Software\\\\Vellorin' "$WINEPREFIX/system.reg" || fail "HKLM holds a key of ours"
echo "PASS: installed for the current user in $folder"

version_line=$(cd "$folder" && WINEPATH= wine quillmark.exe --version 2>/dev/null | tr -d '\r')
[[ $version_line == "quillmark "* ]] || fail "the installed program answered \"$version_line\" to --version"
help=$(cd "$folder" && LANG=de_DE.UTF-8 WINEPATH= wine quillmark.exe --help 2>/dev/null | tr -d '\r')
grep -qx 'Aufruf: quillmark \[options\] \[FILE|FOLDER...\]' <<<"$help" || fail "no German usage line in: $help"
grep -qx 'Optionen:' <<<"$help" || fail "Qt's texts are not German in: $help"
(cd "$folder" && WINEPATH= exec wine quillmark.exe) >/dev/null 2>&1 &
program_pid=$!
the_window '^Quillmark$' >/dev/null || fail "the installed program showed no window"
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "PASS: the installed program starts, shows its window and speaks German under LANG=de_DE.UTF-8"

wine_run reg add "$settings" /v Combo2 /t REG_SZ /d 3 /f >/dev/null
wine_run msiexec /i "$(windows "$newer")" /qn ALLUSERS= || fail "the upgrade failed"
newer_product=$(property "$newer" ProductCode)
[ "$(installed)" = "$newer_product" ] || fail "after the upgrade installed: $(installed | tr '\n' ' '), not $newer_product alone"
[ -f "$folder/quillmark.exe" ] && [ -f "$folder/translations/quillmark_de.qm" ] || fail "the upgrade left no program"
[ ! -e "$all_users_folder" ] || fail "the upgrade put something in Program Files"
[ "$(setting)" = 3 ] || fail "the setting written before the upgrade is \"$(setting)\" after it"
version_line=$(cd "$folder" && WINEPATH= wine quillmark.exe --version 2>/dev/null | tr -d '\r')
[[ $version_line == "quillmark "* ]] || fail "after the upgrade the program answered \"$version_line\""
echo "PASS: $newer_version replaced $version and kept the setting"

wine_run msiexec /x "$newer_product" /qn ALLUSERS=
[ -z "$(installed)" ] || fail "still listed as installed after uninstalling"
[ ! -e "$folder/quillmark.exe" ] || fail "still there after uninstalling"
[ "$(setting)" = 3 ] || fail "uninstalling took the setting"
echo "PASS: uninstalled, the setting kept"
