// SPDX-License-Identifier: MIT
#pragma once

// Where everything goes on a page, for both page layouts: the paper, the
// margins, the header with the file's name, the footer with "Page N", the
// rows and columns of the fixed-width font. Positions are in the pixels of
// the resolution both layouts draw at, from the page's top left corner, y
// growing downwards; the font's metrics come in its own units (FixedFont)
// and are scaled here, by one rule, so that both layouts count the same
// rows and columns.

#include "textprinter/FixedFont.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QtGlobal>

class PageGeometry {
public:
    static constexpr double Resolution = 600; // pixels an inch
    static constexpr double Unit = Resolution / 72; // pixels a point
    static constexpr double FontSize = 10; // points, unless asked otherwise

    // A page of that size in pixels set in a font of those metrics, at that
    // size in points.
    PageGeometry(const QSizeF& pagePixels, const FontUnits& font, double fontSize = FontSize);

    // False when not one row or one column fits.
    bool isValid() const { return columns() > 0 && m_rowsPerPage > 0; }

    // Line numbers take the first columns of every row: the text's columns
    // start after them.
    void setGutter(int columns) { m_gutter = columns; }
    int gutter() const { return m_gutter; }

    QSizeF page() const { return m_page; }
    QRectF text() const { return m_text; }
    // The text's columns, without the gutter.
    int columns() const { return m_columns - m_gutter; }
    int rowsPerPage() const { return m_rowsPerPage; }

    // The size glyphs are drawn at, and the whole pixels the text layout
    // sets a font at (the header's size, and the one the rows are measured
    // at).
    double pixelSize() const { return m_pixelSize; }
    double wholePixelSize() const { return m_wholePixelSize; }
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double lineHeight() const { return m_lineHeight; }
    // One column, a whole number of pixels.
    double advance() const { return m_advance; }
    // One character of the header.
    double headerAdvance() const { return m_headerAdvance; }

    double columnX(int column) const { return m_text.left() + (m_gutter + column) * m_advance; }
    // A column of the gutter.
    double gutterX(int column) const { return m_text.left() + column * m_advance; }
    double rowTop(int row) const { return m_text.top() + row * m_lineHeight; }
    double rowBaseline(int row) const { return rowTop(row) + m_ascent; }
    // The header's text sits on its bottom; the footer's hangs from its top.
    QRectF header() const { return m_header; }
    QRectF footer() const { return m_footer; }
    double headerBaseline() const { return m_header.bottom() - m_descent; }
    double footerBaseline() const { return m_footer.top() + m_ascent; }
    // Where a text that wide starts to be centred between the margins.
    double centredLeft(double width) const { return m_text.center().x() - width / 2; }

private:
    QSizeF m_page;
    QRectF m_text;
    QRectF m_header;
    QRectF m_footer;
    double m_pixelSize = 0;
    double m_wholePixelSize = 0;
    double m_ascent = 0;
    double m_descent = 0;
    double m_lineHeight = 0;
    double m_advance = 0;
    double m_headerAdvance = 0;
    int m_columns = 0;
    int m_gutter = 0;
    int m_rowsPerPage = 0;
};

// The paper of that size in millimetres (A4 when empty) as the PDF page of
// one of the standard sizes, in whole points; empty when it is none of them.
QSize standardPaperPoints(const QSizeF& millimetres);

// Several pages on one sheet: two pages side by side on the page turned
// (one above the other when the pages are landscape), four in two rows of
// two on a sheet of the pages' own shape; each page scaled down alike and
// centred in its part of the sheet, in reading order.
struct SheetLayout {
    QSizeF sheet;
    double scale = 1;
    QList<QPointF> places; // each page's top left corner on the sheet, y down
};
SheetLayout sheetLayout(const QSizeF& page, int pagesPerSheet);
