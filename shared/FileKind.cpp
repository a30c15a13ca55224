// SPDX-License-Identifier: MIT
#include "shared/FileKind.h"

namespace {

// False for a head shorter than the signature, so an empty or truncated head never matches.
bool startsWith(QByteArrayView head, QByteArrayView signature)
{
    return head.size() >= signature.size() && head.first(signature.size()) == signature;
}

} // namespace

// The signatures do not overlap, so the order of the tests does not decide the kind; the longest,
// PNG's, is eight bytes, which is FileKindBytes.
FileKind recogniseFile(QByteArrayView head)
{
    if (startsWith(head, QByteArrayView("%PDF-")))
        return FileKind::Pdf;
    if (startsWith(head, QByteArrayView("%!PS")))
        return FileKind::PostScript;
    if (startsWith(head, QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return FileKind::Png;
    if (startsWith(head, QByteArrayView("\xff\xd8\xff", 3)))
        return FileKind::Jpeg;
    // The explicit length of 4 keeps the zero byte in the signature. A TIFF opens with II
    // (little-endian) or MM (big-endian) followed by the number 42 in that byte order.
    if (startsWith(head, QByteArrayView("II*\0", 4)) || startsWith(head, QByteArrayView("MM\0*", 4)))
        return FileKind::Tiff;
    if (startsWith(head, QByteArrayView("GIF87a")) || startsWith(head, QByteArrayView("GIF89a")))
        return FileKind::Gif;
    return FileKind::Other;
}

// Both lookups return null for Other, so callers test the result before use.
const char* mimeTypeOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf:
        return "application/pdf";
    case FileKind::PostScript:
        return "application/postscript";
    case FileKind::Png:
        return "image/png";
    case FileKind::Jpeg:
        return "image/jpeg";
    case FileKind::Tiff:
        return "image/tiff";
    case FileKind::Gif:
        return "image/gif";
    case FileKind::Other:
        break;
    }
    return nullptr;
}

const char* kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Pdf:
        return "PDF";
    case FileKind::PostScript:
        return "PostScript";
    case FileKind::Png:
        return "PNG image";
    case FileKind::Jpeg:
        return "JPEG image";
    case FileKind::Tiff:
        return "TIFF image";
    case FileKind::Gif:
        return "GIF image";
    case FileKind::Other:
        break;
    }
    return nullptr;
}
