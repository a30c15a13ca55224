// SPDX-License-Identifier: MIT
#include "textprinter/TextDecoding.h"

#include <array>

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five bytes it
// leaves unassigned stand for the Latin-1 control characters of the same
// value.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

bool startsWith(QByteArrayView bytes, QByteArrayView mark)
{
    // A view shorter than the mark never matches, so a one-byte file is never taken for UTF-16.
    return bytes.size() >= mark.size() && bytes.first(mark.size()) == mark;
}

// The views take their sizes from the literals: 3 bytes for UTF-8 and 2 for each UTF-16 mark.
const QByteArrayView Utf8Mark("\xEF\xBB\xBF");
const QByteArrayView Utf16LeMark("\xFF\xFE");
const QByteArrayView Utf16BeMark("\xFE\xFF");

// Control characters that have no business in a text, in any number: all
// below the blank but the tab, line and page breaks, backspace and escape
// (used by overstrike and by coloured logs), and DEL and the C1 controls.
bool isStrayControl(char32_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\f':
    case u'\b':
    case 0x1B:
        return false;
    default:
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }
}

// "Mostly control characters": more than a quarter of them.
bool mostlyControls(qsizetype controls, qsizetype total)
{
    // Out of 8192 bytes, 2048 controls still pass as text, but 2049 do not.
    return controls * 4 > total;
}

// The number of bytes at the end of bytes that begin a UTF-8 sequence the
// chunk does not finish.
qsizetype unfinishedUtf8(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    // At most the last four bytes are looked at, because no UTF-8 sequence is longer. A chunk that
    // ends E2 82 stops at E2, two bytes back, which leads a 3-byte sequence, so 2 bytes are held
    // back. A chunk that ends E2 82 AC stops three bytes back, the sequence is complete, and 0 is
    // returned.
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

void EncodingProbe::feed(QByteArrayView bytes)
{
    // The head grows across calls but never beyond TextSniffBytes; the bytes past that are still
    // validated.
    if (m_head.size() < TextSniffBytes)
        m_head.append(bytes.first(qMin(bytes.size(), TextSniffBytes - m_head.size())));
    // Once one chunk proves the file is not UTF-8, later chunks are not checked.
    if (m_utf8)
        validateUtf8(bytes);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
void EncodingProbe::validateUtf8(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (m_pending > 0) {
            // The narrowed range applies only to the first continuation byte; the bytes after it
            // go back to 0x80..0xBF.
            if (byte < m_low || byte > m_high) {
                m_utf8 = false;
                return;
            }
            --m_pending;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (byte < 0x80)
            continue;
        // Leads 0xC0 and 0xC1 could only start overlong forms, and 0x80..0xBF cannot start a
        // sequence, so they fall to the else branch.
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_pending = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_pending = 2;
            // After E0, the range from 0xA0 rules out overlong 3-byte forms; after ED, the limit
            // of 0x9F rules out the surrogates.
            if (byte == 0xE0)
                m_low = 0xA0;
            else if (byte == 0xED)
                m_high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_pending = 3;
            // After F0, the range from 0x90 rules out overlong forms; after F4, the limit of 0x8F
            // keeps the result at most U+10FFFF. Leads F5 and above are rejected.
            if (byte == 0xF0)
                m_low = 0x90;
            else if (byte == 0xF4)
                m_high = 0x8F;
        } else {
            m_utf8 = false;
            return;
        }
    }
}

TextEncoding EncodingProbe::encoding() const
{
    // A byte-order mark decides before validity does. A file that is valid UTF-8 but ends inside a
    // sequence (m_pending not 0) is read as Windows-1252.
    if (startsWith(m_head, Utf8Mark))
        return TextEncoding::Utf8;
    if (startsWith(m_head, Utf16LeMark))
        return TextEncoding::Utf16LittleEndian;
    if (startsWith(m_head, Utf16BeMark))
        return TextEncoding::Utf16BigEndian;
    return m_utf8 && m_pending == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

bool EncodingProbe::looksLikeText() const
{
    return ::looksLikeText(m_head, encoding());
}

bool looksLikeText(QByteArrayView head, TextEncoding encoding)
{
    // Only the start is judged, even when the caller hands in more.
    head = head.first(qMin(head.size(), TextSniffBytes));
    if (encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf16BigEndian) {
        const bool little = encoding == TextEncoding::Utf16LittleEndian;
        qsizetype controls = 0;
        qsizetype units = 0;
        // Counting starts at 2 to skip the byte-order mark, and an odd last byte is ignored. NUL
        // units are counted as controls, because UTF-16 text of Latin letters is full of zero
        // bytes.
        for (qsizetype i = 2; i + 1 < head.size(); i += 2) {
            const auto first = static_cast<unsigned char>(head[i]);
            const auto second = static_cast<unsigned char>(head[i + 1]);
            const char16_t unit = little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
            ++units;
            if (unit == 0 || isStrayControl(unit))
                ++controls;
        }
        return !mostlyControls(controls, units);
    }
    // Outside UTF-16, a single NUL byte rejects the file.
    if (head.contains('\0'))
        return false;
    qsizetype controls = 0;
    for (const char c : head) {
        // Only bytes below 0x80 are counted, so UTF-8 continuation bytes and Windows-1252's
        // characters at 0x80 to 0x9F do not count as controls.
        if (isStrayControl(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
            ++controls;
    }
    return !mostlyControls(controls, head.size());
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        m_decoder = QStringDecoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // The mark is expected even for UTF-8; decode gives up on it at the first byte that
        // differs.
        m_markLeft = Utf8Mark.size();
        break;
    case TextEncoding::Utf16LittleEndian:
        m_decoder = QStringDecoder(
            QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        m_markLeft = Utf16LeMark.size();
        break;
    case TextEncoding::Utf16BigEndian:
        m_decoder = QStringDecoder(
            QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        m_markLeft = Utf16BeMark.size();
        break;
    case TextEncoding::Windows1252:
        break;
    }
}

QString TextDecoder::decode(QByteArrayView bytes)
{
    if (m_encoding == TextEncoding::Windows1252) {
        // Each byte becomes exactly one UTF-16 unit, so the size is known in advance and nothing
        // is carried between chunks.
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            *out++ = byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : char16_t(byte);
        }
        return text;
    }
    // The mark is skipped only when the file really begins with it (a UTF-8
    // file without one starts straight away).
    if (m_markLeft > 0) {
        const QByteArrayView mark = m_encoding == TextEncoding::Utf8 ? Utf8Mark
            : m_encoding == TextEncoding::Utf16LittleEndian          ? Utf16LeMark
                                                                     : Utf16BeMark;
        // seen is how much of the mark earlier chunks already matched. If one chunk is just EF BB,
        // both bytes match the end of the chunk and one byte of the mark is left. If the next
        // chunk starts with 41, nothing matches, so EF BB are put back as text in front of it.
        const qsizetype seen = mark.size() - m_markLeft;
        qsizetype matched = 0;
        while (matched < m_markLeft && matched < bytes.size() && bytes[matched] == mark[seen + matched])
            ++matched;
        if (matched == m_markLeft || matched == bytes.size()) {
            m_markLeft -= matched;
            bytes = bytes.sliced(matched);
        } else {
            // Not a mark after all: what was taken for one is text.
            m_carry = mark.first(seen).toByteArray();
            m_markLeft = 0;
        }
    }
    m_carry.append(bytes);
    qsizetype keep = 0;
    if (m_encoding == TextEncoding::Utf8) {
        keep = unfinishedUtf8(m_carry);
    } else {
        // An odd byte is held back. If the last whole unit is a high surrogate, it is held back
        // too, so the pair reaches the decoder in one call: for 5 bytes ending in D8 3D xx, 3
        // bytes stay.
        keep = m_carry.size() % 2;
        if (m_carry.size() - keep >= 2) {
            const qsizetype last = m_carry.size() - keep - 2;
            const auto first = static_cast<unsigned char>(m_carry[last]);
            const auto second = static_cast<unsigned char>(m_carry[last + 1]);
            const char16_t unit = m_encoding == TextEncoding::Utf16LittleEndian ? char16_t(first | second << 8)
                                                                                : char16_t(first << 8 | second);
            if (QChar::isHighSurrogate(unit))
                keep += 2;
        }
    }
    // The decoder gets only whole characters. The bytes held back stay at the start of m_carry,
    // and the next chunk is appended to them.
    QString text = m_decoder.decode(QByteArrayView(m_carry).first(m_carry.size() - keep));
    m_carry.remove(0, m_carry.size() - keep);
    return text;
}

QString TextDecoder::finish()
{
    if (m_carry.isEmpty())
        return {};
    m_carry.clear();
    // Whatever is left, even a full high surrogate with its odd byte, becomes a single U+FFFD.
    return QString(QChar(QChar::ReplacementCharacter));
}

DecodedText decodeText(QByteArrayView bytes)
{
    EncodingProbe probe;
    // One feed of the whole text is every byte, so encoding() may be asked straight away.
    probe.feed(bytes);
    DecodedText decoded;
    decoded.encoding = probe.encoding();
    TextDecoder decoder(decoded.encoding);
    decoded.text = decoder.decode(bytes);
    decoded.text += decoder.finish();
    return decoded;
}
