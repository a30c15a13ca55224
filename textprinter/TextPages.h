// SPDX-License-Identifier: MIT
#pragma once

// Lays text out on pages the way a plain text editor prints: a fixed-width
// font, tab stops every 8 columns, lines wrapped to the width of the page (at
// a blank where there is one, anywhere otherwise), a form feed starting a new
// page, the file's name at the top of every page and "Page N" at the bottom,
// and at least one page even for an empty file.
//
// Pages are written one at a time as the lines come (see TextLines.h), so a
// long text takes no more memory than a short one. Lines the fixed-width font
// covers on its own are placed by column and drawn as runs of its glyphs;
// only the others (scripts that need shaping, characters from other fonts)
// go through full text layout, a piece of bounded length at a time.

#include "textprinter/LayoutOptions.h"
#include "textprinter/TextLines.h"

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

struct TextPagesResult {
    bool written = false;
    int pages = 0; // every page of the text
    int sheets = 0; // the pages of the PDF: the sheets, of the pages selected
    QString error; // why the PDF could not be written
};

class TextPages final : public LineSink {
public:
    // Pages of the given paper (A4 where it is not valid) written as PDF to
    // device, which must be open for writing.
    TextPages(QIODevice* device, const QString& title, const QPageSize& paper);
    // The same laid out as options ask, with the texts of texts around the
    // pages; countOnly: the pages are counted, nothing is drawn.
    TextPages(QIODevice* device, const PageTexts& texts, const QPageSize& paper, const LayoutOptions& options,
        bool countOnly = false);
    ~TextPages() override;
    TextPages(const TextPages&) = delete;
    TextPages& operator=(const TextPages&) = delete;

    void line(QStringView text, bool continues) override;
    void pageBreak() override;
    void fileLine(qint64 number) override;
    // Ends the document; written is false when the PDF writer could not
    // start or finish it (the device's own errors are the caller's to check).
    TextPagesResult finish();

private:
    class Layout;
    std::unique_ptr<Layout> m_layout;
};

// The paper of that size in millimetres, matched to a standard size where
// it is one within rounding; A4 when the size is empty.
QPageSize paperSize(const QSizeF& millimetres);

// A whole text to a PDF file: lines as splitLines gives them ("\f" for a
// page break).
TextPagesResult writeTextPdf(const QString& pdfPath, const QString& title, const QStringList& lines,
    const QPageSize& paper = QPageSize(QPageSize::A4));
