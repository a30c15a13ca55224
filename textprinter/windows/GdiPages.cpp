// SPDX-License-Identifier: MIT
#include "textprinter/windows/GdiPages.h"

#include "shared/windows/WideText.h"

#include <windows.h>

namespace {

constexpr int TabStop = 8;
constexpr int PointSize = 10;
// Margins of three quarters of an inch at the sides, one inch at top and bottom.
constexpr int SideMarginPer100Inch = 75;
constexpr int EndMarginPer100Inch = 100;

HDC dcOf(void* dc)
{
    return static_cast<HDC>(dc);
}

} // namespace

GdiPages::GdiPages(void* deviceContext, const QString& title)
    : m_dc(deviceContext)
    , m_title(title)
{
    const HDC dc = dcOf(m_dc);
    const int dpiX = qMax(GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int dpiY = qMax(GetDeviceCaps(dc, LOGPIXELSY), 1);
    const int pageWidth = GetDeviceCaps(dc, HORZRES);
    const int pageHeight = GetDeviceCaps(dc, VERTRES);
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int physicalWidth = qMax(GetDeviceCaps(dc, PHYSICALWIDTH), pageWidth);
    const int physicalHeight = qMax(GetDeviceCaps(dc, PHYSICALHEIGHT), pageHeight);
    // Margins measured from the paper's edge, inside what the printer can reach.
    const int side = MulDiv(SideMarginPer100Inch, dpiX, 100);
    const int end = MulDiv(EndMarginPer100Inch, dpiY, 100);
    m_left = qMax(side - offsetX, 0);
    m_top = qMax(end - offsetY, 0);
    const int right = qMin(physicalWidth - side - offsetX, pageWidth);
    const int bottom = qMin(physicalHeight - end - offsetY, pageHeight);
    m_width = qMax(right - m_left, dpiX);
    m_height = qMax(bottom - m_top, dpiY);

    m_font = CreateFontW(-MulDiv(PointSize, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    if (m_font)
        m_oldFont = SelectObject(dc, static_cast<HFONT>(m_font));
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    m_lineHeight = qMax(int(metrics.tmHeight + metrics.tmExternalLeading), 1);
    const int charWidth = qMax(int(metrics.tmAveCharWidth), 1);
    m_columns = qMax(m_width / charWidth, 8);
    // Two rows for the header and two for the footer.
    m_rows = qMax(m_height / m_lineHeight - 4, 1);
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
    const std::wstring name = wideText(m_title);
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

void GdiPages::beginPage()
{
    if (m_inPage || m_failed)
        return;
    if (StartPage(dcOf(m_dc)) <= 0) {
        fail("StartPage");
        return;
    }
    m_inPage = true;
    ++m_pages;
    m_row = 0;
    // StartPage resets the device context's objects on some drivers.
    if (m_font)
        SelectObject(dcOf(m_dc), static_cast<HFONT>(m_font));
    SetTextAlign(dcOf(m_dc), TA_CENTER | TA_TOP);
    const std::wstring title = wideText(m_title);
    TextOutW(dcOf(m_dc), m_left + m_width / 2, m_top, title.c_str(), static_cast<int>(title.size()));
    SetTextAlign(dcOf(m_dc), TA_LEFT | TA_TOP);
}

void GdiPages::endPage()
{
    if (!m_inPage)
        return;
    SetTextAlign(dcOf(m_dc), TA_CENTER | TA_TOP);
    const std::wstring footer = wideText(QStringLiteral("Page %1").arg(m_pages));
    TextOutW(dcOf(m_dc), m_left + m_width / 2, m_top + m_height - m_lineHeight, footer.c_str(),
        static_cast<int>(footer.size()));
    SetTextAlign(dcOf(m_dc), TA_LEFT | TA_TOP);
    m_inPage = false;
    if (EndPage(dcOf(m_dc)) <= 0)
        fail("EndPage");
}

void GdiPages::putRow(const QString& row)
{
    beginPage();
    if (m_failed)
        return;
    const std::wstring text = wideText(row);
    TextOutW(dcOf(m_dc), m_left, m_top + (m_row + 2) * m_lineHeight, text.c_str(), static_cast<int>(text.size()));
    m_pageFilled = ++m_row >= m_rows;
    if (m_pageFilled)
        endPage();
}

void GdiPages::line(QStringView text, bool continues)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            m_line += QString(TabStop - m_line.size() % TabStop, QLatin1Char(' '));
        else
            m_line += c;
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
    }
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

bool GdiPages::finish()
{
    if (!m_line.isEmpty()) {
        putRow(m_line);
        m_line.clear();
    }
    if (m_pages == 0 || m_inPage) {
        beginPage();
        endPage();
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
