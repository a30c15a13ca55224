#!/bin/bash
# SPDX-License-Identifier: MIT
# Makes the Windows installer with wixl: quillmark.exe and its text printer,
# the Qt DLLs and plugins they load, the mingw-w64 runtime DLLs, the samples,
# pointer files and skin, installed in Program Files\Quillmark with an entry
# in the Start menu.
#   make-msi.sh BUILD_DIR QT_PREFIX SOURCE_DIR VERSION
set -euo pipefail
build=$(realpath -- "${1:?usage: make-msi.sh BUILD_DIR QT_PREFIX SOURCE_DIR VERSION}")
qt=$(realpath -- "${2:?}")
source=$(realpath -- "${3:?}")
version=${4:?}
runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
stage=$build/msi/Quillmark
msi=$build/quillmark-$version.msi

rm -rf "$build/msi"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats"
cp "$build/quillmark.exe" "$build/quillmark-print.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$qt/bin/zlib1.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$qt/plugins/imageformats/"*.dll "$stage/imageformats/"
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
cp -r "$source/resources/Samples" "$source/resources/x" "$stage/"
cp "$source/resources/HAND-M.CUR" "$source/resources/drag.ico" "$stage/"
cp "$source/LICENSE" "$stage/LICENSE.txt"

# One component per file, in the installation folder's tree.
(cd "$build/msi" && find Quillmark -type f | LC_ALL=C sort |
    wixl-heat --prefix Quillmark/ --directory-ref INSTALLDIR --component-group ProgramFiles \
        --var var.SourceDir --win64) > "$build/msi/files.wxs"

# The upgrade code stays the same for every version: a newer installer
# replaces an older one.
cat > "$build/msi/quillmark.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Quillmark" Language="1033" Version="$version" Manufacturer="Vellorin"
           UpgradeCode="6F0C5A3E-2B1D-4C7A-9E55-0B7D2C4A9F31">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Quillmark $version" Manufacturer="Vellorin"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of Quillmark is already installed."/>
    <Media Id="1" Cabinet="quillmark.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Quillmark"/>
      </Directory>
      <Directory Id="ProgramMenuFolder"/>
    </Directory>
    <DirectoryRef Id="ProgramMenuFolder">
      <Component Id="StartMenuEntry" Guid="3B8E1F52-7C4D-4E0A-A1B6-5D2F9C7E8A14" Win64="yes">
        <Shortcut Id="QuillmarkShortcut" Name="Quillmark" Description="Print many text files in one run"
                  Target="[INSTALLDIR]quillmark.exe" WorkingDirectory="INSTALLDIR"/>
        <RegistryValue Root="HKLM" Key="Software\\Vellorin\\Quillmark" Name="StartMenuEntry" Type="integer"
                       Value="1" KeyPath="yes"/>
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
echo "$msi"
