// SPDX-License-Identifier: MIT
#pragma once

// Text laid out on printed pages through the Windows printing calls (GDI),
// the way a plain text editor prints: a fixed-width font, tab stops every 8
// columns, lines wrapped to the width of the page (at a blank where there is
// one), a form feed starting a new page, the file's name at the top of every
// page and "Page N" at the bottom, and at least one page even for an empty
// file. Lines come as TextLines.h splits them; each page goes to the spooler
// as soon as it is full.

#include "textprinter/TextLines.h"

#include <QString>

class GdiPages final : public LineSink {
public:
    // A document on the printer's device context (an HDC), not started yet.
    GdiPages(void* deviceContext, const QString& title);
    ~GdiPages() override;
    GdiPages(const GdiPages&) = delete;
    GdiPages& operator=(const GdiPages&) = delete;

    // Starts the print job; the spooler's job id, or 0 when it refused (the
    // system's words in problem()).
    int start();
    void line(QStringView text, bool continues) override;
    void pageBreak() override;
    // Ends the job; false when the spooler did not take it whole.
    bool finish();
    // The job is dropped (after a failure elsewhere).
    void abort();

    int pages() const { return m_pages; }
    const QString& problem() const { return m_problem; }

private:
    void beginPage();
    void endPage();
    void putRow(const QString& row);
    void fail(const char* call);

    void* m_dc;
    QString m_title;
    void* m_font = nullptr; // HFONT of the text
    void* m_oldFont = nullptr;
    int m_left = 0; // printable area in device units
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_lineHeight = 1;
    int m_columns = 80;
    int m_rows = 60;
    int m_row = 0; // the next row on the page
    int m_pages = 0;
    bool m_inPage = false;
    bool m_pageFilled = false; // the last page ended because it was full
    bool m_started = false;
    bool m_failed = false;
    QString m_line; // the current line, tabs expanded
    QString m_problem;
};
