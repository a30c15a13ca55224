// SPDX-License-Identifier: MIT
#include "textprinter/TextLines.h"

namespace {

// Characters that go into a line as they are, in runs.
bool isPlain(char16_t c)
{
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

} // namespace

LineSplitter::LineSplitter(LineSink& sink)
    : m_sink(sink)
{
}

void LineSplitter::feed(QStringView text)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Runs of plain characters at the end of the line go in at once.
        if (m_cursor == m_line.size() && isPlain(data[i])) {
            qsizetype end = i + 1;
            while (end < size && isPlain(data[end]))
                ++end;
            m_afterCr = false;
            m_afterPage = false;
            while (i < end) {
                const qsizetype room = qMax<qsizetype>(1, LinePieceLimit - m_line.size());
                const qsizetype take = qMin(room, end - i);
                m_line.append(QStringView(data + i, take));
                i += take;
                m_cursor = m_line.size();
                if (m_line.size() >= LinePieceLimit)
                    passOnPiece();
            }
            continue;
        }
        put(data[i]);
        ++i;
    }
}

void LineSplitter::put(char16_t c)
{
    if (m_afterCr) {
        m_afterCr = false;
        if (c == u'\n')
            return;
    }
    switch (c) {
    case u'\r':
        lineBreak();
        m_afterCr = true;
        return;
    case u'\n':
        lineBreak();
        return;
    case u'\f':
        if (!m_line.isEmpty() || m_passedOn)
            endLine();
        m_sink.pageBreak();
        m_afterPage = true;
        return;
    case u'\b':
        m_afterPage = false;
        if (m_cursor > 0) {
            --m_cursor;
            if (m_cursor > 0 && QChar::isLowSurrogate(m_line[m_cursor].unicode())
                && QChar::isHighSurrogate(m_line[m_cursor - 1].unicode()))
                --m_cursor;
        }
        return;
    default:
        break;
    }
    m_afterPage = false;
    if (c != u'\t' && !isPlain(c))
        c = u' ';
    if (m_cursor == m_line.size()) {
        m_line.append(QChar(c));
    } else if (QChar::isLowSurrogate(c) && m_cursor > 0 && QChar::isHighSurrogate(m_line[m_cursor - 1].unicode())) {
        // The second half of a character that has just struck another.
        m_line.insert(m_cursor, QChar(c));
    } else {
        // Overstrike: the character struck last is the one that stays.
        qsizetype length = 1;
        if (QChar::isHighSurrogate(m_line[m_cursor].unicode()) && m_cursor + 1 < m_line.size()
            && QChar::isLowSurrogate(m_line[m_cursor + 1].unicode()))
            length = 2;
        m_line.replace(m_cursor, length, QChar(c));
    }
    ++m_cursor;
    if (m_cursor == m_line.size() && m_line.size() >= LinePieceLimit)
        passOnPiece();
}

void LineSplitter::lineBreak()
{
    if (m_afterPage && m_line.isEmpty() && !m_passedOn) {
        m_afterPage = false;
        ++m_fileLine;
        return;
    }
    m_afterPage = false;
    endLine();
    ++m_fileLine;
}

void LineSplitter::endLine()
{
    m_sink.fileLine(m_fileLine);
    m_sink.line(m_line, false);
    m_line.clear();
    m_cursor = 0;
    m_passedOn = false;
}

// Hands on all of the line but its last character (and the marks that go
// with it), so that a character is never split between two pieces. A line
// of nothing but marks is cut all the same, between two of them.
void LineSplitter::passOnPiece()
{
    qsizetype cut = m_line.size() - 1;
    while (cut > 0 && (QChar::isLowSurrogate(m_line[cut].unicode()) || m_line[cut].isMark()))
        --cut;
    if (cut == 0) {
        cut = m_line.size();
        if (QChar::isHighSurrogate(m_line[cut - 1].unicode()))
            --cut;
        if (cut == 0)
            return;
    }
    m_sink.fileLine(m_fileLine);
    m_sink.line(QStringView(m_line).first(cut), true);
    m_line.remove(0, cut);
    m_cursor = m_line.size();
    m_passedOn = true;
}

void LineSplitter::finish()
{
    if (!m_line.isEmpty() || m_passedOn)
        endLine();
    m_afterCr = false;
    m_afterPage = false;
}

namespace {

class Collector final : public LineSink {
public:
    QStringList lines;
    QString current;
    void line(QStringView text, bool continues) override
    {
        current += text;
        if (!continues) {
            lines << current;
            current.clear();
        }
    }
    void pageBreak() override { lines << QStringLiteral("\f"); }
};

} // namespace

QStringList splitLines(const QString& text)
{
    Collector collector;
    LineSplitter splitter(collector);
    splitter.feed(text);
    splitter.finish();
    return collector.lines;
}
