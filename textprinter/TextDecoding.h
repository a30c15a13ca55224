// SPDX-License-Identifier: MIT
#pragma once

// How quillmark-print turns a file's bytes into text: UTF-8 (with or without
// a byte-order mark), UTF-16 when a byte-order mark says so, anything else as
// Windows-1252. A file whose start is not text (a NUL byte outside UTF-16, or
// mostly control characters) is not printed at all.
//
// Files are read twice in chunks, never whole: EncodingProbe looks at every
// byte once to choose the encoding, TextDecoder then turns the same bytes
// into text as they come.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1252 };

// How much of a file's start decides whether it is text.
constexpr qsizetype TextSniffBytes = 8192;

class EncodingProbe {
public:
    void feed(QByteArrayView bytes);
    // After every byte has been fed.
    TextEncoding encoding() const;
    bool looksLikeText() const;

private:
    void validateUtf8(QByteArrayView bytes);

    QByteArray m_head; // the first TextSniffBytes bytes
    bool m_utf8 = true;
    int m_pending = 0; // continuation bytes still expected
    unsigned char m_low = 0x80; // the range the next continuation byte must lie in
    unsigned char m_high = 0xBF;
};

class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding);
    // The text of the next chunk of the file, the byte-order mark left out; a
    // character split between two chunks comes with the second.
    QString decode(QByteArrayView bytes);
    // What an incomplete character at the very end stands for (U+FFFD), if any.
    QString finish();

private:
    TextEncoding m_encoding;
    QStringDecoder m_decoder;
    qsizetype m_markLeft = 0; // bytes of the byte-order mark still to skip
    QByteArray m_carry; // the start of a character the last chunk did not finish
};

// Whether a file that starts with these bytes (at most TextSniffBytes) is text.
bool looksLikeText(QByteArrayView head, TextEncoding encoding);

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// The whole of a text held in memory, decoded as a file with these bytes is.
DecodedText decodeText(QByteArrayView bytes);
