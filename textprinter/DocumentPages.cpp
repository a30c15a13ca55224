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
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>
#include <unordered_set>

namespace {

// How many bytes postScriptPages reads from the file's head and from its tail when looking for
// %%Pages.
constexpr qsizetype PostScriptEndBytes = 65536;
// Blocks start at multiples of this size.
constexpr qpdf_offset_t BlockBytes = 65536;

// The file under a descriptor, read by position through a block of its
// own. libqpdf's stdio source asks for the file's place before and after
// nearly every token, a system call each; this one answers from memory, so
// a page tree of thousands of pages is walked in a fraction of the time.
class DescriptorInput final : public InputSource {
public:
    // The size is measured once; an lseek error gives 0, and every read then finds the end at
    // once.
    explicit DescriptorInput(int fd)
        : m_fd(fd)
    {
        const off_t end = lseek(fd, 0, SEEK_END);
        m_size = end < 0 ? 0 : qpdf_offset_t(end);
    }

    // Skips to the first CR or LF from the current place and returns its offset, leaving the place
    // after the whole run of CR and LF. Traced on "ab\r\nc" from 0: a and b pass, the \r gives eol
    // 2, the \n is skipped, and on c the place steps back to 4 and 2 is returned. Without any end
    // of line, the file's end is returned.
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
    // SEEK_END counts from the size measured at construction and SEEK_CUR from the current place;
    // only a negative result is refused, and a place past the end makes reads return 0.
    void seek(qpdf_offset_t offset, int whence) override
    {
        const qpdf_offset_t base = whence == SEEK_END ? m_size : whence == SEEK_CUR ? m_position : 0;
        if (base + offset < 0)
            throw std::runtime_error("a place before the file's start was asked for");
        m_position = base + offset;
    }
    void rewind() override { m_position = 0; }
    // last_offset, the InputSource field, records where this read began. The copy runs across
    // blocks and stops short at the end of the file.
    size_t read(char* buffer, size_t length) override
    {
        last_offset = m_position;
        size_t done = 0;
        while (done < length) {
            if (!fill())
                break;
            const qpdf_offset_t inBlock = m_position - m_blockStart;
            // At most the rest of the current block, since fill only guarantees the byte at the
            // current place.
            const size_t take = std::min(length - done, size_t(m_block.size() - inBlock));
            std::memcpy(buffer + done, m_block.constData() + inBlock, take);
            done += take;
            m_position += qpdf_offset_t(take);
        }
        return done;
    }
    // Steps back one byte without checking which byte it was; at the start it does nothing.
    void unreadCh(char) override
    {
        if (m_position > 0)
            --m_position;
    }

private:
    // Makes the block hold the byte at the current place; false at the end.
    bool fill()
    {
        // The byte is already in the block: no system call.
        if (m_position >= m_blockStart && m_position < m_blockStart + m_block.size())
            return true;
        if (m_position >= m_size)
            return false;
        // The block is aligned, for example place 70000 gives a block starting at 65536.
        m_blockStart = m_position - m_position % BlockBytes;
        m_block.resize(BlockBytes);
        qsizetype got = 0;
        while (got < m_block.size()) {
            // Reads by position with pread, so the descriptor's own offset is neither used nor
            // moved; an interrupted read is retried and any other error throws with its message.
            const ssize_t n = pread(m_fd, m_block.data() + got, size_t(m_block.size() - got), m_blockStart + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(std::strerror(errno));
            if (n == 0)
                break;
            got += n;
        }
        // A file shorter than m_size says leaves a short block, and false when the place is not in
        // it.
        m_block.truncate(got);
        return m_position < m_blockStart + got;
    }
    int next()
    {
        if (!fill())
            return -1;
        // The byte as 0 to 255, so that -1 stays free to mean the end.
        return static_cast<unsigned char>(m_block[qsizetype(m_position++ - m_blockStart)]);
    }

    int m_fd;
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_position = 0;
    qpdf_offset_t m_blockStart = 0;
    QByteArray m_block;
    // The name qpdf puts in its messages about the input.
    std::string m_name = "the PDF";
};

// A stdio stream of its own on the same file, from its start.
FILE* streamOf(int fd, const char* mode)
{
    // The stream gets its own descriptor, so closing the stream does not close the caller's fd.
    const int copy = dup(fd);
    if (copy < 0)
        return nullptr;
    FILE* stream = fdopen(copy, mode);
    // A failed fdopen would otherwise leak the copy.
    if (!stream)
        close(copy);
    return stream;
}

// qpdf's exceptions give their detail without the file and offset before it; any other exception
// gives its what() text.
QString detail(const std::exception& error)
{
    if (const auto* pdfError = dynamic_cast<const QPDFExc*>(&error))
        return QString::fromStdString(pdfError->getMessageDetail());
    return QString::fromLocal8Bit(error.what());
}

// Counts the pages under node, depth levels down; false with problem set
// when the tree is not one a reader can trust.
// The objects of the tree met so far, by number and generation: a hash of
// plain numbers, as a tree of thousands of pages takes one each.
using SeenObjects = std::unordered_set<quint64>;

// Recursive: each /Kids array is one level down, and a dictionary without a /Kids array counts as
// a page. Only the page limit sets *state; every other failure sets *problem alone.
bool countPages(
    QPDFObjectHandle& node, int depth, SeenObjects& seen, int* pages, QString* problem, PdfDocument::State* state)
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
    const QPDFObjGen object = node.getObjGen();
    // Indirect nodes are keyed by object number in the high 32 bits and generation in the low
    // ones, for example object 12 generation 0 as 12 << 32. A node met again, whether named twice
    // or a cycle back to an ancestor, is refused. Direct dictionaries are written in place and
    // cannot be named from elsewhere.
    if (node.isIndirect() && !seen.insert(quint64(quint32(object.getObj())) << 32 | quint32(object.getGen())).second) {
        *problem = QStringLiteral("the PDF is damaged (its page tree names a page twice)");
        return false;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) {
        // The count is raised before the check, so exactly MaxPdfPages pages pass and one more
        // fails.
        if (++*pages > MaxPdfPages) {
            *state = PdfDocument::State::TooManyPages;
            *problem = QStringLiteral("the PDF has more than %1 pages").arg(MaxPdfPages);
            return false;
        }
        return true;
    }
    const int count = kids.getArrayNItems();
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle kid = kids.getArrayItem(i);
        if (!countPages(kid, depth + 1, seen, pages, problem, state))
            return false;
    }
    return true;
}

// Empty on success, else why the write failed; the true passed to setOutputFile has the writer
// close the stream.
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

// A page with nothing drawn: an empty content stream, empty resources, the given box, and /Rotate
// only when it is not 0. It is made indirect before it is added as a page.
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

// Reads exactly length bytes at offset; false at the end or on an error.
bool readAt(int fd, off_t offset, unsigned char* into, size_t length)
{
    // An interrupted pread is retried; 0 (the end) and any other error both give false.
    size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, into + done, length - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// Most significant byte first, for example the bytes 01 02 give 258; at most 4 bytes fit.
quint32 bigEndian(const unsigned char* bytes, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Copies length bytes at offset of the file into the pipeline, in chunks.
void copyInto(int fd, off_t offset, off_t length, Pipeline* pipeline)
{
    // 64 KiB at a time; a file that cannot be read where the scan found its data throws rather
    // than giving a short image.
    unsigned char buffer[65536];
    while (length > 0) {
        const size_t take = size_t(std::min<off_t>(length, off_t(sizeof buffer)));
        if (!readAt(fd, offset, buffer, take))
            throw std::runtime_error("the image could not be read");
        pipeline->write(buffer, take);
        offset += off_t(take);
        length -= off_t(take);
    }
}

// What the image's PDF dictionary needs; the pieces, joined in order, are the stream's data.
struct ImageData {
    quint32 width = 0;
    quint32 height = 0;
    QPDFObjectHandle colourSpace;
    int bits = 8;
    QPDFObjectHandle filter;
    QPDFObjectHandle parameters;
    QList<std::pair<off_t, off_t>> pieces; // where the data lies in the file
};

// A JPEG's size and colours from its frame header; false when it has none.
bool readJpeg(int fd, off_t size, ImageData* image)
{
    // 2 skips the start-of-image marker at the file's start.
    off_t at = 2;
    unsigned char header[10];
    // Each segment needs at least its marker and two length bytes.
    while (at + 4 <= size) {
        if (!readAt(fd, at, header, 2) || header[0] != 0xff)
            return false;
        const unsigned char marker = header[1];
        // A fill byte: the marker proper follows.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        // Markers that stand alone, without a length: TEM, RST0 to RST7 and SOI.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2;
            continue;
        }
        // Scan data or the end of the image before any frame header means the size cannot be
        // known.
        if (marker == 0xda || marker == 0xd9)
            return false;
        if (!readAt(fd, at + 2, header, 2))
            return false;
        // The length counts its own two bytes but not the marker's, hence at += 2 + length below.
        const quint32 length = bigEndian(header, 2);
        // The SOF markers C0 to CF, less C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // The frame header holds the precision (1 byte), height (2), width (2) and component
            // count (1); a length under 8 cannot hold them.
            if (length < 8 || !readAt(fd, at + 4, header, 6))
                return false;
            image->height = bigEndian(header + 1, 2);
            image->width = bigEndian(header + 3, 2);
            const int components = header[5];
            if (components != 1 && components != 3 && components != 4)
                return false;
            image->colourSpace = QPDFObjectHandle::newName(components == 1 ? "/DeviceGray"
                    : components == 3                                      ? "/DeviceRGB"
                                                                           : "/DeviceCMYK");
            image->filter = QPDFObjectHandle::newName("/DCTDecode");
            image->parameters = QPDFObjectHandle::newNull();
            // The whole file is the stream: DCTDecode takes the JPEG file as it is.
            image->pieces = { { 0, size } };
            // A height of 0, left to be given later in the file, is refused.
            return image->width > 0 && image->height > 0;
        }
        at += 2 + off_t(length);
    }
    return false;
}

// A PNG the PDF can hold as it is: its header, palette and compressed rows.
bool readPng(int fd, off_t size, ImageData* image)
{
    // A limit on how many IDAT chunks are kept.
    constexpr int MaxPieces = 100000;
    unsigned char chunk[13];
    // 8 skips the PNG signature.
    off_t at = 8;
    int depth = 0;
    int colours = 0;
    QByteArray palette;
    bool header = false;
    while (at + 8 <= size) {
        if (!readAt(fd, at, chunk, 8))
            return false;
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, which is not
        // checked; the next chunk starts at data + length + 4.
        const off_t length = bigEndian(chunk, 4);
        const QByteArray type(reinterpret_cast<const char*>(chunk + 4), 4);
        const off_t data = at + 8;
        if (length > size - data)
            return false;
        if (type == "IHDR") {
            // IHDR's 13 bytes: width, height, bit depth, colour type, then compression, filter and
            // interlace, all three of which must be 0. Colour types 0 (grey), 2 (RGB) and 3
            // (palette) pass; those with alpha, and depths over 8, are refused.
            if (length != 13 || !readAt(fd, data, chunk, 13))
                return false;
            image->width = bigEndian(chunk, 4);
            image->height = bigEndian(chunk + 4, 4);
            depth = chunk[8];
            const int kind = chunk[9];
            // Grey, colour or palette, not interlaced.
            if (chunk[10] != 0 || chunk[11] != 0 || chunk[12] != 0 || depth > 8
                || (kind != 0 && kind != 2 && kind != 3))
                return false;
            // Values per pixel, for the predictor: 3 for RGB, 1 for grey and for a palette index.
            colours = kind == 2 ? 3 : 1;
            image->colourSpace = QPDFObjectHandle::newName(kind == 2 ? "/DeviceRGB" : "/DeviceGray");
            // A null colour space marks a palette image; its indexed colour space is built once
            // the palette has been read.
            if (kind == 3)
                image->colourSpace = QPDFObjectHandle::newNull();
            header = true;
        } else if (type == "PLTE") {
            // At most 256 entries of three bytes each.
            if (length > 768 || length % 3 != 0)
                return false;
            palette.resize(length);
            if (!readAt(fd, data, reinterpret_cast<unsigned char*>(palette.data()), size_t(length)))
                return false;
        } else if (type == "tRNS") {
            return false; // transparency would need the image decoded
        } else if (type == "IDAT") {
            // The IDAT data, joined, form the one zlib stream the PDF's FlateDecode filter takes
            // as it is.
            if (image->pieces.size() >= MaxPieces)
                return false;
            image->pieces.append({ data, length });
        } else if (type == "IEND") {
            // Chunks after IEND are not read; chunks of other types are skipped.
            break;
        }
        at = data + length + 4;
    }
    // An image needs its header, some data and a non-zero size.
    if (!header || image->pieces.isEmpty() || image->width == 0 || image->height == 0)
        return false;
    if (image->colourSpace.isNull()) {
        if (palette.isEmpty())
            return false;
        // The highest index is the entry count less one: a palette of 48 bytes holds 16 entries
        // and gives 15.
        image->colourSpace = QPDFObjectHandle::newArray({ QPDFObjectHandle::newName("/Indexed"),
            QPDFObjectHandle::newName("/DeviceRGB"), QPDFObjectHandle::newInteger(palette.size() / 3 - 1),
            QPDFObjectHandle::newString(palette.toStdString()) });
    }
    image->bits = depth;
    image->filter = QPDFObjectHandle::newName("/FlateDecode");
    image->parameters = QPDFObjectHandle::newDictionary();
    // Predictor 15 tells the reader that each row starts with its own PNG filter byte; Colors,
    // BitsPerComponent and Columns give the row's length so the filters can be undone.
    image->parameters.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
    image->parameters.replaceKey("/Colors", QPDFObjectHandle::newInteger(colours));
    image->parameters.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(depth));
    image->parameters.replaceKey("/Columns", QPDFObjectHandle::newInteger(image->width));
    return true;
}

// Looks for %%Pages: lines and reads the first word after the colon. With last false, it returns
// the first count found, or -1 with *atEnd set when (atend) comes first; with last true, it
// returns the last count in the text. -1 when there is none. For example "%%Pages: 3 1" gives 3.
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
        // trimmed drops a CR before the LF, as well as the spaces around the value.
        const QByteArray value = line.sliced(8).trimmed().toByteArray();
        if (value == "(atend)") {
            *atEnd = true;
            if (!last)
                return -1;
            continue;
        }
        bool ok = false;
        const int pages = value.split(' ').value(0).toInt(&ok);
        // A negative or unreadable count is passed over and the search goes on.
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
    // The input reads through fd whenever qpdf loads an object, so the descriptor must stay open
    // for as long as this document is used.
    open([fd](QPDF& pdf) { pdf.processInputSource(std::make_shared<DescriptorInput>(fd)); });
}

PdfDocument::PdfDocument(QByteArrayView bytes)
{
    // qpdf reads the bytes where they lie, so they must outlive the document.
    open([bytes](QPDF& pdf) { pdf.processMemoryFile("the PDF", bytes.data(), size_t(bytes.size())); });
}

PdfDocument::~PdfDocument() = default;

// Sets m_state to Good only when the page tree is counted and holds at least one page; any other
// outcome leaves a problem that says why. Running out of memory is thrown on rather than reported
// as a damaged PDF.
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
        SeenObjects seen;
        // Room for a thousand objects from the start saves most rehashing on ordinary files.
        seen.reserve(1024);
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
        // A password error alone counts as Encrypted; every other qpdf error counts as damage.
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

// Writes count pages; source(i) gives the input page for output place i. A value out of range
// gives a blank page shaped like the last real page placed, or like page 0 when none was placed
// yet. Traced for two pages with source 0, 1, -1: pages 1 and 2, then a blank the size of page 2.
// An empty string means success.
QString PdfDocument::write(int outFd, int count, const std::function<int(int)>& source)
{
    if (m_state != State::Good)
        return m_problem;
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*m_pdf).getAllPages();
        // The library's own walk of the tree must find the pages counted.
        if (pages.size() != size_t(m_pages))
            return QStringLiteral("the PDF is damaged (its page tree does not hold the pages it counts)");
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper outPages(out);
        int previous = 0;
        for (int i = 0; i < count; ++i) {
            const int from = source(i);
            if (from >= 0 && from < int(pages.size())) {
                // false appends at the end; qpdf copies a page that comes from another file into
                // out.
                outPages.addPage(pages[size_t(from)], false);
                previous = from;
                continue;
            }
            QPDFPageObjectHelper like = pages[size_t(previous)];
            QPDFObjectHandle box = like.getMediaBox();
            // The blank takes the box and rotation of the page it follows, with US Letter (612 by
            // 792 points) when the box is not a rectangle.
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

// count blank pages of that size in points; a count of 0 gives a PDF without pages.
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

// CannotShow when the file is not a JPEG or PNG the readers above accept, and then *problem is not
// touched; Failed with *problem set when building or writing fails; Written otherwise.
ImagePdf writeImagePdf(int fd, bool jpeg, const QSizeF& points, int outFd, QString* problem)
{
    const off_t size = lseek(fd, 0, SEEK_END);
    ImageData image;
    // An empty file, or an lseek error (-1), cannot be shown.
    if (size <= 0 || !(jpeg ? readJpeg(fd, size, &image) : readPng(fd, size, &image)))
        return ImagePdf::CannotShow;
    try {
        QPDF out;
        out.emptyPDF();
        QPDFObjectHandle picture = QPDFObjectHandle::newStream(&out);
        QPDFObjectHandle details = picture.getDict();
        details.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        details.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        details.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width));
        details.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height));
        details.replaceKey("/ColorSpace", image.colourSpace);
        details.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(image.bits));
        const QList<std::pair<off_t, off_t>> pieces = image.pieces;
        // The data is given already encoded with its filter and parameters and read from fd only
        // while writing; as writePdf decodes nothing, the bytes go out as they are.
        picture.replaceStreamData(
            [fd, pieces](Pipeline* pipeline) {
                for (const auto& [offset, length] : pieces)
                    copyInto(fd, offset, length, pipeline);
                pipeline->finish();
            },
            image.filter, image.parameters);
        // As large as the paper takes it, its shape kept, in the middle.
        const double scale = std::min(points.width() / image.width, points.height() / image.height);
        const double width = image.width * scale;
        const double height = image.height * scale;
        // The cm matrix stretches the image's unit square to width by height at the offset; q and
        // Q keep that change to this drawing.
        const QByteArray drawing = "q " + QByteArray::number(width, 'f', 3) + " 0 0 "
            + QByteArray::number(height, 'f', 3) + ' ' + QByteArray::number((points.width() - width) / 2, 'f', 3) + ' '
            + QByteArray::number((points.height() - height) / 2, 'f', 3) + " cm /Im0 Do Q\n";
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox",
            QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, points.width(), points.height())));
        QPDFObjectHandle objects = QPDFObjectHandle::newDictionary();
        objects.replaceKey("/Im0", picture);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", objects);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&out, drawing.toStdString()));
        QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(page)), false);
        *problem = writePdf(out, outFd);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        *problem = detail(error);
    }
    return problem->isEmpty() ? ImagePdf::Written : ImagePdf::Failed;
}

// The head decides unless its first %%Pages says (atend); then the last count in the tail is
// taken. -1 when neither has one.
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
    // Reads up to PostScriptEndBytes from offset, fewer at the end or on an error; interrupted
    // reads are retried.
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
    // A file no larger than one such read is held whole by the head, which then serves as the tail
    // too; an lseek error (-1) does the same.
    const QByteArray tail = size > PostScriptEndBytes ? readAt(size - PostScriptEndBytes) : head;
    return postScriptPages(head, tail);
}
