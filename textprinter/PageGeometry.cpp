// SPDX-License-Identifier: MIT
#include "textprinter/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// In points, 1/72 inch.
constexpr double SideMargin = 54; // 0.75 inch
constexpr double TopMargin = 72; // 1 inch; the header sits inside it
constexpr double BottomMargin = 72; // 1 inch; the footer sits inside it
// The header and the footer take this part of their margin, next to the
// page's edge.
constexpr double HeaderPart = 0.6;

// Paper sizes whose PDF page the PDF writer makes from the standard size in
// whole points, and the millimetres that name them.
struct Paper {
    double widthMm;
    double heightMm;
    int widthPoints;
    int heightPoints;
};
constexpr Paper Papers[] = {
    { 210, 297, 595, 842 }, // A4
    { 215.9, 279.4, 612, 792 }, // Letter
    { 215.9, 355.6, 612, 1008 }, // Legal
    { 297, 420, 842, 1191 }, // A3
    { 148, 210, 420, 595 }, // A5
    { 184.15, 266.7, 522, 756 }, // Executive
};

} // namespace

PageGeometry::PageGeometry(const QSizeF& pagePixels, const FontUnits& font, double fontSize)
    : m_page(pagePixels)
{
    m_text = QRectF(QPointF(0, 0), pagePixels)
                 .adjusted(SideMargin * Unit, TopMargin * Unit, -SideMargin * Unit, -BottomMargin * Unit);
    m_header = QRectF(m_text.left(), 0, m_text.width(), TopMargin * Unit * HeaderPart);
    m_footer = QRectF(m_text.left(), pagePixels.height() - BottomMargin * Unit * HeaderPart, m_text.width(),
        BottomMargin * Unit * HeaderPart);
    if (font.unitsPerEm <= 0 || m_text.width() <= 0 || m_text.height() <= 0)
        return;
    const double em = font.unitsPerEm;
    m_pixelSize = fontSize * Unit;
    m_wholePixelSize = std::round(m_pixelSize);
    m_ascent = font.ascender * m_wholePixelSize / em;
    m_descent = font.descender * m_wholePixelSize / em;
    m_lineHeight = (font.ascender + font.descender + font.lineGap) * m_wholePixelSize / em;
    m_advance = std::round(font.advance * m_pixelSize / em);
    m_headerAdvance = font.advance * m_wholePixelSize / em;
    if (m_advance <= 0 || m_lineHeight <= 0)
        return;
    m_columns = int(m_text.width() / m_advance + 1e-6);
    // A page always takes at least one row, however large the font.
    m_rowsPerPage = std::max(1, int(m_text.height() / m_lineHeight + 1e-6));
}

QSize standardPaperPoints(const QSizeF& millimetres)
{
    if (!millimetres.isValid() || millimetres.isEmpty())
        return QSize(Papers[0].widthPoints, Papers[0].heightPoints);
    for (const Paper& known : Papers) {
        if (std::abs(known.widthMm - millimetres.width()) < 1.5
            && std::abs(known.heightMm - millimetres.height()) < 1.5)
            return QSize(known.widthPoints, known.heightPoints);
    }
    return {};
}

SheetLayout sheetLayout(const QSizeF& page, int pagesPerSheet)
{
    SheetLayout layout;
    if (pagesPerSheet != 2 && pagesPerSheet != 4) {
        layout.sheet = page;
        layout.places << QPointF(0, 0);
        return layout;
    }
    layout.sheet = pagesPerSheet == 2 ? page.transposed() : page;
    const bool wide = layout.sheet.width() > layout.sheet.height();
    const int columns = pagesPerSheet == 4 ? 2 : wide ? 2 : 1;
    const int rows = pagesPerSheet / columns;
    const double partWidth = layout.sheet.width() / columns;
    const double partHeight = layout.sheet.height() / rows;
    layout.scale = std::min(partWidth / page.width(), partHeight / page.height());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            layout.places << QPointF(column * partWidth + (partWidth - layout.scale * page.width()) / 2,
                row * partHeight + (partHeight - layout.scale * page.height()) / 2);
    }
    return layout;
}
