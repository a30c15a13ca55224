// SPDX-License-Identifier: MIT
#pragma once

// Text laid out on printed pages through the Windows printing calls (GDI),
// the way a plain text editor prints: a fixed-width font of the size asked
// for, tab stops every 8 columns, lines wrapped to the width of the page (at
// a blank where there is one) or cut there, a form feed starting a new page,
// and at least one page even for an empty file. Above and below the text, as
// the header option asks: the file's name above and "Page N" below (plain),
// the file's name, its date and "Page N of M" above (listing), or nothing.
// With line numbers, a gutter holds the file's line number (counting its
// line breaks) on the first row of each line. Lines come as TextLines.h splits them; each page goes to the
// spooler as soon as it is full.
//
// The same layout counts without drawing: a counting pass over the text
// gives the pages ("of M") before the pages that show them are drawn.
//
// The sides are the pages as they print (the pages picked, laid out
// several a sheet): a document may hold some of them only (the fronts or
// the backs of the sheets), blank pages between them, and a file laid out
// several times over (copies made by the text printer, or one side at a
// time from a place a counting pass noted, to print them in reverse).
//
// An image is a page of its own instead of text: drawn as large as it goes
// on the part of the page (or of its cell on the sheet) the printer reaches,
// its shape kept, in the middle, with no header, footer or line number.

#include "textprinter/LayoutOptions.h"
#include "textprinter/TextLines.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QImage;

class GdiPages final : public LineSink {
public:
    enum class Mode { Print, Count };
    // Which sides a pass over the text draws.
    enum class Draw { Every, Odd, Even, One };

    // Where the layout stands at the start of a line of the file: all a
    // later pass needs to go on from there as this one did.
    struct Place {
        int pages = 0;
        int selected = 0;
        int row = 0;
        qint64 fileLine = 1;
        qint64 numbered = 0;
        bool inPage = false;
        bool pageFilled = false;
    };

    // A document on the printer's device context (an HDC), not started
    // yet. Printing draws only the pages that pages holds; counting draws
    // nothing and needs no start.
    GdiPages(void* deviceContext, const PageTexts& texts, const LayoutOptions& layout, Mode mode,
        const PageSelection& pages = PageSelection());
    ~GdiPages() override;
    GdiPages(const GdiPages&) = delete;
    GdiPages& operator=(const GdiPages&) = delete;

    // Starts the print job; the spooler's job id, or 0 when it refused (the
    // system's words in problem()).
    int start();
    // A new pass over the text, from the file's start or from a place an
    // earlier pass noted (place() at the start of a line), drawing the sides
    // which says (side: the one side of Draw::One).
    void resume(const Place& place, Draw which = Draw::Every, int side = 0);
    Place place() const;
    void line(QStringView text, bool continues) override;
    void pageBreak() override;
    void fileLine(qint64 number) override { m_fileLine = number; }
    // The image as the one page of this pass, in place of text.
    void picture(const QImage& image);
    // The end of the text of this pass: its last line, at least one page,
    // and the last sheet ended.
    void endText();
    // A page with nothing on it, as a side of its own.
    void blankPage();
    // Ends the job (or the count); false when the spooler did not take it
    // whole, or no page at all went to it.
    bool finish();
    // The job is dropped (after a failure elsewhere).
    void abort();

    // The pages laid out; of those the pages to print; the sides they
    // make; and the pages sent to the spooler (blank ones too), or when
    // counting, the sides.
    int pages() const { return m_pages; }
    int selectedPages() const { return m_selected; }
    int sides() const;
    int sheets() const;
    // The side has been drawn whole and its sheet ended.
    bool drew(int side) const { return m_endedSide == side; }
    const QString& problem() const { return m_problem; }
    // The job failed because no page of the file was among those picked.
    bool pickedNone() const { return m_pickedNone; }

private:
    void beginPage();
    void endPage();
    void endSheet();
    void putRow(const QString& row);
    void putText(int x, int y, unsigned align, const QString& text);
    void drawPicture(const QImage& image, const QRect& area);
    bool draws(int side) const;
    void fail(const char* call);

    void* m_dc;
    PageTexts m_texts;
    LayoutOptions m_layout;
    Mode m_mode;
    PageSelection m_selection;
    void* m_font = nullptr; // HFONT of the text
    void* m_oldFont = nullptr;
    QList<QPoint> m_cells; // where each page of a sheet lies, in device units
    QList<QRect> m_reached; // of each page of a sheet, the part the printer reaches
    int m_dpiX = 1;
    int m_dpiY = 1;
    int m_cell = 0; // the cell of the current page on its sheet
    int m_side = 0; // the side of the current page, when it is picked
    Draw m_draw = Draw::Every;
    int m_onlySide = 0; // with Draw::One
    int m_endedSide = 0; // the side whose sheet ended last
    int m_left = 0; // the text's area in device units, from the cell's corner
    int m_top = 0;
    int m_x = 0; // the current page's text area on the sheet
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lineHeight = 1;
    int m_pageColumns = 80; // of the page's width
    int m_columns = 80; // of the text, the gutter left out
    int m_gutter = 0; // columns of the line numbers and their blank
    int m_rows = 60;
    int m_row = 0; // the next row on the page
    int m_pages = 0;
    int m_selected = 0;
    int m_sheets = 0; // pages sent to the spooler
    bool m_sheetOpen = false;
    qint64 m_fileLine = 1; // of the text that comes next
    qint64 m_numbered = 0; // the file line whose number was drawn last
    bool m_cutting = false; // the rest of the current line is cut off
    bool m_inPage = false;
    bool m_drawing = false; // the current page goes to the spooler
    bool m_pageFilled = false; // the last page ended because it was full
    bool m_started = false;
    bool m_failed = false;
    bool m_pickedNone = false;
    QString m_line; // the current line, tabs expanded
    QString m_problem;
};
