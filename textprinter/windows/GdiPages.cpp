// SPDX-License-Identifier: MIT
#include "textprinter/windows/GdiPages.h"

#include "shared/windows/WideText.h"

#include <QImage>
#include <QPainter>
#include <windows.h>

namespace {

constexpr int TabStop = 8;
// Margins of three quarters of an inch at the sides, one inch at top and bottom.
constexpr int SideMarginPer100Inch = 75;
constexpr int EndMarginPer100Inch = 100;
// Rows kept for the header above the text and for the footer below it,
// whichever header is asked for, so the text stays in place.
constexpr int HeaderRows = 2;
constexpr int FooterRows = 2;
// An image goes to the printer with at most this many pixels an inch: a
// larger one is made smaller first, so that neither the bitmap nor the job
// grows with a printer's resolution beyond what the eye tells apart.
constexpr int MaxPictureDpi = 300;

HDC dcOf(void* dc)
{
    return static_cast<HDC>(dc);
}

// The text in at most columns characters: a longer one loses its middle.
QString elidedMiddle(const QString& text, int columns)
{
    if (text.size() <= columns)
        return text;
    const int kept = qMax(columns - 1, 2);
    return text.left((kept + 1) / 2) + QChar(0x2026) + text.right(kept / 2);
}

} // namespace

GdiPages::GdiPages(
    void* deviceContext, const PageTexts& texts, const LayoutOptions& layout, Mode mode, const PageSelection& pages)
    : m_dc(deviceContext)
    , m_texts(texts)
    , m_layout(layout)
    , m_mode(mode)
    , m_selection(pages)
{
    const HDC dc = dcOf(m_dc);
    const int dpiX = qMax(GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int dpiY = qMax(GetDeviceCaps(dc, LOGPIXELSY), 1);
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    const int pageWidth = GetDeviceCaps(dc, HORZRES);
    const int pageHeight = GetDeviceCaps(dc, VERTRES);
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int physicalWidth = qMax(GetDeviceCaps(dc, PHYSICALWIDTH), pageWidth);
    const int physicalHeight = qMax(GetDeviceCaps(dc, PHYSICALHEIGHT), pageHeight);
    double scale = 1;
    if (m_layout.pagesPerSheet <= 1) {
        // Margins measured from the paper's edge, inside what the printer can reach.
        const int side = MulDiv(SideMarginPer100Inch, dpiX, 100);
        const int end = MulDiv(EndMarginPer100Inch, dpiY, 100);
        m_left = qMax(side - offsetX, 0);
        m_top = qMax(end - offsetY, 0);
        const int right = qMin(physicalWidth - side - offsetX, pageWidth);
        const int bottom = qMin(physicalHeight - end - offsetY, pageHeight);
        m_width = qMax(right - m_left, dpiX);
        m_height = qMax(bottom - m_top, dpiY);
        m_cells = { { 0, 0 } };
        m_reached = { QRect(0, 0, pageWidth, pageHeight) };
    } else {
        // Several pages a sheet: each page is a whole page made smaller,
        // margins, font and all, in its cell of the sheet. Two go side by
        // side on the sheet turned (the caller turns it), so each keeps the
        // shape a page of its own would have; four keep the sheet's shape.
        const bool two = m_layout.pagesPerSheet == 2;
        const bool wide = physicalWidth >= physicalHeight;
        const int across = two ? (wide ? 2 : 1) : 2;
        const int down = two ? (wide ? 1 : 2) : 2;
        const double pageW = two ? physicalHeight : physicalWidth;
        const double pageH = two ? physicalWidth : physicalHeight;
        const double cellW = double(physicalWidth) / across;
        const double cellH = double(physicalHeight) / down;
        scale = qMin(cellW / pageW, cellH / pageH);
        const int side = qRound(SideMarginPer100Inch * dpiX * scale / 100);
        const int end = qRound(EndMarginPer100Inch * dpiY * scale / 100);
        m_left = side;
        m_top = end;
        m_width = qMax(int(pageW * scale) - 2 * side, dpiX / 4);
        m_height = qMax(int(pageH * scale) - 2 * end, dpiY / 4);
        // Cells in reading order; each page centred in its cell.
        for (int row = 0; row < down; ++row) {
            for (int column = 0; column < across; ++column) {
                m_cells.append({ int(column * cellW + (cellW - pageW * scale) / 2) - offsetX,
                    int(row * cellH + (cellH - pageH * scale) / 2) - offsetY });
                m_reached.append(QRect(m_cells.last(), QSize(int(pageW * scale), int(pageH * scale)))
                                     .intersected(QRect(0, 0, pageWidth, pageHeight)));
            }
        }
    }

    // The height in tenths of a point, so that a size such as 8.5 holds.
    const int tenths = qMax(qRound(m_layout.fontSize * 10 * scale), 10);
    m_font = CreateFontW(-MulDiv(tenths, dpiY, 720), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    if (m_font)
        m_oldFont = SelectObject(dc, static_cast<HFONT>(m_font));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    m_lineHeight = qMax(int(metrics.tmHeight + metrics.tmExternalLeading), 1);
    const int charWidth = qMax(int(metrics.tmAveCharWidth), 1);
    const int columns = qMax(m_width / charWidth, 8);
    m_pageColumns = columns;
    // The gutter: the widest line number of the file and a blank.
    m_gutter = m_layout.lineNumbers ? qMax(m_texts.numberColumns, 1) + 1 : 0;
    m_columns = qMax(columns - m_gutter, 4);
    m_rows = qMax(m_height / m_lineHeight - HeaderRows - FooterRows, 1);
}

GdiPages::~GdiPages()
{
    if (m_started && !m_failed)
        abort();
    const HDC dc = dcOf(m_dc);
    if (m_oldFont)
        SelectObject(dc, static_cast<HGDIOBJ>(m_oldFont));
    if (m_font)
        DeleteObject(static_cast<HFONT>(m_font));
}

void GdiPages::fail(const char* call)
{
    if (!m_failed)
        m_problem = QStringLiteral("%1 failed: %2").arg(QLatin1String(call), windowsErrorText(GetLastError()));
    m_failed = true;
}

int GdiPages::start()
{
    const std::wstring name = wideText(m_texts.title);
    DOCINFOW document {};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    const int job = StartDocW(dcOf(m_dc), &document);
    if (job <= 0) {
        fail("StartDoc");
        return 0;
    }
    m_started = true;
    return job;
}

void GdiPages::putText(int x, int y, unsigned align, const QString& text)
{
    SetTextAlign(dcOf(m_dc), align);
    const std::wstring wide = wideText(text);
    TextOutW(dcOf(m_dc), x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void GdiPages::resume(const Place& place, Draw which, int side)
{
    m_pages = place.pages;
    m_selected = place.selected;
    m_row = place.row;
    m_fileLine = place.fileLine;
    m_numbered = place.numbered;
    m_inPage = place.inPage;
    m_pageFilled = place.pageFilled;
    m_line.clear();
    m_cutting = false;
    m_drawing = false;
    m_draw = which;
    m_onlySide = side;
    m_endedSide = 0;
}

GdiPages::Place GdiPages::place() const
{
    return { m_pages, m_selected, m_row, m_fileLine, m_numbered, m_inPage, m_pageFilled };
}

bool GdiPages::draws(int side) const
{
    switch (m_draw) {
    case Draw::Every:
        return true;
    case Draw::Odd:
        return side % 2 == 1;
    case Draw::Even:
        return side % 2 == 0;
    case Draw::One:
        return side == m_onlySide;
    }
    return false;
}

void GdiPages::beginPage()
{
    if (m_inPage || m_failed)
        return;
    m_inPage = true;
    ++m_pages;
    m_row = 0;
    m_drawing = false;
    if (!m_selection.contains(m_pages))
        return;
    // The pages picked fill the sheets in turn: the side of a page and its
    // cell follow from how many were picked before it.
    const int perSheet = int(m_cells.size());
    m_cell = m_selected % perSheet;
    ++m_selected;
    m_side = (m_selected - 1) / perSheet + 1;
    m_drawing = m_mode == Mode::Print && draws(m_side);
    if (!m_drawing)
        return;
    if (!m_sheetOpen) {
        if (StartPage(dcOf(m_dc)) <= 0) {
            m_drawing = false;
            fail("StartPage");
            return;
        }
        m_sheetOpen = true;
        ++m_sheets;
        // StartPage resets the device context's objects on some drivers.
        if (m_font)
            SelectObject(dcOf(m_dc), static_cast<HFONT>(m_font));
    }
    const QPoint cell = m_cells.at(m_cell);
    m_x = cell.x() + m_left;
    m_y = cell.y() + m_top;
    switch (m_layout.header) {
    case LayoutOptions::Header::Plain:
        putText(m_x + m_width / 2, m_y, TA_CENTER | TA_TOP, elidedMiddle(m_texts.title, m_pageColumns));
        break;
    case LayoutOptions::Header::Listing:
        // The name ends two characters before the date, its middle cut
        // when it would not.
        putText(m_x, m_y, TA_LEFT | TA_TOP,
            elidedMiddle(m_texts.title, qMax((m_pageColumns - int(m_texts.modified.size())) / 2 - 2, 3)));
        putText(m_x + m_width / 2, m_y, TA_CENTER | TA_TOP, m_texts.modified);
        putText(m_x + m_width, m_y, TA_RIGHT | TA_TOP,
            QStringLiteral("Page %1 of %2").arg(m_pages).arg(qMax(m_texts.totalPages, m_pages)));
        break;
    case LayoutOptions::Header::None:
        break;
    }
    SetTextAlign(dcOf(m_dc), TA_LEFT | TA_TOP);
}

void GdiPages::endPage()
{
    if (!m_inPage)
        return;
    m_inPage = false;
    if (!m_drawing)
        return;
    m_drawing = false;
    if (m_layout.header == LayoutOptions::Header::Plain)
        putText(m_x + m_width / 2, m_y + m_height - m_lineHeight, TA_CENTER | TA_TOP,
            QStringLiteral("Page %1").arg(m_pages));
    SetTextAlign(dcOf(m_dc), TA_LEFT | TA_TOP);
    if (m_cell + 1 == m_cells.size())
        endSheet();
}

void GdiPages::endSheet()
{
    if (!m_sheetOpen)
        return;
    m_sheetOpen = false;
    m_endedSide = m_side;
    if (EndPage(dcOf(m_dc)) <= 0)
        fail("EndPage");
}

void GdiPages::blankPage()
{
    if (m_failed || m_mode != Mode::Print)
        return;
    if (StartPage(dcOf(m_dc)) <= 0) {
        fail("StartPage");
        return;
    }
    ++m_sheets;
    if (EndPage(dcOf(m_dc)) <= 0)
        fail("EndPage");
}

int GdiPages::sides() const
{
    const int perSheet = int(m_cells.size());
    return (m_selected + perSheet - 1) / perSheet;
}

int GdiPages::sheets() const
{
    return m_mode == Mode::Print ? m_sheets : sides();
}

void GdiPages::putRow(const QString& row)
{
    beginPage();
    if (m_failed)
        return;
    // The number on the line's first row only; its wrapped rows have a
    // blank gutter.
    const bool numbered = m_fileLine != m_numbered;
    m_numbered = m_fileLine;
    if (m_drawing) {
        QString text;
        if (m_gutter > 0) {
            text = numbered ? QString::number(m_fileLine).rightJustified(m_gutter - 1) + QLatin1Char(' ')
                            : QString(m_gutter, QLatin1Char(' '));
        }
        text += row;
        putText(m_x, m_y + (m_row + HeaderRows) * m_lineHeight, TA_LEFT | TA_TOP, text);
    }
    m_pageFilled = ++m_row >= m_rows;
    if (m_pageFilled)
        endPage();
}

void GdiPages::line(QStringView text, bool continues)
{
    for (const QChar c : text) {
        if (m_cutting)
            break;
        if (c == QLatin1Char('\t'))
            m_line += QString(TabStop - m_line.size() % TabStop, QLatin1Char(' '));
        else
            m_line += c;
        if (m_line.size() <= m_columns)
            continue;
        if (m_layout.cutLines) {
            // The row ends at the page's width; the rest of the line is left out.
            m_line.truncate(m_columns);
            m_cutting = true;
            break;
        }
        // A full row goes out, broken after its last blank when it has one.
        while (m_line.size() > m_columns) {
            qsizetype cut = m_line.lastIndexOf(QLatin1Char(' '), m_columns);
            if (cut <= 0)
                cut = m_columns;
            else
                ++cut;
            putRow(m_line.left(cut));
            m_line.remove(0, cut);
        }
    }
    if (!continues) {
        putRow(m_line);
        m_line.clear();
        m_cutting = false;
    }
}

void GdiPages::picture(const QImage& image)
{
    beginPage();
    if (m_drawing)
        drawPicture(image, m_reached.at(m_cell));
    endPage();
}

void GdiPages::drawPicture(const QImage& image, const QRect& area)
{
    if (image.isNull() || area.isEmpty())
        return;
    // As large as it goes with its shape kept, the image's pixels taken as
    // square whatever the printer's are.
    const double inches
        = qMin(double(area.width()) / m_dpiX / image.width(), double(area.height()) / m_dpiY / image.height());
    const int width = qMax(qRound(image.width() * inches * m_dpiX), 1);
    const int height = qMax(qRound(image.height() * inches * m_dpiY), 1);
    const int x = area.x() + (area.width() - width) / 2;
    const int y = area.y() + (area.height() - height) / 2;
    // No more pixels than the printer shows there, nor than MaxPictureDpi.
    const QSize most(qMin(width, qMax(qRound(image.width() * inches * MaxPictureDpi), 1)),
        qMin(height, qMax(qRound(image.height() * inches * MaxPictureDpi), 1)));
    const QImage fitted = image.width() > most.width() || image.height() > most.height()
        ? image.scaled(most, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : image;
    // Transparent parts are the paper's white; 32 bits a pixel, the rows
    // from the top, as a device-independent bitmap takes them.
    QImage bitmap(fitted.size(), QImage::Format_RGB32);
    if (bitmap.isNull()) {
        if (!m_failed)
            m_problem = QStringLiteral("there is not enough memory for the image");
        m_failed = true;
        return;
    }
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        painter.drawImage(0, 0, fitted);
    }
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap.width();
    info.bmiHeader.biHeight = -bitmap.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = dcOf(m_dc);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    const int rows = StretchDIBits(dc, x, y, width, height, 0, 0, bitmap.width(), bitmap.height(), bitmap.constBits(),
        &info, DIB_RGB_COLORS, SRCCOPY);
    if (rows == 0 || rows == int(GDI_ERROR))
        fail("StretchDIBits");
}

void GdiPages::pageBreak()
{
    if (!m_line.isEmpty()) {
        putRow(m_line);
        m_line.clear();
    }
    // A form feed ends the page; one with no page open (at the start, after
    // another form feed) stands for an empty page, one right after a page
    // that filled up adds nothing.
    if (m_inPage || !m_pageFilled) {
        beginPage();
        endPage();
    }
    m_pageFilled = false;
}

void GdiPages::endText()
{
    if (!m_line.isEmpty()) {
        putRow(m_line);
        m_line.clear();
    }
    if (m_pages == 0 || m_inPage) {
        beginPage();
        endPage();
    }
    endSheet();
}

bool GdiPages::finish()
{
    if (m_mode == Mode::Count)
        return true;
    if (!m_failed && m_sheets == 0) {
        m_problem = QStringLiteral("none of its %1 page(s) is among the pages asked for").arg(m_pages);
        m_failed = true;
        m_pickedNone = true;
    }
    if (m_failed) {
        abort();
        return false;
    }
    if (EndDoc(dcOf(m_dc)) <= 0) {
        fail("EndDoc");
        m_started = false;
        return false;
    }
    m_started = false;
    return true;
}

void GdiPages::abort()
{
    if (m_started)
        AbortDoc(dcOf(m_dc));
    m_started = false;
    m_failed = true;
}
