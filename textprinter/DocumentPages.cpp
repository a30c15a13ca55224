// SPDX-License-Identifier: MIT
#include "textprinter/DocumentPages.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
// qpdf's own smart pointers are the standard ones (its headers warn otherwise).
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/InputSource.hh>
#include <qpdf/JSON.hh> // complete before QPDF.hh, which clang needs
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <unistd.h>

namespace {

constexpr qsizetype PostScriptEndBytes = 65536;
constexpr qpdf_offset_t BlockBytes = 65536;

// The file under a descriptor, read by position through a block of its
// own. libqpdf's stdio source asks for the file's place before and after
// nearly every token, a system call each; this one answers from memory, so
// a page tree of thousands of pages is walked in a fraction of the time.
class DescriptorInput final : public InputSource {
public:
    explicit DescriptorInput(int fd)
        : m_fd(fd)
    {
        const off_t end = lseek(fd, 0, SEEK_END);
        m_size = end < 0 ? 0 : qpdf_offset_t(end);
    }

    qpdf_offset_t findAndSkipNextEOL() override
    {
        qpdf_offset_t eol = -1;
        for (;;) {
            const int c = next();
            if (c < 0)
                return eol < 0 ? m_position : eol;
            if (c == '\r' || c == '\n') {
                if (eol < 0)
                    eol = m_position - 1;
            } else if (eol >= 0) {
                --m_position;
                return eol;
            }
        }
    }
    std::string const& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_position; }
    void seek(qpdf_offset_t offset, int whence) override
    {
        const qpdf_offset_t base = whence == SEEK_END ? m_size : whence == SEEK_CUR ? m_position : 0;
        if (base + offset < 0)
            throw std::runtime_error("a place before the file's start was asked for");
        m_position = base + offset;
    }
    void rewind() override { m_position = 0; }
    size_t read(char* buffer, size_t length) override
    {
        last_offset = m_position;
        size_t done = 0;
        while (done < length) {
            if (!fill())
                break;
            const qpdf_offset_t inBlock = m_position - m_blockStart;
            const size_t take = std::min(length - done, size_t(m_block.size() - inBlock));
            std::memcpy(buffer + done, m_block.constData() + inBlock, take);
            done += take;
            m_position += qpdf_offset_t(take);
        }
        return done;
    }
    void unreadCh(char) override
    {
        if (m_position > 0)
            --m_position;
    }

private:
    // Makes the block hold the byte at the current place; false at the end.
    bool fill()
    {
        if (m_position >= m_blockStart && m_position < m_blockStart + m_block.size())
            return true;
        if (m_position >= m_size)
            return false;
        m_blockStart = m_position - m_position % BlockBytes;
        m_block.resize(BlockBytes);
        qsizetype got = 0;
        while (got < m_block.size()) {
            const ssize_t n = pread(m_fd, m_block.data() + got, size_t(m_block.size() - got), m_blockStart + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(std::strerror(errno));
            if (n == 0)
                break;
            got += n;
        }
        m_block.truncate(got);
        return m_position < m_blockStart + got;
    }
    int next()
    {
        if (!fill())
            return -1;
        return static_cast<unsigned char>(m_block[qsizetype(m_position++ - m_blockStart)]);
    }

    int m_fd;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_position = 0;
    qpdf_offset_t m_blockStart = 0;
    QByteArray m_block;
    std::string m_name = "the PDF";
};

// A stdio stream of its own on the same file, from its start.
FILE* streamOf(int fd, const char* mode)
{
    const int copy = dup(fd);
    if (copy < 0)
        return nullptr;
    FILE* stream = fdopen(copy, mode);
    if (!stream)
        close(copy);
    return stream;
}

QString detail(const std::exception& error)
{
    if (const auto* pdfError = dynamic_cast<const QPDFExc*>(&error))
        return QString::fromStdString(pdfError->getMessageDetail());
    return QString::fromLocal8Bit(error.what());
}

// Counts the pages under node, depth levels down; false with problem set
// when the tree is not one a reader can trust.
bool countPages(QPDFObjectHandle node, int depth, std::set<QPDFObjGen>& seen, int* pages, QString* problem,
    PdfDocument::State* state)
{
    if (depth > MaxPdfTreeDepth) {
        *problem
            = QStringLiteral("the PDF is damaged (its page tree is more than %1 levels deep)").arg(MaxPdfTreeDepth);
        return false;
    }
    if (!node.isDictionary()) {
        *problem = QStringLiteral("the PDF is damaged (its page tree holds something that is not a page)");
        return false;
    }
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) {
        *problem = QStringLiteral("the PDF is damaged (its page tree names a page twice)");
        return false;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
        if (++*pages > MaxPdfPages) {
            *state = PdfDocument::State::TooManyPages;
            *problem = QStringLiteral("the PDF has more than %1 pages").arg(MaxPdfPages);
            return false;
        }
        return true;
    }
    const int count = kids.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        if (!countPages(kids.getArrayItem(i), depth + 1, seen, pages, problem, state))
            return false;
    }
    return true;
}

QString writePdf(QPDF& pdf, int outFd)
{
    FILE* out = streamOf(outFd, "wb");
    if (!out)
        return QString::fromLocal8Bit(std::strerror(errno));
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile("the PDF", out, true);
        // The content goes as it is: nothing is decoded, so a stream that
        // unpacks to gigabytes costs only its own bytes.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
    } catch (const std::exception& error) {
        return detail(error);
    }
    return {};
}

QPDFObjectHandle blankPage(QPDF& pdf, const QPDFObjectHandle::Rectangle& box, int rotate)
{
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(box));
    if (rotate != 0)
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::string()));
    return pdf.makeIndirectObject(page);
}

int dscPages(QByteArrayView text, bool last, bool* atEnd)
{
    int found = -1;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(from, end - from);
        from = end + 1;
        if (!line.startsWith("%%Pages:"))
            continue;
        const QByteArray value = line.sliced(8).trimmed().toByteArray();
        if (value == "(atend)") {
            *atEnd = true;
            if (!last)
                return -1;
            continue;
        }
        bool ok = false;
        const int pages = value.split(' ').value(0).toInt(&ok);
        if (ok && pages >= 0) {
            found = pages;
            if (!last)
                return found;
        }
    }
    return found;
}

} // namespace

PdfDocument::PdfDocument(int fd)
{
    open([fd](QPDF& pdf) { pdf.processInputSource(std::make_shared<DescriptorInput>(fd)); });
}

PdfDocument::PdfDocument(QByteArrayView bytes)
{
    open([bytes](QPDF& pdf) { pdf.processMemoryFile("the PDF", bytes.data(), size_t(bytes.size())); });
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::open(const std::function<void(QPDF&)>& process)
{
    m_pdf = std::make_unique<QPDF>();
    m_pdf->setSuppressWarnings(true);
    // A file whose cross-reference is broken (cut short, say) is damaged:
    // guessing its objects again could print something else than it holds.
    m_pdf->setAttemptRecovery(false);
    try {
        process(*m_pdf);
        QPDFObjectHandle tree = m_pdf->getRoot().getKey("/Pages");
        if (!tree.isDictionary()) {
            m_problem = QStringLiteral("the PDF is damaged (it has no page tree)");
            return;
        }
        std::set<QPDFObjGen> seen;
        int pages = 0;
        if (!countPages(tree, 0, seen, &pages, &m_problem, &m_state))
            return;
        if (pages == 0) {
            m_state = State::NoPages;
            m_problem = QStringLiteral("the PDF has no pages");
            return;
        }
        m_pages = pages;
        m_state = State::Good;
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password) {
            m_state = State::Encrypted;
            m_problem = QStringLiteral("the PDF is encrypted and needs a password to open");
        } else {
            m_state = State::Damaged;
            m_problem = QStringLiteral("the PDF is damaged (%1)").arg(detail(error));
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        m_state = State::Damaged;
        m_problem = QStringLiteral("the PDF is damaged (%1)").arg(detail(error));
    }
}

QString PdfDocument::write(int outFd, int count, const std::function<int(int)>& source)
{
    if (m_state != State::Good)
        return m_problem;
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper outPages(out);
        int previous = 0;
        for (int i = 0; i < count; ++i) {
            const int from = source(i);
            if (from >= 0 && from < int(pages.size())) {
                outPages.addPage(pages[size_t(from)], false);
                previous = from;
                continue;
            }
            QPDFPageObjectHelper like = pages[size_t(previous)];
            QPDFObjectHandle box = like.getMediaBox();
            QPDFObjectHandle rotate = like.getAttribute("/Rotate", false);
            const QPDFObjectHandle::Rectangle rectangle
                = box.isRectangle() ? box.getArrayAsRectangle() : QPDFObjectHandle::Rectangle(0, 0, 612, 792);
            outPages.addPage(
                QPDFPageObjectHelper(blankPage(out, rectangle, rotate.isInteger() ? rotate.getIntValueAsInt() : 0)),
                false);
        }
        return writePdf(out, outFd);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return detail(error);
    }
}

QString writeBlankPdf(int outFd, const QSizeF& points, int count)
{
    try {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper outPages(out);
        for (int i = 0; i < count; ++i)
            outPages.addPage(QPDFPageObjectHelper(
                                 blankPage(out, QPDFObjectHandle::Rectangle(0, 0, points.width(), points.height()), 0)),
                false);
        return writePdf(out, outFd);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return detail(error);
    }
}

int postScriptPages(QByteArrayView head, QByteArrayView tail)
{
    bool atEnd = false;
    const int pages = dscPages(head, false, &atEnd);
    if (!atEnd)
        return pages;
    return dscPages(tail, true, &atEnd);
}

int postScriptPages(int fd)
{
    const auto readAt = [fd](off_t offset) {
        QByteArray bytes(PostScriptEndBytes, Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = pread(fd, bytes.data() + done, size_t(bytes.size() - done), offset + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
        return bytes;
    };
    const QByteArray head = readAt(0);
    const off_t size = lseek(fd, 0, SEEK_END);
    const QByteArray tail = size > PostScriptEndBytes ? readAt(size - PostScriptEndBytes) : head;
    return postScriptPages(head, tail);
}
