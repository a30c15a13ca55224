#pragma once

// How quillmark-print turns a file's bytes into the lines it prints: UTF-8
// (with or without a byte-order mark), UTF-16 when a byte-order mark says so,
// anything else as Latin-1, so that every file prints something.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Latin1 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

DecodedText DecodeText(const QByteArray& bytes);

// The text's lines, split at CR LF, LF or a lone CR; the break after the last
// line does not start another one, so an empty text has no lines. Control
// characters other than the tab have no glyph and show as U+FFFD.
QStringList SplitLines(const QString& text);
