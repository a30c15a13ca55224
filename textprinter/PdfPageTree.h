// SPDX-License-Identifier: MIT
#pragma once

// Puts the pages of a finished PDF in another order, some of them more than
// once, with blank pages among them, without laying anything out again: a
// PDF's page order is its page tree, so an update appended to the file (as
// PDF allows) gives it a new tree. A page used a second time is a new page
// object that shares the first one's content; a blank page has the paper of
// the first page and nothing on it. Only the objects of the tree and of the
// pages are read, so a document of many pages takes little memory.
//
// For the PDFs the text printer's two layouts write: a cross-reference
// table (not a stream), the tree's pages listed in its root.

#include <QString>
#include <functional>

class QIODevice;

// Gives the PDF on device (open for reading and writing) pages pages: page
// i (from 0) is the PDF's page source(i) (from 0), or a blank page where
// source gives -1. An empty text when done, else why not.
QString rearrangePdfPages(QIODevice* device, int pages, const std::function<int(int)>& source);
