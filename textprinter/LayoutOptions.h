// SPDX-License-Identifier: MIT
#pragma once

// How the text is laid on the page, as the text printer's arguments ask:
// the header and footer, line numbers, the font size, long lines cut or
// wrapped, several pages a sheet, the page turned and the paper. The
// defaults are the printout the text printer has always made.

#include <QByteArray>
#include <QList>
#include <QString>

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
    // The pages the text printer lays out itself, as "1-3,7"; empty: all.
    QByteArray pages;

    // Which sides of the file's sheets are laid out, for a printer that
    // prints one side: the sides are the pages as they print (after the
    // pages picked and several pages a sheet), two to a sheet, and every
    // copy starts on a sheet of its own.
    enum class Sides {
        All,
        Fronts, // sides 1, 3, 5, ...: the first side of each sheet
        Backs, // sides 2, 4, ...: a blank page where a last sheet has no back
    };
    Sides sides = Sides::All;
    // Each side on a sheet of its own: with Fronts every side, with Backs a
    // blank page for each (a one-sided file in a run that turns the stack).
    bool blankBacks = false;
    // The pages (the sides picked, with their blanks) in reverse order.
    bool reverse = false;

    bool operator==(const LayoutOptions& other) const = default;
};

// What a document's pages say of the file besides its text.
struct PageTexts {
    QString title; // the file's name
    QString modified; // its modification time, as the listing header shows it
    int totalPages = 0; // the pages of the file, for "Page N of M"
    int numberColumns = 0; // the columns of the widest line number, with line numbers
};

// The pages of a list such as "1-3,7,10-" (pages from 1); every page when
// the list is empty.
class PageSelection {
public:
    PageSelection() = default;
    explicit PageSelection(const QByteArray& list)
    {
        for (const QByteArray& part : list.split(',')) {
            if (part.isEmpty())
                continue;
            const qsizetype dash = part.indexOf('-');
            const QByteArray first = dash < 0 ? part : part.left(dash);
            const QByteArray last = dash < 0 ? part : part.mid(dash + 1);
            m_ranges.append({ first.isEmpty() ? 1 : first.toInt(), last.isEmpty() ? 0x7fffffff : last.toInt() });
        }
    }
    bool isEmpty() const { return m_ranges.isEmpty(); }
    bool contains(int page) const
    {
        if (m_ranges.isEmpty())
            return true;
        for (const Range& range : m_ranges) {
            if (page >= range.first && page <= range.last)
                return true;
        }
        return false;
    }

private:
    struct Range {
        int first;
        int last;
    };
    QList<Range> m_ranges;
};
