// SPDX-License-Identifier: MIT
#include "platform/IniText.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Bit flags that Traits combines; a line break carries both, so it is skipped as a leading blank
// and also ends a line.
enum : std::uint8_t { Space = 1, Special = 2 };

// Filled at compile time; every byte not set here, including all from 0x80 up, has no traits, so
// nextLine passes over it.
constexpr std::array<std::uint8_t, 256> Traits = [] {
    std::array<std::uint8_t, 256> traits {};
    traits['\t'] = Space;
    traits['\n'] = Space | Special;
    traits['\r'] = Space | Special;
    traits[' '] = Space;
    traits['"'] = Special;
    traits[';'] = Special;
    traits['='] = Special;
    traits['\\'] = Special;
    return traits;
}();

// The cast to unsigned char makes bytes from 0x80 up index 128 to 255 instead of a negative
// position.
std::uint8_t traitsOf(char ch)
{
    return Traits[static_cast<unsigned char>(ch)];
}

// Either letter case is accepted; -1 is the "not a digit" answer that callers test for.
int fromHex(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

int fromOctal(char ch)
{
    return ch >= '0' && ch <= '7' ? ch - '0' : -1;
}

// encodeValue uses this to decide whether a character would run on into the \0 or \x escape
// written just before it.
bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Upper-case digits, so a blank in a name is written "%20".
const char HexDigits[] = "0123456789ABCDEF";

// One logical line from pos on: comment lines are skipped, a quoted part or a
// backslash carries a line over a line break, and a ";" outside quotes ends
// it. False at the end of the data. open: the line runs to the end of the
// data inside quotes or after a backslash that carries it on, so that
// whatever follows it would become part of it.
bool nextLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals, bool& open)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    // Set past a backslash that carries the line over a break, or past a backslash that is the
    // data's last byte; only its value at the end matters.
    qsizetype carriedTo = -1; // one past the last backslash escape
    open = false;
    equals = -1;
    start = pos;
    // Blanks, and the breaks of empty lines before the line, are left out of it.
    while (start < size && (traitsOf(data[start]) & Space))
        ++start;
    qsizetype i = start;
    while (i < size) {
        // Bytes from 0x80 up are never special: long values of letters
        // beyond ASCII are passed over eight bytes at a time.
        for (quint64 word = 0; i + 8 <= size; i += 8) {
            // memcpy reads the eight bytes without an alignment need; the mask test passes only
            // when every byte has its top bit set, and otherwise the byte-by-byte scan takes over
            // from that word's first byte.
            std::memcpy(&word, data.data() + i, 8);
            if ((word & 0x8080808080808080ULL) != 0x8080808080808080ULL)
                break;
        }
        if (i == size)
            break;
        char ch = data[i];
        // Ordinary bytes are passed one at a time; reaching the end finishes the line as it
        // stands.
        while (!(traitsOf(ch) & Special)) {
            if (++i == size)
                goto done;
            ch = data[i];
        }
        ++i;
        // Only the first "=" outside quotes splits key from value, so "a=b=c" has key "a" and
        // value "b=c".
        if (ch == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            // A break right at the line's start is an empty line: the start moves past it instead
            // of ending a line of no length.
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                // Stepping back leaves the break out of the line; the next call starts on it and
                // skips it as a blank.
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            // The backslash takes the byte after it, so an escaped quote, ";" or "=" is never
            // special; an LF CR or CR LF pair after it counts as one break.
            if (i < size) {
                const char next = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
                if (next == '\n' || next == '\r')
                    carriedTo = i;
            } else {
                carriedTo = i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            // A ";" as the line's first byte is a comment: the rest of it and the blanks after it
            // are skipped, and the line starts over there.
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && (traitsOf(data[i]) & Space))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    length = i - start;
    // For data ending in `k="abc`, i reaches the end while inQuotes is set, so open is true.
    open = length > 0 && i == size && (inQuotes || carriedTo == size);
    return length > 0;
}

// Each blank ends an item and ")" adds the last one, so "@Size(3 4)" gives "3" and "4"; two blanks
// in a row add an empty item and fail the caller's count check.
QStringList splitArguments(const QString& text, qsizetype open)
{
    QStringList result;
    QString item;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u')') {
            result.append(item);
        } else if (ch == u' ') {
            result.append(item);
            item.clear();
        } else {
            item.append(ch);
        }
    }
    return result;
}

// A stored text to the value it stands for: "@@" escapes a leading "@", and
// "@Type(...)" forms hold values of other types.
QVariant toVariant(const QString& text)
{
    if (text.startsWith(u'@')) {
        if (text.endsWith(u')')) {
            if (text.startsWith(QLatin1String("@ByteArray("))) {
                // 11 is the length of "@ByteArray("; toLatin1 turns each character back into one
                // byte.
                return QVariant(QStringView(text).sliced(11).chopped(1).toLatin1());
            } else if (text.startsWith(QLatin1String("@String("))) {
                return QVariant(QStringView(text).sliced(8).chopped(1).toString());
            } else if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
                // Only "@DateTime(" has "D" second; the two prefixes are 10 and 9 characters long.
                const bool dateTime = text.at(1) == u'D';
                QByteArray data = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
                QDataStream stream(&data, QIODevice::ReadOnly);
                // Each form is read with a fixed stream version, so its bytes mean the same
                // whichever Qt runs.
                stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                QVariant result;
                stream >> result;
                return result;
            } else if (text.startsWith(QLatin1String("@Rect("))) {
                // Position 5 is the "(" of "@Rect(", and of "@Size(" below.
                const QStringList args = splitArguments(text, 5);
                if (args.size() == 4)
                    return QVariant(QRect(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt()));
            } else if (text.startsWith(QLatin1String("@Size("))) {
                const QStringList args = splitArguments(text, 5);
                if (args.size() == 2)
                    return QVariant(QSize(args[0].toInt(), args[1].toInt()));
            } else if (text.startsWith(QLatin1String("@Point("))) {
                // Position 6 is the "(" of "@Point(".
                const QStringList args = splitArguments(text, 6);
                if (args.size() == 2)
                    return QVariant(QPoint(args[0].toInt(), args[1].toInt()));
            } else if (text == QLatin1String("@Invalid()")) {
                // An invalid QVariant, which decodeValue turns into nullopt.
                return QVariant();
            }
        }
        // Also reached by an "@Type(...)" form whose argument count is wrong: that text stays as
        // it is, so only "@@x" loses an "@", giving "@x".
        if (text.startsWith(QLatin1String("@@")))
            return QVariant(text.sliced(1));
    }
    return QVariant(text);
}

QVariant listToVariant(const QStringList& list)
{
    // Items escaped with "@@" lose one "@"; ["@@a", "b"] gives ["@a", "b"].
    QStringList texts = list;
    for (QString& text : texts) {
        if (!text.startsWith(u'@'))
            continue;
        if (text.size() < 2 || text.at(1) != u'@') {
            QVariantList variants;
            variants.reserve(list.size());
            for (const QString& each : list)
                variants.append(toVariant(each));
            // The first "@" item that is not escaped turns the whole list into variants, each
            // converted from the list as given, so earlier unescaping here is dropped.
            return variants;
        }
        text.remove(0, 1);
    }
    return texts;
}

} // namespace

IniText::IniText(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // Every query works on the offsets parse records.
    parse();
}

// m_sections and m_lines hold byte offsets into m_bytes, so each change to m_bytes must be
// followed by a new parse.
void IniText::parse()
{
    m_damaged = false;
    m_openFrom = -1;
    m_sections.clear();
    m_lines.clear();
    QByteArrayView data(m_bytes);
    // A leading UTF-8 byte order mark is skipped; offset is added back to every recorded position
    // so that it indexes m_bytes itself.
    const qsizetype offset = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    data = data.sliced(offset);
    // Keys before any header belong to section -1, and find never matches them.
    int section = -1;
    qsizetype pos = 0;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
    bool open = false;
    while (nextLine(data, pos, start, length, equals, open)) {
        // Only the data's last line can be open, so this keeps that line's start.
        if (open)
            m_openFrom = offset + start;
        const QByteArrayView line = data.sliced(start, length);
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            // A header without "]" marks the text damaged, and its name runs to the line's end.
            if (close < 0) {
                m_damaged = true;
                close = length;
            }
            const QByteArrayView name = line.first(close).sliced(1).trimmed();
            QString decoded;
            // Any letter case of "general" names the unnamed section, and "%general" is the
            // literal name: "[%General]" gives "General".
            if (name.size() == 7 && qstrnicmp(name.data(), "general", 7) == 0)
                decoded.clear();
            else if (name.size() == 8 && qstrnicmp(name.data(), "%general", 8) == 0)
                decoded = QString::fromLatin1(name.sliced(1));
            else
                decoded = decodeName(name);
            // headerEnd is just past the header's text, before its line break.
            m_sections.push_back({ decoded, offset + start + length });
            section = int(m_sections.size()) - 1;
        } else if (equals < 0) {
            // A line that is neither a header nor has "=" is kept in the bytes but never read.
            m_damaged = true;
        } else {
            m_lines.push_back({ offset + start, offset + equals, offset + start + length, section });
        }
    }
}

const IniText::Line* IniText::find(const QString& section, const QString& key) const
{
    // Searched from the end, so the last of repeated keys, or of repeated sections, wins.
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->section < 0 || m_sections[line->section].name != section)
            continue;
        // Blanks around the key are trimmed, so "key = 1" matches "key".
        const QByteArrayView name = QByteArrayView(m_bytes).sliced(line->start, line->equals - line->start).trimmed();
        if (decodeName(name) == key)
            return &*line;
    }
    return nullptr;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    const Line* line = find(section, key);
    if (!line)
        return std::nullopt;
    // The value bytes run from after "=" to the line's end; decodeValue handles blanks and quotes.
    return decodeValue(QByteArrayView(m_bytes).sliced(line->equals + 1, line->end - line->equals - 1));
}

// For "a=1\r\nb" with end 3, the CR LF pair is stepped over and 5 comes back; -1 means no break
// follows.
qsizetype IniText::afterLineBreak(qsizetype end) const
{
    qsizetype i = end;
    while (i < m_bytes.size() && m_bytes[i] != '\n' && m_bytes[i] != '\r')
        ++i;
    if (i == m_bytes.size())
        return -1;
    if (m_bytes[i] == '\r' && i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

QByteArray IniText::lineBreak() const
{
    // The first LF decides: CR LF when a CR precedes it, otherwise LF, which is also the answer
    // for text with no LF.
    const qsizetype newline = m_bytes.indexOf('\n');
    if (newline > 0 && m_bytes[newline - 1] == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

// A missing key gives an empty view, not nullopt; nullopt means decodeValue could change the bytes
// (blanks at an end, a leading "@" or byte order mark, a backslash, quote or comma), so value()
// must be used.
std::optional<QByteArrayView> IniText::plainValue(const QString& section, const QString& key) const
{
    const Line* line = find(section, key);
    if (!line)
        return QByteArrayView();
    const QByteArrayView bytes = QByteArrayView(m_bytes).sliced(line->equals + 1, line->end - line->equals - 1);
    if (bytes.isEmpty())
        return bytes;
    const auto blank = [](char c) {
        return c == ' ' || c == '\t';
    };
    if (blank(bytes.front()) || blank(bytes.back()) || bytes.front() == '@' || bytes.startsWith("\xef\xbb\xbf"))
        return std::nullopt;
    for (const char c : bytes) {
        if (c == '\\' || c == '"' || c == ',')
            return std::nullopt;
    }
    return bytes;
}

bool IniText::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray encoded = encodeValue(value);
    if (const Line* line = find(section, key)) {
        // A key on the open last line is left alone: its value runs on to the end of the data.
        if (m_openFrom >= 0 && line->start >= m_openFrom)
            return false;
        // The key and the blanks around the value stay as they are written.
        qsizetype from = line->equals + 1;
        // Only the value between those blanks is replaced, so "key = old  " becomes "key = new  ".
        while (from < line->end && (m_bytes[from] == ' ' || m_bytes[from] == '\t'))
            ++from;
        qsizetype to = line->end;
        while (to > from && (m_bytes[to - 1] == ' ' || m_bytes[to - 1] == '\t'))
            --to;
        m_bytes.replace(from, to - from, encoded);
        parse();
        return true;
    }
    const QByteArray eol = lineBreak();
    const QByteArray entry = encodeName(key) + '=' + encoded;
    // The last section of that name takes the key, as find reads the last one.
    int last = -1;
    for (int i = 0; i < int(m_sections.size()); ++i) {
        if (m_sections[i].name == section)
            last = i;
    }
    if (last >= 0) {
        // After the section's last key, before any blank or comment lines
        // that lead to the next section.
        qsizetype after = m_sections[last].headerEnd;
        // m_lines is in byte order, so after ends as the end of the section's last key.
        for (const Line& line : m_lines) {
            if (line.section == last)
                after = line.end;
        }
        // -1 here means that line ends the data without a break, so the break goes before the
        // entry instead.
        const qsizetype at = afterLineBreak(after);
        // A line added before an open last line stays a line of its own.
        if (m_openFrom >= 0 && (at < 0 || at > m_openFrom))
            return false;
        if (at < 0)
            m_bytes += eol + entry;
        else
            m_bytes.insert(at, entry + eol);
    } else {
        if (m_openFrom >= 0)
            return false;
        // A missing final break is added, then an empty line, before the new section.
        if (!m_bytes.isEmpty()) {
            if (!m_bytes.endsWith('\n') && !m_bytes.endsWith('\r'))
                m_bytes += eol;
            m_bytes += eol;
        }
        // Empty text with section "s", key "k" and value "v" gives "[s]\nk=v\n".
        m_bytes += '[' + encodeName(section) + ']' + eol + entry + eol;
    }
    parse();
    return true;
}

// "/" becomes a backslash, letters, digits, "_", "-" and "." stay, other characters up to 0xFF
// become "%XX" and the rest "%U" with four hex digits: "é" gives "%E9", "€" gives "%U20AC".
QByteArray IniText::encodeName(const QString& name)
{
    QByteArray result;
    result.reserve(name.size() * 3 / 2);
    for (const QChar qch : name) {
        char16_t ch = qch.unicode();
        if (ch == u'/') {
            result += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
            || ch == u'-' || ch == u'.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            result += '%';
            result += HexDigits[ch / 16];
            result += HexDigits[ch % 16];
        } else {
            result += "%U";
            char digits[4];
            // The digits are filled from the right, lowest four bits first.
            for (int i = 3; i >= 0; --i) {
                digits[i] = HexDigits[ch % 16];
                ch >>= 4;
            }
            result += QByteArrayView(digits, 4);
        }
    }
    return result;
}

QString IniText::decodeName(QByteArrayView text)
{
    // Decoded from UTF-8 first, so raw non-ASCII names pass through as the characters they spell.
    const QString decoded = QString::fromUtf8(text);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const char16_t ch = decoded.at(i).unicode();
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        // A "%" as the last character stays as it is.
        if (ch != u'%' || i == size - 1) {
            result += QChar(ch);
            ++i;
            continue;
        }
        int digits = 2;
        qsizetype first = i + 1;
        if (decoded.at(i + 1) == u'U') {
            ++first;
            digits = 4;
        }
        // Too few characters left: the "%" is kept and decoding goes on with the next character.
        if (first + digits > size) {
            result += u'%';
            ++i;
            continue;
        }
        bool ok = false;
        // Digits that do not parse keep "%" as is, so "%zz" stays "%zz".
        const ushort code = QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

QByteArray IniText::encodeValue(const QString& value)
{
    // A text is kept as it is, except that one holding NUL is wrapped and a
    // leading "@" is doubled, so that it never reads as another type.
    QString text = value;
    // toVariant unwraps "@String(...)"; the doubled "@" makes "@x" come back as "@x".
    if (text.contains(QChar::Null))
        text = QLatin1String("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');

    QByteArray result;
    result.reserve(text.size() * 3 / 2 + 2);
    bool needsQuotes = false;
    // After "\0" or a "\x" escape a following hex digit would be read into it, so it too is
    // escaped, and so is each digit after: U+0001 then "A" gives "\x1\x41".
    bool escapeNextIfDigit = false;
    // Consecutive plain characters are converted to UTF-8 in one call.
    qsizetype run = -1; // start of the plain characters not yet written
    const auto flush = [&](qsizetype end) {
        if (run >= 0)
            result += QStringView(text).sliced(run, end - run).toUtf8();
        run = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        // Unquoted, ";" ends the line and "," splits a list.
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (escapeNextIfDigit && isHexDigit(ch)) {
            flush(i);
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        const char* named = nullptr;
        switch (ch) {
        case u'\0':
            named = "\\0";
            escapeNextIfDigit = true;
            break;
        case u'\a':
            named = "\\a";
            break;
        case u'\b':
            named = "\\b";
            break;
        case u'\f':
            named = "\\f";
            break;
        case u'\n':
            named = "\\n";
            break;
        case u'\r':
            named = "\\r";
            break;
        case u'\t':
            named = "\\t";
            break;
        case u'\v':
            named = "\\v";
            break;
        case u'"':
            named = "\\\"";
            break;
        case u'\\':
            named = "\\\\";
            break;
        default:
            // A byte order mark is escaped: as bytes at the start of a value
            // (or after escapes, for QSettings) a reader drops it.
            if (ch <= 0x1F || ch == 0xFEFF) {
                flush(i);
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (run < 0) {
                run = i;
            }
            continue;
        }
        flush(i);
        result += named;
    }
    flush(text.size());
    // Quotes also keep a leading or trailing space, which decodeValue would otherwise strip: " a"
    // is written "\" a\"".
    if (needsQuotes || (!result.isEmpty() && (result.front() == ' ' || result.back() == ' '))) {
        result.prepend('"');
        result.append('"');
    }
    return result;
}

std::optional<QString> IniText::decodeValue(QByteArrayView text)
{
    static constexpr char Escapes[][2] = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' }, { 'n', '\n' }, { 'r', '\r' },
        { 't', '\t' }, { 'v', '\v' }, { '"', '"' }, { '?', '?' }, { '\'', '\'' }, { '\\', '\\' } };
    const qsizetype size = text.size();
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    // The decoder drops a byte order mark at the start of what it is given:
    // once characters have been decoded here (run bytes or escapes), a mark
    // is no longer at the start of the value, so the decoder that takes over
    // keeps it. (QSettings drops a mark that follows escapes only, losing a
    // character of the text.)
    QStringDecoder fromUtf8Later(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QStringDecoder* decoder = nullptr; // the one that took over, if any
    bool decodedHere = false; // characters were decoded here
    // Every byte gives at most one character; the decoder may add one for a
    // sequence it holds from before.
    QString buffer;
    // Sized once up front, so out writes into it without growing it.
    buffer.resize(fromUtf8.requiredSpace(size) + size + 4);
    QChar* const begin = buffer.data();
    QChar* out = begin;
    QStringList list;
    // quoted: part of the current item was in quotes, so its trailing blanks are kept.
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    char16_t escape = 0;
    qsizetype i = 0;
    // chop never removes characters before this mark, so a blank written by an escape such as "\t"
    // survives.
    qsizetype chopLimit = 0;
    const auto chop = [&] {
        while (out - begin > chopLimit && (out[-1] == u' ' || out[-1] == u'\t'))
            --out;
    };
    const auto take = [&] {
        QString item(begin, out - begin);
        out = begin;
        return item;
    };

// Blanks before the value, and after each comma or closing quote, are skipped.
skipSpaces:
    while (i < size && (text[i] == ' ' || text[i] == '\t'))
        ++i;
normal:
    chopLimit = out - begin;
    while (i < size) {
        const char ch = text[i];
        if (ch == '\\') {
            ++i;
            // A backslash at the very end is dropped.
            if (i >= size)
                goto end;
            const char code = text[i++];
            for (const auto& named : Escapes) {
                if (code == named[0]) {
                    *out++ = QChar(char16_t(named[1]));
                    decodedHere = true;
                    goto normal;
                }
            }
            // "\x" with no hex digit after it writes nothing.
            if (code == 'x') {
                escape = 0;
                if (i >= size)
                    goto end;
                if (fromHex(text[i]) != -1)
                    goto hexEscape;
            } else if (fromOctal(code) != -1) {
                escape = char16_t(fromOctal(code));
                goto octalEscape;
            } else if (code == '\n' || code == '\r') {
                // A backslash at the end of a line carries the value on.
                if (i < size && (text[i] == '\n' || text[i] == '\r') && text[i] != code)
                    ++i;
            }
            chopLimit = out - begin;
            continue;
        }
        if (ch == '"') {
            ++i;
            quoted = true;
            // Blanks after a closing quote are skipped, so "\"a\" b" gives "ab".
            inQuotes = !inQuotes;
            if (!inQuotes)
                goto skipSpaces;
            continue;
        }
        // An unquoted comma splits a list: "a, b" gives "a" and "b".
        if (ch == ',' && !inQuotes) {
            if (!quoted)
                chop();
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(take());
            quoted = false;
            ++i;
            goto skipSpaces;
        }
        // The plain run ends at the next backslash, quote or comma.
        qsizetype j = i + 1;
        while (j < size && text[j] != '\\' && text[j] != '"' && text[j] != ',')
            ++j;
        // ASCII and two-byte sequences are decoded here, much faster than by
        // the general decoder; anything else goes to the decoder, and so does
        // everything after, since it may hold part of a sequence.
        if (!decoder) {
            const qsizetype first = i;
            while (i < j) {
                const auto lead = static_cast<unsigned char>(text[i]);
                if (lead < 0x80) {
                    *out++ = QChar(char16_t(lead));
                    ++i;
                    continue;
                }
                // A lead byte outside C2 to DF, or whose second byte lies beyond the run, goes to
                // the decoder instead.
                if (lead < 0xC2 || lead > 0xDF || i + 1 >= j)
                    break;
                const auto next = static_cast<unsigned char>(text[i + 1]);
                if ((next & 0xC0) != 0x80)
                    break;
                *out++ = QChar(char16_t(((lead & 0x1F) << 6) | (next & 0x3F)));
                i += 2;
            }
            decodedHere = decodedHere || i > first;
        }
        if (i < j) {
            // Chosen once and kept to the end, since it may hold part of a sequence split across
            // runs.
            if (!decoder)
                decoder = decodedHere ? &fromUtf8Later : &fromUtf8;
            out = decoder->appendToBuffer(out, text.sliced(i, j - i));
        }
        i = j;
    }
    // Trailing blanks of the last item are trimmed unless it was quoted.
    if (!quoted)
        chop();
    goto end;

hexEscape:
    while (i < size && fromHex(text[i]) != -1)
        escape = char16_t((escape << 4) + fromHex(text[i++]));
    *out++ = QChar(escape);
    decodedHere = true;
    if (i >= size)
        goto end;
    goto normal;

octalEscape:
    while (i < size && fromOctal(text[i]) != -1)
        escape = char16_t((escape << 3) + fromOctal(text[i++]));
    *out++ = QChar(escape);
    decodedHere = true;
    if (i >= size)
        goto end;
    goto normal;

end:
    QVariant variant;
    if (isList) {
        list.append(take());
        variant = listToVariant(list);
    } else {
        // The one text is the buffer itself, not a copy of it.
        buffer.truncate(out - begin);
        variant = toVariant(buffer);
    }
    // Only an invalid variant, such as "@Invalid()" gives, yields nullopt; any other is returned
    // as text.
    if (!variant.isValid())
        return std::nullopt;
    return variant.toString();
}
