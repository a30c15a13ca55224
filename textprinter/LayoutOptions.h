// SPDX-License-Identifier: MIT
#pragma once

// How the text is laid on the page, as the text printer's arguments ask:
// the header and footer, line numbers, the font size, long lines cut or
// wrapped, several pages a sheet, the page turned and the paper. The
// defaults are the printout the text printer has always made.

#include <QByteArray>

struct LayoutOptions {
    enum class Header {
        Plain, // the file's name above, "Page N" below
        Listing, // the file's name, its date and "Page N of M" above
        None,
    };

    Header header = Header::Plain;
    bool lineNumbers = false;
    double fontSize = 10; // points
    bool cutLines = false; // long lines cut at the page's width, not wrapped
    int pagesPerSheet = 1; // 1, 2 or 4, laid out by the text printer itself
    bool landscape = false;
    QByteArray media; // the printer's media name; empty: its default paper

    bool operator==(const LayoutOptions& other) const = default;
};
