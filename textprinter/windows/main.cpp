// SPDX-License-Identifier: MIT
// quillmark-print [-d PRINTER] [OPTIONS...] FILE...
// quillmark-print [-d PRINTER] [OPTIONS...] /p FILE
//
// The Windows text printer: prints each FILE as text, as its own job and in
// the order given, on PRINTER or on the user's default printer, through the
// Windows printing calls, and exits once the spooler has the jobs. Text is
// decoded and split into lines as on Linux; the layout options shape the
// pages it draws, and the job's options (copies, sides, paper, orientation)
// go into the printer's device mode. A file is told by its first bytes as on
// Linux: a PNG, JPEG or GIF image prints as one page, the image fitted to it;
// a PDF, PostScript (and a TIFF image, without Qt's TIFF plugin) is refused,
// as nothing here can draw it. For each file that fails, one line on the
// error output says why, and the exit status is that of the first failure.

#include "shared/ControlCharacter.h"
#include "shared/FileKind.h"
#include "shared/PrintSettings.h"
#include "shared/windows/WideText.h"
#include "textprinter/SideOrder.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/TextPrinterArguments.h"
#include "textprinter/windows/GdiPages.h"
#include "textprinter/windows/PrinterSetup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <vector>
#include <windows.h>
// After windows.h, which they need:
#include <shellapi.h>
#include <winspool.h>

namespace {

enum ExitStatus {
    Printed = 0,
    Unreadable = 1,
    Usage = 2,
    NoPrinter = 3,
    Refused = 4,
    NotRendered = 5,
    NotText = 6,
    BadDocument = 9,
};

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
// An image is read whole and decoded in memory: its file may have at most
// 64 MB (as on Linux), the decoded image at most 64 million pixels, and the
// decoder never allocates more than 512 MB (8 bytes a pixel, for 16-bit
// colour), whatever a damaged file's header claims.
constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;
constexpr qint64 MaxImagePixels = 64'000'000;
constexpr int MaxImageDecodedMegabytes = 512;
constexpr qint64 ChunkBytes = 65536;

const char* const UsageLine
    = "usage: quillmark-print [-d PRINTER] [OPTIONS...] FILE... (or /p FILE, --pages FILE...); see --help";

const char* const Help = R"(Usage: quillmark-print [-d PRINTER] [OPTIONS...] FILE...
       quillmark-print [-d PRINTER] [OPTIONS...] /p FILE
       quillmark-print [-d PRINTER] [OPTIONS...] --pages FILE...

Prints each text file as its own job, in the order given, on the user's
default printer or on PRINTER. Pages have a fixed-width font, tab stops every
8 columns, long lines wrapped, the file name at the top and page numbers at
the bottom; a form feed starts a new page. Text may be UTF-8, UTF-16 with a
byte-order mark, or Windows-1252; a file that is not text is not printed.
A PNG, JPEG or GIF image prints as one page, as large as it goes on the
paper. PDF, PostScript and TIFF files are printed on Linux only.

Options:
  -d PRINTER          print on PRINTER instead of the default printer
  -n COPIES           print COPIES copies of each file (1 to 9999)
  -o collate=true     with copies: each copy whole before the next
  -o sides=one-sided|two-sided-long-edge|two-sided-short-edge
                      print on one side or on both sides of the paper
  -o landscape        turn the pages (also -o orientation-requested=4;
                      -o orientation-requested=3 is portrait)
  -o media=PAPER      the paper: A3, A4, A5, A6, B4, B5, Letter, Legal,
                      Executive, Tabloid, Env10, EnvDL, EnvC5, or its PWG
                      name such as iso_a4_210x297mm or na_letter_8.5x11in
  -o number-up=2|4    two or four pages a sheet, made smaller (two on the
                      sheet turned)
  -P PAGES            print only these pages, such as 1-3,7,10-
  --font-size=POINTS  the size of the text, 4 to 72 points (default 10)
  --header=plain|listing|none
                      plain: the file name above, "Page N" below (default);
                      listing: the file name, its date and "Page N of M"
                      above; none: neither
  --line-numbers      the file's line numbers left of the text
  --cut-lines         cut long lines at the page's edge instead of wrapping
  --fronts            print only the first side of each sheet (sides 1, 3,
                      5, ...), for a printer that prints one side: then the
                      stack goes in again turned over for --backs; copies
                      come as whole sets, on one side of the paper
  --backs             print only the second side of each sheet (sides 2, 4,
                      ...), a blank page where the last sheet has none
  --blank-backs       with --fronts or --backs: every page on a sheet of its
                      own (--backs then prints one blank page for each)
  --reverse           print the pages in reverse order
  --pages             write "N<TAB>FILE", the pages printing would send, for
                      each FILE; print nothing
  --help              show this help and exit
  --version           show the version and exit
  --                  every later argument is a file, even one that starts
                      with "-"

/p FILE prints the one FILE, taken as it is, on the default printer or on
PRINTER.

Exit status (of the first file that fails):
  0 every file printed   1 a file cannot be read   2 wrong arguments
  3 no such printer, or the spooler cannot be reached
  4 the printer refused the job   5 the pages could not be drawn
  6 the file is not text
  9 the file cannot be printed here (a PDF, PostScript, an image that cannot
    be decoded or is too large): nothing was sent
)";

void say(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int fail(ExitStatus status, const QString& message)
{
    say(stderr, QStringLiteral("quillmark-print: %1\n").arg(message));
    return status;
}

// The name as it can stand on one line of a message.
QString shown(const QString& path)
{
    QString name = path;
    for (QChar& c : name) {
        if (isControlCharacter(c.unicode()))
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + name + QLatin1Char('"');
}

int cannot(const QString& path, ExitStatus status, const QString& why)
{
    return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
}

int unreadable(const QString& path, const QString& why)
{
    return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), why));
}

// The arguments as the system passed them, in UTF-16: a name that the code
// page cannot carry still arrives whole.
QStringList wideArguments()
{
    QStringList arguments;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(list[i]);
    LocalFree(list);
    return arguments;
}

std::optional<QString> defaultPrinter()
{
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<wchar_t> name(size + 1);
    size = static_cast<DWORD>(name.size());
    if (!GetDefaultPrinterW(name.data(), &size))
        return std::nullopt;
    return QString::fromWCharArray(name.data());
}

// Reads the file from the byte at from on, in chunks of chunkBytes, as long
// as use asks for more; false with problem set on a read error or a file
// that grew too large.
template <typename Use> bool readChunks(QFile& file, qint64 from, qint64 chunkBytes, QString* problem, Use use)
{
    if (!file.seek(from)) {
        *problem = file.errorString();
        return false;
    }
    qint64 total = from;
    for (;;) {
        const QByteArray bytes = file.read(chunkBytes);
        if (bytes.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                *problem = file.errorString();
                return false;
            }
            return true;
        }
        total += bytes.size();
        if (total > MaxFileBytes) {
            *problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
            return false;
        }
        if (!use(QByteArrayView(bytes)))
            return true;
    }
}

// A pass that draws one side reads little past it: smaller chunks.
constexpr qint64 SideChunkBytes = 8192;
// The most a piece of a long line holds, so that a pass can stop soon.
constexpr qsizetype PieceBytes = 4096;

// Where a pass over the text starts: the file's start, or the start of a
// line that an earlier pass noted, with the layout as it stood there.
struct TextPlace {
    qint64 offset = 0; // in bytes
    qint64 lineBreaks = 0; // before offset, as the line splitter counts them
    GdiPages::Place layout;
};

// Hands the text on with the file's own line numbers, for a text read from
// one of its lines on (the line splitter counts from 1 where it starts).
class NumberedFrom final : public LineSink {
public:
    NumberedFrom(LineSink& sink, qint64 lineBreaks)
        : m_sink(sink)
        , m_lineBreaks(lineBreaks)
    {
    }
    void line(QStringView text, bool continues) override { m_sink.line(text, continues); }
    void pageBreak() override { m_sink.pageBreak(); }
    void fileLine(qint64 number) override { m_sink.fileLine(number + m_lineBreaks); }

private:
    LineSink& m_sink;
    qint64 m_lineBreaks;
};

// The code unit at byte i, in UTF-16 two bytes, else one.
char16_t unitAt(QByteArrayView bytes, qsizetype i, TextEncoding encoding)
{
    const auto byte = [&](qsizetype at) {
        return char16_t(static_cast<unsigned char>(bytes[at]));
    };
    switch (encoding) {
    case TextEncoding::Utf16LittleEndian:
        return char16_t(byte(i) | byte(i + 1) << 8);
    case TextEncoding::Utf16BigEndian:
        return char16_t(byte(i) << 8 | byte(i + 1));
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
        break;
    }
    return byte(i);
}

// Lays the text out on pages from the place on: reads the file through the
// decoder and the line splitter, in pieces that end where a line ends (or,
// inside a long line, after PieceBytes). After each piece, next(lineStart)
// says whether to go on; lineStart is the place after the piece when a line
// ended there (a pass can start again at it: the decoder and the splitter
// hold nothing of the text before it), else null. The text's end is passed
// on only when the pass reads to it.
template <typename Next>
bool layOut(QFile& file, TextEncoding encoding, GdiPages& pages, const TextPlace& from, qint64 chunkBytes,
    QString* problem, Next next)
{
    NumberedFrom numbered(pages, from.lineBreaks);
    LineSplitter lines(numbered);
    TextDecoder decoder(encoding);
    const bool utf16 = encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf16BigEndian;
    const qsizetype unit = utf16 ? 2 : 1;
    if (from.offset > 0) {
        // Past the file's start there is no byte-order mark to skip: the
        // decoder is told so by a line break it decodes first.
        const char lineFeed[] = { encoding == TextEncoding::Utf16BigEndian ? '\0' : '\n',
            encoding == TextEncoding::Utf16BigEndian ? '\n' : '\0' };
        decoder.decode(QByteArrayView(lineFeed, unit));
    }
    TextPlace place = from;
    bool afterCr = false;
    bool stopped = false;
    const bool read = readChunks(file, from.offset, chunkBytes, problem, [&](QByteArrayView bytes) {
        // Whole units only; a last odd byte (of a UTF-16 file) goes alone.
        const qsizetype whole = bytes.size() - bytes.size() % unit;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype i = start;
            bool lineEnd = false;
            while (!lineEnd && i < whole && i - start < PieceBytes) {
                const char16_t c = unitAt(bytes, i, encoding);
                i += unit;
                if (c == u'\n') {
                    // A CR LF is one line break, counted at its CR.
                    if (!afterCr)
                        ++place.lineBreaks;
                    lineEnd = true;
                } else if (c == u'\r') {
                    ++place.lineBreaks;
                    // The line has ended unless an LF follows, which belongs
                    // to it; at the chunk's end that is not known yet.
                    lineEnd = i < whole && unitAt(bytes, i, encoding) != u'\n';
                }
                afterCr = c == u'\r';
            }
            if (i == start)
                i = bytes.size();
            lines.feed(decoder.decode(bytes.sliced(start, i - start)));
            place.offset += i - start;
            start = i;
            if (lineEnd)
                place.layout = pages.place();
            if (!next(lineEnd ? &place : nullptr)) {
                stopped = true;
                return false;
            }
        }
        return true;
    });
    if (read && !stopped) {
        lines.feed(decoder.finish());
        lines.finish();
    }
    return read;
}

class TextPrinter {
public:
    // copies: of the document the text printer makes itself (with the
    // fronts or the backs; the device mode then asks for one).
    TextPrinter(const QString& printerName, const PrinterSetup& setup, const LayoutOptions& layout, int copies)
        : m_printerName(printerName)
        , m_setup(setup)
        , m_layout(layout)
        , m_copies(copies)
    {
    }
    ~TextPrinter()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;

    // Prints the file, or with countOnly writes "N<TAB>FILE", the pages
    // printing would send, and prints nothing.
    int print(const QString& path, bool countOnly)
    {
        const QFileInfo info(path);
        QString problem;
        if (!info.exists())
            problem = windowsErrorText(ERROR_FILE_NOT_FOUND);
        else if (info.isDir())
            problem = QStringLiteral("it is a folder");
        else if (!info.isFile())
            problem = QStringLiteral("it is not a regular file");
        QFile file(path);
        if (problem.isEmpty() && !file.open(QIODevice::ReadOnly))
            problem = file.errorString();
        // What the file is, by its first bytes and never by its name.
        QByteArray head;
        if (problem.isEmpty()) {
            head = file.read(FileKindBytes);
            if (file.error() != QFileDevice::NoError)
                problem = file.errorString();
        }
        if (!problem.isEmpty())
            return unreadable(path, problem);
        const FileKind kind = recogniseFile(head);
        // Nothing here draws a PDF or PostScript: refused before anything
        // reaches the spooler.
        if (kind == FileKind::Pdf || kind == FileKind::PostScript
            || (kind == FileKind::Tiff && !QImageReader::supportedImageFormats().contains("tiff"))) {
            return cannot(path, BadDocument,
                QStringLiteral("%1 are printed on Linux only")
                    .arg(kind == FileKind::Pdf       ? QStringLiteral("PDF files")
                            : kind == FileKind::Tiff ? QStringLiteral("TIFF images")
                                                     : QStringLiteral("PostScript files")));
        }
        if (isImage(kind))
            return printImage(path, file, info, kind, countOnly);
        return printText(path, file, info, countOnly);
    }

private:
    // A text file: laid out in the fixed-width font, as a plain text editor
    // prints it.
    int printText(const QString& path, QFile& file, const QFileInfo& info, bool countOnly)
    {
        QString problem;
        if (info.size() > MaxFileBytes)
            return unreadable(path, QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024)));
        EncodingProbe probe;
        // The line breaks, for the width of the line numbers: a CR LF
        // counts once; in UTF-16 the count may be more than the lines, never
        // less.
        qint64 lineBreaks = 0;
        char last = 0;
        readChunks(file, 0, ChunkBytes, &problem, [&](QByteArrayView bytes) {
            probe.feed(bytes);
            for (const char c : bytes) {
                if (c == '\n' ? last != '\r' : c == '\r')
                    ++lineBreaks;
                last = c;
            }
            return true;
        });
        if (!problem.isEmpty())
            return unreadable(path, problem);
        if (!probe.looksLikeText())
            return cannot(path, NotText, QStringLiteral("not a text file"));

        if (!openPrinter())
            return cannot(path, NoPrinter, m_problem);

        PageTexts texts;
        texts.title = info.fileName();
        texts.modified = QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
        // The gutter holds the file's last line number (at least three
        // digits).
        if (m_layout.lineNumbers)
            texts.numberColumns = qMax(3, int(QByteArray::number(lineBreaks + 1).size()));
        const PageSelection picked(m_setup.pages);
        const bool bySides = m_layout.sides != LayoutOptions::Sides::All;
        const TextEncoding encoding = probe.encoding();

        // A first pass counts without drawing: the pages, for the listing
        // header's "of M"; the sides, for the count, the blank backs and
        // the order; and to print in reverse, where each side begins: the
        // place at the start of the line it begins in.
        int sides = 0;
        std::vector<TextPlace> sideStarts;
        if (countOnly || bySides || m_layout.reverse || m_layout.header == LayoutOptions::Header::Listing) {
            GdiPages counter(m_dc, texts, m_layout, GdiPages::Mode::Count, picked);
            TextPlace lineStart;
            const auto noteSides = [&] {
                while (m_layout.reverse && int(sideStarts.size()) < counter.sides())
                    sideStarts.push_back(lineStart);
            };
            const bool read
                = layOut(file, encoding, counter, TextPlace(), ChunkBytes, &problem, [&](const TextPlace* lineEnd) {
                      noteSides();
                      if (lineEnd)
                          lineStart = *lineEnd;
                      return true;
                  });
            if (!read)
                return unreadable(path, problem);
            counter.endText();
            noteSides();
            texts.totalPages = counter.pages();
            sides = counter.sides();
            if (!countOnly && counter.selectedPages() == 0)
                return cannot(path, NotRendered,
                    QStringLiteral("none of its %1 page(s) is among the pages asked for").arg(counter.pages()));
        }

        if (countOnly) {
            say(stdout, QStringLiteral("%1\t%2\n").arg(SideOrder(m_layout, m_copies).pages(sides)).arg(path));
            return Printed;
        }

        GdiPages pages(m_dc, texts, m_layout, GdiPages::Mode::Print, picked);
        // A pass from the file's start (side 0) draws the sides which says;
        // a pass for one side lays it out again from the start of the line
        // it begins in, draws it alone and ends right after it.
        return printSides(path, pages, sides, &problem, [&](GdiPages::Draw which, int side) {
            bool read = true;
            if (side == 0) {
                pages.resume(GdiPages::Place(), which);
                read = layOut(file, encoding, pages, TextPlace(), ChunkBytes, &problem,
                    [&](const TextPlace*) { return pages.problem().isEmpty(); });
            } else {
                const TextPlace& from = sideStarts.at(side - 1);
                pages.resume(from.layout, which, side);
                read = layOut(file, encoding, pages, from, SideChunkBytes, &problem,
                    [&](const TextPlace*) { return !pages.drew(side) && pages.problem().isEmpty(); });
            }
            pages.endText();
            return read;
        });
    }

    // An image: one page, the image drawn on it as large as it goes. Its
    // size is read from its header and checked before it is decoded, and it
    // is decoded whole before the job starts, so that a damaged image sends
    // nothing.
    int printImage(const QString& path, QFile& file, const QFileInfo& info, FileKind kind, bool countOnly)
    {
        if (info.size() > MaxImageBytes)
            return unreadable(path, QStringLiteral("it is larger than %1 MB").arg(MaxImageBytes / (1024 * 1024)));
        const QString name = QString::fromLatin1(kindName(kind));
        if (!file.seek(0))
            return unreadable(path, file.errorString());
        // The format the first bytes named, whatever the file's name says.
        const QByteArray format = kind == FileKind::Png ? "png"
            : kind == FileKind::Jpeg                    ? "jpeg"
            : kind == FileKind::Gif                     ? "gif"
                                                        : "tiff";
        QImageReader::setAllocationLimit(MaxImageDecodedMegabytes);
        QImageReader reader(&file, format);
        // A photo prints the way up its camera noted.
        reader.setAutoTransform(true);
        // Why Qt could not read it; it often knows no more than that.
        const auto unreadableImage = [&] {
            const QString why = reader.error() == QImageReader::UnknownError
                ? QStringLiteral("it is damaged or cut short")
                : reader.errorString();
            return cannot(path, BadDocument, QStringLiteral("the %1 cannot be read (%2)").arg(name, why));
        };
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty())
            return unreadableImage();
        if (qint64(size.width()) * size.height() > MaxImagePixels)
            return cannot(path, BadDocument,
                QStringLiteral("the %1 is too large: %2 x %3 pixels, more than the %4 million printed here")
                    .arg(name)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(MaxImagePixels / 1'000'000));

        // One side, unless -P leaves out its one page.
        const PageSelection picked(m_setup.pages);
        const int sides = picked.contains(1) ? 1 : 0;
        if (countOnly) {
            say(stdout, QStringLiteral("%1\t%2\n").arg(SideOrder(m_layout, m_copies).pages(sides)).arg(path));
            return Printed;
        }
        if (sides == 0)
            return cannot(path, NotRendered, QStringLiteral("none of its 1 page(s) is among the pages asked for"));
        const QImage image = reader.read();
        if (image.isNull())
            return unreadableImage();

        if (!openPrinter())
            return cannot(path, NoPrinter, m_problem);
        // The header and the line numbers are for text.
        LayoutOptions layout = m_layout;
        layout.header = LayoutOptions::Header::None;
        layout.lineNumbers = false;
        PageTexts texts;
        texts.title = info.fileName();
        GdiPages pages(m_dc, texts, layout, GdiPages::Mode::Print, picked);
        return printSides(path, pages, sides, nullptr, [&](GdiPages::Draw which, int side) {
            pages.resume(GdiPages::Place(), which, side);
            pages.picture(image);
            pages.endText();
            return true;
        });
    }

    // Prints the document of a file of that many sides as the layout asks
    // for: every side, or each copy's fronts or backs with blank pages where
    // a back is missing, in order or reversed. pass(which, side) lays the
    // file out once and draws the sides which says; side is 0 for a pass
    // from the file's start, else the one side the pass draws. It is false
    // when the file could not be read (problem says why).
    template <typename Pass>
    int printSides(const QString& path, GdiPages& pages, int sides, QString* problem, Pass pass)
    {
        const int job = pages.start();
        if (job <= 0)
            return cannot(path, Refused, pages.problem());
        const SideOrder order(m_layout, m_copies);
        bool read = true;
        if (!m_layout.reverse) {
            // Each copy a pass over the file for the sides it draws, and
            // the blank backs after them.
            const LayoutOptions::Sides which = m_layout.sides;
            const GdiPages::Draw draw = which == LayoutOptions::Sides::All || m_layout.blankBacks
                ? GdiPages::Draw::Every
                : which == LayoutOptions::Sides::Fronts ? GdiPages::Draw::Odd
                                                        : GdiPages::Draw::Even;
            const bool onlyBlanks = which == LayoutOptions::Sides::Backs && m_layout.blankBacks;
            for (int copy = 0; read && copy < m_copies && pages.problem().isEmpty(); ++copy) {
                if (!onlyBlanks)
                    read = pass(draw, 0);
                if (which == LayoutOptions::Sides::Backs) {
                    for (int blank = onlyBlanks ? sides : sides % 2; blank > 0; --blank)
                        pages.blankPage();
                }
            }
        } else {
            // Each side drawn alone, in the order of the document's pages.
            const int documentPages = order.pages(sides);
            for (int page = 0; read && page < documentPages && pages.problem().isEmpty(); ++page) {
                const int kept = order.keptSideOf(page, sides);
                if (kept < 0)
                    pages.blankPage();
                else
                    read = pass(GdiPages::Draw::One, order.sideOfKept(kept) + 1);
            }
        }
        if (!read) {
            pages.abort();
            return unreadable(path, problem ? *problem : QString());
        }
        if (!pages.finish())
            return cannot(path, pages.pickedNone() ? NotRendered : Refused, pages.problem());
        say(stdout,
            QStringLiteral("request id is %1-%2 (%3 page(s))\n").arg(m_printerName).arg(job).arg(pages.sheets()));
        return Printed;
    }
    // The printer's device context, made on first use, with the job's
    // setup merged into the printer's own device mode.
    bool openPrinter()
    {
        if (m_dc)
            return true;
        if (!m_problem.isEmpty())
            return false;
        if (m_printerName.isEmpty()) {
            const std::optional<QString> name = defaultPrinter();
            if (!name) {
                m_problem = QStringLiteral("there is no default printer");
                return false;
            }
            m_printerName = *name;
        }
        const std::wstring name = wideText(m_printerName);
        HANDLE printer = nullptr;
        if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) {
            m_problem = QStringLiteral("there is no printer named %1 (%2)")
                            .arg(m_printerName, windowsErrorText(GetLastError()));
            return false;
        }
        wchar_t* device = const_cast<wchar_t*>(name.c_str());
        const LONG size = DocumentPropertiesW(nullptr, printer, device, nullptr, nullptr, 0);
        std::vector<char> mode(size > 0 ? size_t(size) : 0);
        auto* devmode = reinterpret_cast<DEVMODEW*>(mode.data());
        bool haveMode
            = size > 0 && DocumentPropertiesW(nullptr, printer, device, devmode, nullptr, DM_OUT_BUFFER) == IDOK;
        if (haveMode) {
            m_setup.applyTo(devmode);
            // The driver takes what it can of the changes into its own
            // fields (and private part).
            haveMode
                = DocumentPropertiesW(nullptr, printer, device, devmode, devmode, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
        }
        ClosePrinter(printer);
        // A driver that gives no device mode still prints with its own
        // settings, when the job asks for none.
        if (!haveMode && m_setup.asksNothing()) {
            devmode = nullptr;
        } else if (!haveMode) {
            m_problem = QStringLiteral("the settings of the printer %1 cannot be read (%2)")
                            .arg(m_printerName, windowsErrorText(GetLastError()));
            return false;
        }
        m_dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, devmode);
        if (!m_dc) {
            m_problem = QStringLiteral("the printer %1 cannot be used (%2)")
                            .arg(m_printerName, windowsErrorText(GetLastError()));
            return false;
        }
        return true;
    }

    QString m_printerName;
    PrinterSetup m_setup;
    LayoutOptions m_layout;
    int m_copies = 1;
    HDC m_dc = nullptr;
    QString m_problem;
};

// The job's options as (name, value), as the printer setup takes them.
QList<NamedOption> namedOptions(const JobOptions& options)
{
    QList<NamedOption> named;
    for (const JobOption& option : options.all())
        named.append({ option.name, option.value });
    return named;
}

int usage(const QString& problem)
{
    return fail(Usage, problem.isEmpty() ? QString::fromLatin1(UsageLine) : problem + QStringLiteral("; see --help"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt's image plugins are looked for beside the program, as the window's
    // are. Qt's own warnings (a damaged image's, say) are not shown: each
    // file that fails has its one line, with the reason Qt gave.
    QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QStringList arguments = wideArguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const TextPrinterArguments read = readTextPrinterArguments(arguments);
    switch (read.outcome) {
    case TextPrinterArguments::Outcome::Help:
        std::fputs(Help, stdout);
        return Printed;
    case TextPrinterArguments::Outcome::Version:
        std::printf("quillmark-print %s\n", QUILLMARK_VERSION);
        return Printed;
    case TextPrinterArguments::Outcome::Wrong:
        return usage(read.problem);
    case TextPrinterArguments::Outcome::Run:
        break;
    }
    const TextPrinterRequest& request = read.request;
    if (request.mode == TextPrinterRequest::Mode::Pdf)
        return usage(QStringLiteral("--pdf is not in the Windows text printer"));
    if (request.journal)
        return usage(QStringLiteral("--journal is not in the Windows text printer"));
    QString problem;
    std::optional<PrinterSetup> setup = PrinterSetup::of(namedOptions(request.options), &problem);
    if (!setup)
        return usage(problem);
    // With the fronts or the backs the copies are the document's own, as
    // sets, on one side of the paper.
    const int copies = request.layout.sides == LayoutOptions::Sides::All ? 1 : setup->takeCopiesOneSided();
    // The names arrive as the system passed them, carried as UTF-8.
    TextPrinter textPrinter(QString::fromUtf8(request.printer), *setup, request.layout, copies);
    int status = Printed;
    for (const QByteArray& file : std::as_const(request.files)) {
        const int outcome = textPrinter.print(QString::fromUtf8(file), request.mode == TextPrinterRequest::Mode::Pages);
        if (status == Printed)
            status = outcome;
    }
    return status;
}
