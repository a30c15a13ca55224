#!/bin/bash
# SPDX-License-Identifier: MIT
# Makes the Windows installer with wixl: quillmark.exe and its text printer,
# the Qt DLLs and plugins they load, the mingw-w64 runtime DLLs, the
# translations (the program's and Qt's own, in translations\), the samples,
# pointer files and skin, with an entry in the Start menu.
#
# One package for either kind of install, as Windows Installer 5 defines it
# (a dual-purpose package): by default for all users, in Program Files, which
# asks for an administrator; with ALLUSERS=2 MSIINSTALLPERUSER=1 for the
# current user only, in %LOCALAPPDATA%\Programs\Quillmark with the entry in
# that user's Start menu, without administrator rights. It holds nothing
# that only an install for all users could write: no registry value, no
# service, no shared folder of its own.
#   make-msi.sh BUILD_DIR QT_PREFIX SOURCE_DIR VERSION [OUT_DIR]
# OUT_DIR (default BUILD_DIR) receives quillmark-VERSION.msi and the files
# it is made from (msi/).
set -euo pipefail
build=$(realpath -- "${1:?usage: make-msi.sh BUILD_DIR QT_PREFIX SOURCE_DIR VERSION [OUT_DIR]}")
qt=$(realpath -- "${2:?}")
source=$(realpath -- "${3:?}")
version=${4:?}
out=$(realpath -m -- "${5:-$build}")
runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
stage=$out/msi/Quillmark
msi=$out/quillmark-$version.msi

rm -rf "$out/msi"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats" "$stage/translations"
cp "$build/quillmark.exe" "$build/quillmark-print.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$qt/bin/zlib1.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt/plugins/imageformats/"*.dll "$stage/imageformats/"
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
cp -r "$source/resources/Samples" "$source/resources/x" "$stage/"
cp "$source/resources/HAND-M.CUR" "$source/resources/drag.ico" "$stage/"
cp "$source/LICENSE" "$stage/LICENSE.txt"
# The translations the build made: the program's (quillmark_LANGUAGE.qm) and
# Qt's own for the same languages (qtbase_LANGUAGE.qm), where the program
# looks for both (app/Translations.cpp).
for language in de es fr; do
    for name in quillmark qtbase; do
        cp "$build/translations/${name}_$language.qm" "$stage/translations/"
    done
done

# One component per file, in the installation folder's tree.
(cd "$out/msi" && find Quillmark -type f | LC_ALL=C sort |
    wixl-heat --prefix Quillmark/ --directory-ref INSTALLDIR --component-group ProgramFiles \
        --var var.SourceDir --win64) > "$out/msi/files.wxs"

# The upgrade code stays the same for every version: a newer installer
# replaces an older one, in the same kind of install.
#
# ALLUSERS=2 with MSIINSTALLPERUSER unset installs for all users. Given
# MSIINSTALLPERUSER=1, Windows Installer 5 installs for the current user,
# empties ALLUSERS and points ProgramFiles64Folder and ProgramMenuFolder at
# the user's own folders. PerUserFolder puts a per-user install in the
# user's Programs folder also where that redirection does not happen (an
# install started with ALLUSERS="", or an installer that knows no
# MSIINSTALLPERUSER, such as Wine's), unless INSTALLDIR was given.
#
# The Start-menu entry's component has the installation folder as its key
# path: no registry value is needed to keep it.
cat > "$out/msi/quillmark.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Quillmark" Language="1033" Version="$version" Manufacturer="Vellorin"
           UpgradeCode="6F0C5A3E-2B1D-4C7A-9E55-0B7D2C4A9F31">
    <Package InstallerVersion="500" Compressed="yes" Description="Quillmark $version" Manufacturer="Vellorin"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of Quillmark is already installed."/>
    <Media Id="1" Cabinet="quillmark.cab" EmbedCab="yes"/>
    <Property Id="ALLUSERS" Value="2"/>
    <CustomAction Id="PerUserFolder" Property="INSTALLDIR" Value="[LocalAppDataFolder]Programs\\Quillmark\\"
                  Impersonate="yes"/>
    <InstallUISequence>
      <Custom Action="PerUserFolder" Before="CostFinalize">NOT ALLUSERS AND NOT INSTALLDIR</Custom>
    </InstallUISequence>
    <InstallExecuteSequence>
      <Custom Action="PerUserFolder" Before="CostFinalize">NOT ALLUSERS AND NOT INSTALLDIR</Custom>
    </InstallExecuteSequence>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Quillmark"/>
      </Directory>
      <Directory Id="ProgramMenuFolder"/>
    </Directory>
    <DirectoryRef Id="INSTALLDIR">
      <Component Id="StartMenuEntry" Guid="C91CA723-3609-4669-85E4-4D03A0ECCFFD" Win64="yes">
        <Shortcut Id="QuillmarkShortcut" Directory="ProgramMenuFolder" Name="Quillmark"
                  Description="Print many text files in one run" Target="[INSTALLDIR]quillmark.exe"
                  WorkingDirectory="INSTALLDIR"/>
      </Component>
    </DirectoryRef>
    <Feature Id="Complete" Title="Quillmark" Level="1">
      <ComponentGroupRef Id="ProgramFiles"/>
      <ComponentRef Id="StartMenuEntry"/>
    </Feature>
  </Product>
</Wix>
WXS
rm -f "$msi"
# wixl takes the files' paths relative to the folder it runs in.
(cd "$stage" && wixl -a x64 -D SourceDir=. -D Win64=yes -o "$msi" ../quillmark.wxs ../files.wxs)

# A package that may install per user says so in its summary: bit 3 (8) of
# Word Count, "no elevated privileges needed", without which Windows asks
# for an administrator before any install. wixl sets it only for a package
# that is per-user alone, so it is set here through libmsi, wixl's own
# library (a per-machine install of the package still asks: Windows
# Installer 5 does that for every install for all users).
python3 - "$msi" <<'PY'
import ctypes
import sys


class GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", ctypes.c_char_p)]


msi = ctypes.CDLL("libmsi.so.0")
pointer = ctypes.c_void_p
msi.libmsi_database_new.restype = pointer
msi.libmsi_database_new.argtypes = [ctypes.c_char_p, ctypes.c_uint, ctypes.c_char_p, pointer]
msi.libmsi_summary_info_new.restype = pointer
msi.libmsi_summary_info_new.argtypes = [pointer, ctypes.c_uint, pointer]
msi.libmsi_summary_info_get_int.argtypes = [pointer, ctypes.c_int, pointer]
msi.libmsi_summary_info_set_int.argtypes = [pointer, ctypes.c_int, ctypes.c_int, pointer]
msi.libmsi_summary_info_persist.argtypes = [pointer, pointer]
msi.libmsi_database_commit.argtypes = [pointer, pointer]
for function in ("libmsi_summary_info_set_int", "libmsi_summary_info_persist", "libmsi_database_commit"):
    getattr(msi, function).restype = ctypes.c_int
WORD_COUNT = 15  # the summary property's id (LIBMSI_PROPERTY_SOURCE)
TRANSACT = 4  # LIBMSI_DB_FLAGS_TRANSACT
NO_ELEVATION = 8
error = ctypes.POINTER(GError)()
path = sys.argv[1].encode()
database = msi.libmsi_database_new(path, TRANSACT, path, ctypes.byref(error))
summary = database and msi.libmsi_summary_info_new(database, 1, ctypes.byref(error))
done = False
if summary:
    words = msi.libmsi_summary_info_get_int(summary, WORD_COUNT, ctypes.byref(error))
    done = (
        msi.libmsi_summary_info_set_int(summary, WORD_COUNT, words | NO_ELEVATION, ctypes.byref(error))
        and msi.libmsi_summary_info_persist(summary, ctypes.byref(error))
        and msi.libmsi_database_commit(database, ctypes.byref(error))
    )
if not done:
    sys.exit(f"{sys.argv[1]}: the summary could not be marked per-user capable: "
             + (error.contents.message.decode() if error else "unknown error"))
PY
echo "$msi"
