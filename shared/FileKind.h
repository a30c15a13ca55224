// SPDX-License-Identifier: MIT
#pragma once

// What a file is, told by its first bytes and never by its name: a PDF, a
// PostScript program and PNG, JPEG, TIFF and GIF images go to the print
// server as they are, with their own MIME type, and its filters print them;
// anything else is text or not printed at all. Qt Core only: the text
// printer and the window (which marks such rows in its list) tell files
// apart with this one recogniser.

#include <QByteArrayView>

enum class FileKind { Other, Pdf, PostScript, Png, Jpeg, Tiff, Gif };

// How many bytes of a file's start recognise it.
constexpr qsizetype FileKindBytes = 8;

// The kind of a file whose first bytes are head (at least FileKindBytes when
// the file has that many); Other for text and anything unknown.
FileKind recogniseFile(QByteArrayView head);
// The MIME type the print server knows the kind by; null for Other.
const char* mimeTypeOf(FileKind kind);
// The kind's name in messages ("PDF", "PNG image", ...); null for Other.
const char* kindName(FileKind kind);
inline bool isImage(FileKind kind)
{
    return kind == FileKind::Png || kind == FileKind::Jpeg || kind == FileKind::Tiff || kind == FileKind::Gif;
}
