// SPDX-License-Identifier: MIT
#pragma once

// The pages of the files the print server prints as they are: a PDF's with
// libqpdf (its pages counted, a damaged or locked one told before anything
// is sent, and a PDF made of some of its pages, with blank pages among
// them); a PostScript program's as its DSC comments give them; a blank PDF
// for the back of an image or a PostScript program. Only the cross-reference
// and the page tree of a PDF are read, never its content: a file of any
// size takes little memory, and the page tree is walked within bounds (at
// most MaxPdfPages pages, MaxPdfTreeDepth levels) so that a hostile one ends
// soon with a clear word.

#include <QByteArrayView>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPDF;

constexpr int MaxPdfPages = 100000;
constexpr int MaxPdfTreeDepth = 64;

class PdfDocument {
public:
    enum class State { Good, Damaged, Encrypted, NoPages, TooManyPages };

    // Reads the PDF open as fd (the descriptor stays the caller's).
    explicit PdfDocument(int fd);
    // Reads a PDF held in memory (the bytes must outlive the document).
    explicit PdfDocument(QByteArrayView bytes);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    State state() const { return m_state; }
    // Its pages, when Good.
    int pages() const { return m_pages; }
    // Why it is not Good, in words for a message ("it is damaged (...)").
    QString problem() const { return m_problem; }

    // Writes to outFd (from its current place) a PDF of count pages: page i
    // (from 0) is the document's page source(i) (from 0) or, where source
    // gives -1, a blank page of the size and turn of the page before it (of
    // the first page for a first one). An empty text when done, else why
    // not.
    QString write(int outFd, int count, const std::function<int(int)>& source);

private:
    void open(const std::function<void(QPDF&)>& process);

    std::unique_ptr<QPDF> m_pdf;
    State m_state = State::Damaged;
    int m_pages = 0;
    QString m_problem;
};

// A PDF of count blank pages of paper (in points) to outFd; an empty text
// when done, else why not.
QString writeBlankPdf(int outFd, const QSizeF& points, int count);

// A PDF of one page of paper (in points) to outFd with the image open as
// fd fitted to it (as large as it goes, its shape kept, in the middle). The
// image's data goes into the PDF as it is, never decoded: a JPEG whole, the
// compressed rows of a PNG (grey, colour or palette, not interlaced, 8 bits
// or fewer, without transparency). Other images, which would need decoding,
// give CannotShow.
enum class ImagePdf { Written, CannotShow, Failed };
ImagePdf writeImagePdf(int fd, bool jpeg, const QSizeF& points, int outFd, QString* problem);

// The pages a PostScript program's DSC comments give (%%Pages: N, or the
// trailer's when the header says (atend)); -1 when they give none. Reads
// at most the file's first and last 64 KB.
int postScriptPages(int fd);
// The same for a program held in memory.
int postScriptPages(QByteArrayView head, QByteArrayView tail);
