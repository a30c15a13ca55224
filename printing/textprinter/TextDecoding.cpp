/*
 * Turns a file's raw bytes into printable lines in two steps that main runs in order. DecodeText
 * picks UTF-8 or UTF-16 from a byte-order mark; otherwise it tries strict UTF-8 and falls back to
 * Latin-1, which maps every byte to one character and so cannot fail. SplitLines then breaks the
 * text at line ends and swaps characters with no glyph for U+FFFD.
 */
#include "TextDecoding.h"

#include "base/ControlCharacter.h"

#include <QStringDecoder>

namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    // A file shorter than the mark cannot carry it, and this test keeps the loop below from
    // reading past the end.
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char byte : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != byte)
            return false;
    }
    return true;
}

QString decodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes, bool* failed = nullptr)
{
    // With ConvertInitialBom, a second mark right after the one sliced off stays in the text as
    // U+FEFF instead of being dropped.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (failed)
        *failed = decoder.hasError();
    return text;
}

bool hasNoGlyph(char16_t c)
{
    return IsControlCharacter(c) && c != u'\t';
}

} // namespace

DecodedText DecodeText(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return {decodeWith(QStringDecoder::Utf8, view.sliced(3)), TextEncoding::Utf8};
    if (startsWith(bytes, {0xFF, 0xFE}))
        return {decodeWith(QStringDecoder::Utf16LE, view.sliced(2)), TextEncoding::Utf16LittleEndian};
    if (startsWith(bytes, {0xFE, 0xFF}))
        return {decodeWith(QStringDecoder::Utf16BE, view.sliced(2)), TextEncoding::Utf16BigEndian};

    // Without a mark, one invalid UTF-8 sequence anywhere sends the whole file to Latin-1; an
    // empty file decodes as UTF-8.
    bool failed = false;
    QString text = decodeWith(QStringDecoder::Utf8, view, &failed);
    if (!failed)
        return {std::move(text), TextEncoding::Utf8};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1};
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString line;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break, so "a\r\nb" gives two lines, not "a", "" and "b".
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            lines << line;
            line.clear();
        } else {
            line += hasNoGlyph(c) ? QChar(QChar::ReplacementCharacter) : QChar(c);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}
