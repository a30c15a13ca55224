// SPDX-License-Identifier: MIT
#pragma once

// The quick way to the same pages: text whose every character the
// fixed-width font draws by itself, one column wide and left to right
// (Latin, Greek, Cyrillic, digits, punctuation), needs no text layout and no
// graphics library. FixedTextPdf places such text by column and writes the
// PDF itself, with the font embedded (only the glyphs used, cut out by
// HarfBuzz's subsetter), on the same pages TextPages would give: both take
// the paper, margins, rows and columns from PageGeometry, the characters
// that go by column from FixedFont, and tab stops and wrapping from
// FixedRow.
//
// Anything it cannot do the same way (a character that needs shaping or
// another font, a paper size it does not know, a name too long for the
// header, no font file) makes it give up; the caller then lays the text out
// with TextPages from the start.

#include "textprinter/LayoutOptions.h"
#include "textprinter/TextLines.h"

#include <QSizeF>
#include <QString>
#include <memory>

class QIODevice;

class FixedTextPdf final : public LineSink {
public:
    // Pages of paper (in millimetres; A4 when empty) written to device, with
    // title in the header. Check canStart() before feeding lines.
    FixedTextPdf(QIODevice* device, const QString& title, const QSizeF& paperMillimetres);
    // The same laid out as options ask, with the texts of texts around the
    // pages. countOnly: the pages are counted, nothing is written.
    FixedTextPdf(QIODevice* device, const PageTexts& texts, const QSizeF& paperMillimetres,
        const LayoutOptions& options, bool countOnly = false);
    ~FixedTextPdf() override;
    FixedTextPdf(const FixedTextPdf&) = delete;
    FixedTextPdf& operator=(const FixedTextPdf&) = delete;

    // False when this way cannot print the title on this paper.
    bool canStart() const;
    void line(QStringView text, bool continues) override;
    void pageBreak() override;
    void fileLine(qint64 number) override;
    // True once a line held a character that needs the full layout; what
    // was written is then of no use.
    bool gaveUp() const;
    // Ends the document: false when it gave up, could not start, could
    // not embed the font or had no page to write.
    bool finish();
    // The pages the text makes, every one of them.
    int pages() const;
    // The pages of the PDF: the sheets, of the pages selected.
    int sheets() const;

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
};

// The font file the fixed-width text is drawn with, as fontconfig would
// choose it for the families the pages ask for; empty when none is there.
QString fixedFontFile();
