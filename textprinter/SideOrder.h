// SPDX-License-Identifier: MIT
#pragma once

// The pages of a document made of a file's sides, for a printer that prints
// one side of the paper: the sides are the file's pages as they print (the
// pages picked and several pages a sheet laid out), numbered from 1. With
// --fronts or --backs the layouts lay out only the sides this keeps, in
// order, and the document is then made of them: each copy in turn (the
// copies the text printer makes itself, each starting on a sheet of its
// own), a blank page where a copy's last sheet has no back, all of it
// reversed with --reverse. Qt Core only: the Windows text printer orders
// its pages the same way.

#include "textprinter/LayoutOptions.h"

class SideOrder {
public:
    // copies counts only with Fronts or Backs; otherwise the print server
    // makes the copies.
    SideOrder(const LayoutOptions& options, int copies);

    // Whether side (from 1) is on a page of the document, and so laid out.
    bool keeps(int side) const;
    // The sides kept of a file of that many sides.
    int kept(int sides) const;
    // The pages of the document for a file of that many sides, copies and
    // blank pages counted; none for a file of no sides.
    int pages(int sides) const;
    // What the page of the document (from 0) shows: the place of its side
    // among the sides kept (from 0), or -1 for a blank page.
    int keptSideOf(int page, int sides) const;
    // The side (from 0) that is kept in place kept (from 0): fronts are
    // sides 1, 3, ..., backs 2, 4, ... (from 1).
    int sideOfKept(int kept) const;
    // True when the document is the sides kept, each once and in order.
    bool isPlain(int sides) const;

private:
    // The pages of one copy.
    int pagesOfCopy(int sides) const;

    LayoutOptions::Sides m_sides;
    bool m_blankBacks;
    bool m_reverse;
    int m_copies;
};
