// SPDX-License-Identifier: MIT
#pragma once

// Splits decoded text into the lines and pages it prints as: a line ends at
// CR LF, LF or a lone CR; a form feed ends the page (a line break right after
// it starts no empty line); a backspace steps back one character so that the
// next one takes its place, as `col -b` keeps what was struck last; other
// control characters print as blanks.
//
// Text comes in chunks and goes out as it is split, so a file of any size
// takes the memory of one chunk. One line of any length is passed on in
// pieces of at most LinePieceLimit characters.

#include <QString>
#include <QStringList>
#include <QStringView>

constexpr qsizetype LinePieceLimit = 4096;

class LineSink {
public:
    virtual ~LineSink() = default;
    // Text of the current line; continues is true when more of the same line
    // follows in the next call.
    virtual void line(QStringView text, bool continues) = 0;
    virtual void pageBreak() = 0;
    // The line of the file (from 1, counting its line breaks, not its form
    // feeds) that the text of the next call to line() belongs to.
    virtual void fileLine(qint64 number) { Q_UNUSED(number); }
};

class LineSplitter {
public:
    explicit LineSplitter(LineSink& sink);
    void feed(QStringView text);
    // The end of the text: a last line without a line break is passed on.
    void finish();

private:
    void put(char16_t c);
    void lineBreak();
    void endLine();
    void passOnPiece();

    LineSink& m_sink;
    QString m_line;
    qsizetype m_cursor = 0; // where the next character goes; before the end after a backspace
    bool m_afterCr = false; // an LF now belongs to that CR
    bool m_afterPage = false; // a line break now belongs to that form feed
    bool m_passedOn = false; // part of the current line has gone to the sink
    qint64 m_fileLine = 1;
};

// The lines of a whole text; a page break shows as a line of its own that
// holds just "\f".
QStringList splitLines(const QString& text);
