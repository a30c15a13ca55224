#!/bin/bash
# SPDX-License-Identifier: MIT
# Reads the program's texts from the sources into translations/*.ts with Qt's
# lupdate (Debian package qt6-l10n-tools): a new text is added unfinished, a
# text no longer in the sources is dropped, every translation already made is
# kept. Then says how many texts each language still lacks; until they are
# translated (in Qt Linguist or any editor), the program shows them in
# English. The build makes the .qm files from the .ts files.
set -euo pipefail
root=$(dirname -- "$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")")
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "lupdate not found: install qt6-l10n-tools" >&2; exit 1; }
cd "$root"
languages=(de es fr)
files=()
for language in "${languages[@]}"; do files+=("translations/quillmark_$language.ts"); done
# The window's sources; the text printer is a program of its own.
"$lupdate" -silent -no-obsolete -locations none -extensions cpp,h \
    app base filelist intake printing platform -ts "${files[@]}"
for file in "${files[@]}"; do
    unfinished=$(grep -c 'type="unfinished"' "$file" || true)
    echo "$file: $unfinished text(s) to translate"
done
