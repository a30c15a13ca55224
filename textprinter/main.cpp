// SPDX-License-Identifier: MIT
// quillmark-print [-d PRINTER] [OPTIONS...] FILE...
// quillmark-print [--journal=FD:N] [-d PRINTER] [OPTIONS...] /p FILE
// quillmark-print [-d PRINTER] [OPTIONS...] --pdf OUT.pdf FILE
// quillmark-print [-d PRINTER] [OPTIONS...] --pages FILE...
//
// Prints each FILE as text, as its own job and in the order given, on
// PRINTER or on the user's default CUPS printer, and exits once the spooler
// has the jobs; for each job, one line on stdout names it and its pages.
// --pdf writes the one file's pages to OUT.pdf instead and --pages counts
// each file's pages; neither submits anything. For each file that fails,
// one line on stderr says why; the exit status is that of the first failure
// (docs/TEXT-PRINTER.md). It needs no display: the PDF has no name on disk,
// and plain text is written without Qt's graphics library, which is loaded
// (on the offscreen platform) only for text that needs its full layout.

#include "shared/ControlCharacter.h"
#include "shared/FileKind.h"
#include "shared/JournalLines.h"
#include "textprinter/CupsSubmission.h"
#include "textprinter/DocumentPages.h"
#include "textprinter/FixedTextPdf.h"
#include "textprinter/FullLayout.h"
#include "textprinter/JobOptions.h"
#include "textprinter/PdfPageTree.h"
#include "textprinter/SideOrder.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/TextPrinterArguments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum ExitStatus {
    Printed = 0,
    Unreadable = 1,
    Usage = 2,
    NoPrinter = 3,
    Refused = 4,
    NotRendered = 5,
    NotText = 6,
    OutOfMemory = 7,
    NotNoted = 8,
    BadDocument = 9,
    NoPreview = 10,
};

using Mode = TextPrinterRequest::Mode;

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr off_t MaxFileBytes = 32 * 1024 * 1024;
// A PDF or PostScript file is streamed to the print server, never held in
// memory; an image goes whole through the server's filters, which a larger
// one would keep busy for minutes.
constexpr off_t MaxDocumentBytes = off_t(1024) * 1024 * 1024;
constexpr off_t MaxImageBytes = 64 * 1024 * 1024;
constexpr size_t ChunkBytes = 65536;

const char* const UsageLine = "usage: quillmark-print [-d PRINTER] [OPTIONS...] FILE... "
                              "(or --pdf OUT.pdf FILE, --pages FILE..., /p FILE); see --help";

const char* const Help = R"help(Usage: quillmark-print [-d PRINTER] [-n COPIES] [-o NAME=VALUE]... [-P PAGES] FILE...
       quillmark-print [--journal=FD:N] [-d PRINTER] [OPTIONS...] /p FILE
       quillmark-print [-d PRINTER] [OPTIONS...] --pdf OUT.pdf FILE
       quillmark-print [-d PRINTER] [OPTIONS...] --pages FILE...

Prints each file as its own job, in the order given, on the user's
default printer or on PRINTER. A PDF, PostScript, PNG, JPEG, TIFF or GIF
file (told by its content, not its name) goes to the printer as it is;
the header and line number options are for text only. Pages have a fixed-width font, tab stops every
8 columns, long lines wrapped, the file name at the top and page numbers at
the bottom; a form feed starts a new page. Text may be UTF-8, UTF-16 with a
byte-order mark, or Windows-1252; a file that is not text is not printed.
For each job, one line on standard output says, as lp does,
"request id is PRINTER-ID (N page(s))", N being the sides one copy prints.

Options:
  -d PRINTER     print on PRINTER (or PRINTER/INSTANCE) instead of the default
  -n COPIES      print COPIES copies of each file (1 to 9999)
  -o NAME=VALUE  a CUPS option for each job, as for lp (sides=two-sided-long-edge,
                 media=A4, collate=true, ...); may be repeated. These change
                 the pages themselves, also with --pdf and --pages:
                   number-up=2|4   2 or 4 pages on each sheet, laid out here
                                   (the job itself then carries no number-up)
                   landscape, orientation-requested=4   pages turned
                   media=NAME      pages of that paper size (a name CUPS
                                   knows, such as A4, Letter, iso_a5_148x210mm)
  -P PAGES       print only these pages, such as 1-3,7
  --header=plain|listing|none
                 plain: the file name above, "Page N" below (the default);
                 listing: the file name, its date and "Page N of M" above;
                 none: neither
  --line-numbers the line number of the file before each line
  --font-size=POINTS
                 the size of the text, 4 to 72 points, at most one decimal
                 (10 by default)
  --cut-lines    cut long lines at the page's edge instead of wrapping them
  --fronts       only the fronts of the sheets: sides 1, 3, 5, ... (the
                 pages as they print, after -P and number-up), for two-sided
                 printing on a printer that prints one side
  --backs        only the backs: sides 2, 4, ..., and a blank page where the
                 last sheet has no back. With --fronts or --backs the copies
                 are made here, as sets; the job is one copy, one-sided,
                 without collate or a page list
  --blank-backs  with --fronts or --backs: every side is a front (a
                 one-sided file): all sides, or a blank page for each
  --reverse      the pages, blank ones included, in reverse order
  --pdf OUT.pdf  write the pages of the one FILE to OUT.pdf, exactly as they
                 would print on PRINTER or the default printer; print nothing
  --pages        write "N<TAB>FILE", the number of sheet sides it prints on
                 (only the pages of -P), for each FILE; print nothing
  --help         show this help and exit
  --version      show the version and exit
  --journal=FD:N note each step of the job of the one FILE, file N of a
                 run, in the run journal open as descriptor FD (for the
                 window's runs; see quillmark-print(1))
  --             every later argument is a file, even one that starts with "-"

/p FILE prints the one FILE, taken as it is, on the default printer or on
PRINTER, with the options before /p. -n, collate and sides have no effect
with --pdf and --pages, but -n with --fronts or --backs.

Exit status (of the first file that fails):
  0 every file printed   1 a file cannot be read   2 wrong arguments
  3 no such printer, or the print server cannot be reached
  4 the printer refused the job
  5 the PDF could not be written
  6 the file is not text   7 not enough memory
  8 the job could not be noted in the run journal (it was cancelled)
  9 the PDF is damaged, encrypted with a password, or has no pages
 10 the file cannot be previewed (PostScript, with --pdf)
)help";

// The name as it can stand on one line of a message.
QString shown(const QByteArray& path)
{
    QString name = QFile::decodeName(path);
    for (QChar& c : name) {
        if (isControlCharacter(c.unicode()))
            c = QLatin1Char('?');
    }
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Qt's own notes (a missing XDG_RUNTIME_DIR, say) would crowd the one line
// that the caller reads on failure; only critical ones get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "quillmark-print: %s\n", message.toLocal8Bit().constData());
}

int fail(ExitStatus status, const QString& message)
{
    std::fprintf(stderr, "quillmark-print: %s\n", message.toLocal8Bit().constData());
    return status;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads the file from its start in chunks, at most MaxFileBytes in all, as
// long as use asks for more; false with problem set on a read error or a
// file that grew too large.
template <typename Use> bool readChunks(int fd, QString* problem, Use use)
{
    if (lseek(fd, 0, SEEK_SET) < 0) {
        *problem = errorText(errno);
        return false;
    }
    static char buffer[ChunkBytes];
    off_t total = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *problem = errorText(errno);
            return false;
        }
        total += got;
        if (total > MaxFileBytes) {
            *problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
            return false;
        }
        if (!use(QByteArrayView(buffer, got)))
            return true;
    }
}

// The folder for temporary files, by the rules of the C library's own
// temporary files: TMPDIR when it names a folder, else /tmp.
QByteArray temporaryFolder()
{
    const QByteArray chosen = qgetenv("TMPDIR");
    struct stat info { };
    if (!chosen.isEmpty() && stat(chosen.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return chosen;
    return QByteArrayLiteral("/tmp");
}

// Why the --pdf target must be left as it is, or nothing when it may be
// written: the finished PDF takes its name by a rename, which would put a
// regular file in place of a device (/dev/null), a FIFO or a folder, and
// would replace the text file itself when the target is that file under
// any name (a link, another path). A target that is not there is fine.
QString pdfTargetProblem(const QByteArray& target, const struct stat& text)
{
    struct stat info { };
    if (stat(target.constData(), &info) != 0)
        return {};
    if (info.st_dev == text.st_dev && info.st_ino == text.st_ino)
        return QStringLiteral("it is the text file itself");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    return {};
}

// A file in the temporary folder that never has a name there, so that
// nothing is left behind however the program ends.
int anonymousFile(const QByteArray& folder)
{
#ifdef O_TMPFILE
    const int fd = open(folder.constData(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
#endif
    // File systems without unnamed files: the name goes at once.
    QByteArray name = folder + "/quillmark-print-XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        unlink(name.constData());
    return named;
}

// Takes every byte and keeps none: the pages laid out only to be counted.
class CountingDevice final : public QIODevice {
public:
    CountingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override { return length; }
};

// What the program was asked to do, and the run journal's descriptor (-1
// when none) and the file's place in that run.
struct Request : TextPrinterRequest {
    int journalFd = -1;
    int position = 0;
    QSizeF mediaPaper; // the paper of -o media, in millimetres
    // The job's options for a file printed as it is (a PDF, an image): the
    // print server lays out its pages a sheet and picks its pages.
    JobOptions documentOptions;
    int copies = 1; // the copies laid out here, as sets (--fronts, --backs)
};

// Appends a line to the run journal and flushes it to the disk before the
// job goes on; false when it could not.
bool appendToJournal(int fd, const QByteArray& line)
{
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t written = write(fd, line.constData() + done, size_t(line.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return fdatasync(fd) == 0;
}

// "--journal=FD:N": a descriptor open for appending to a regular file, and
// the file's place in the run; false with problem set otherwise.
bool readJournal(const QByteArray& value, Request& request, QString* problem)
{
    const qsizetype colon = value.indexOf(':');
    bool fdOk = false;
    bool positionOk = false;
    const int fd = value.left(colon).toInt(&fdOk);
    const int position = colon < 0 ? 0 : value.mid(colon + 1).toInt(&positionOk);
    if (!fdOk || !positionOk || fd < 3 || position < 1) {
        *problem = QStringLiteral("--journal needs FD:N, an open descriptor and the file's place in the run");
        return false;
    }
    struct stat info { };
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (flags & O_ACCMODE) == O_RDONLY
        || !(flags & O_APPEND)) {
        *problem = QStringLiteral("--journal=%1: descriptor %2 is not a journal open for appending")
                       .arg(QString::fromLatin1(value))
                       .arg(fd);
        return false;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    request.journalFd = fd;
    request.position = position;
    return true;
}

// The file being handled, for the message when memory runs out.
QByteArray g_currentFile;

// Says that memory ran out, with nothing that needs more of it.
[[noreturn]] void outOfMemory()
{
    std::fputs("quillmark-print: ", stderr);
    if (!g_currentFile.isNull()) {
        std::fputs("cannot print \"", stderr);
        for (const char c : std::as_const(g_currentFile))
            std::fputc(isControlCharacter(static_cast<unsigned char>(c)) ? '?' : c, stderr);
        std::fputs("\": ", stderr);
    }
    std::fputs("there is not enough memory\n", stderr);
    std::fflush(stdout);
    std::_Exit(OutOfMemory);
}

// An allocation that fails where it cannot be caught (while an exception
// unwinds, or in code built without them) ends the program the same way.
void endWithoutMemory()
{
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        } catch (...) {
        }
    }
    std::abort();
}

class TextPrinter {
public:
    TextPrinter(const Request& request, char* program)
        : m_request(request)
        , m_program(program)
    {
    }

    int handle(const QByteArray& path)
    {
        const QByteArray baseName = path.mid(path.lastIndexOf('/') + 1);
        const QString title = QFile::decodeName(baseName);
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };

        const FileDescriptor file(open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (file.get() < 0)
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), errorText(errno)));
        struct stat info { };
        QString problem;
        if (fstat(file.get(), &info) != 0)
            problem = errorText(errno);
        else if (S_ISDIR(info.st_mode))
            problem = QStringLiteral("it is a folder");
        else if (!S_ISREG(info.st_mode))
            problem = QStringLiteral("it is not a regular file");
        if (problem.isEmpty()) {
            char head[FileKindBytes] = {};
            ssize_t got = 0;
            do
                got = pread(file.get(), head, sizeof head, 0);
            while (got < 0 && errno == EINTR);
            if (got < 0)
                return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), errorText(errno)));
            const FileKind kind = recogniseFile(QByteArrayView(head, got));
            if (kind != FileKind::Other)
                return handleDocument(path, file.get(), info, kind);
        }
        if (!problem.isEmpty())
            ;
        else if (info.st_size > MaxFileBytes)
            problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
        EncodingProbe probe;
        // The line breaks, for the width of the line numbers: a CR LF
        // counts once; in UTF-16 the count may be more than the lines, never
        // less.
        qint64 lineBreaks = 0;
        char last = 0;
        if (problem.isEmpty())
            readChunks(file.get(), &problem, [&](QByteArrayView bytes) {
                probe.feed(bytes);
                for (const char c : bytes) {
                    if (c == '\n' ? last != '\r' : c == '\r')
                        ++lineBreaks;
                    last = c;
                }
                return true;
            });
        if (!problem.isEmpty())
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
        if (!probe.looksLikeText())
            return cannot(NotText, QStringLiteral("not a text file"));

        // The paper is the printer's. Only printing needs the printer itself:
        // a preview or a count without a printer named is made on the paper
        // of no printer (A4) when there is no default printer to ask.
        if (const std::optional<int> status = choosePaper(path))
            return *status;

        // Where the pages go: an unnamed temporary file to print, a file
        // beside OUT.pdf that takes its name once complete, or nowhere.
        QFile pdf;
        CountingDevice counter;
        QByteArray partial; // the --pdf file's name until it is complete
        const QByteArray folder = temporaryFolder();
        QIODevice* device = &pdf;
        if (m_request.mode == Mode::Pages) {
            device = &counter;
        } else {
            int pdfFd = -1;
            if (m_request.mode == Mode::Pdf) {
                const QString refused = pdfTargetProblem(m_request.pdfPath, info);
                if (!refused.isEmpty())
                    return cannot(
                        NotRendered, QStringLiteral("cannot write %1: %2").arg(shown(m_request.pdfPath), refused));
                partial = m_request.pdfPath + ".XXXXXX";
                pdfFd = mkostemp(partial.data(), O_CLOEXEC);
                if (pdfFd < 0)
                    return cannot(NotRendered,
                        QStringLiteral("cannot write %1: %2").arg(shown(m_request.pdfPath), errorText(errno)));
                fchmod(pdfFd, 0666 & ~currentUmask());
            } else {
                pdfFd = anonymousFile(folder);
                if (pdfFd < 0)
                    return cannot(NotRendered,
                        QStringLiteral("cannot make the PDF in %1 (%2)")
                            .arg(QFile::decodeName(folder), errorText(errno)));
            }
            if (!pdf.open(pdfFd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
                close(pdfFd);
                if (!partial.isEmpty())
                    unlink(partial.constData());
                return cannot(NotRendered, QStringLiteral("cannot make the PDF (%1)").arg(pdf.errorString()));
            }
        }
        const auto dropPartial = [&] {
            if (!partial.isEmpty())
                unlink(partial.constData());
        };
        const QString where = m_request.mode == Mode::Pdf ? shown(m_request.pdfPath) : QFile::decodeName(folder);

        PageTexts texts;
        texts.title = title;
        const LayoutOptions& layout = m_request.layout;
        if (layout.header == LayoutOptions::Header::Listing)
            texts.modified = QLocale::system().toString(
                QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000),
                QLocale::ShortFormat);
        if (layout.lineNumbers)
            texts.numberColumns = std::max(3, int(QByteArray::number(lineBreaks + 1).size()));

        // "Page N of M" needs M on the first page: the pages are counted
        // first, laid out the same way with nothing drawn.
        int pages = 0;
        int sheets = 0;
        std::optional<int> status;
        if (layout.header == LayoutOptions::Header::Listing || m_request.mode == Mode::Pages) {
            status = layOut(file.get(), probe, &counter, texts, true, path, &pages, &sheets);
            if (status) {
                dropPartial();
                return *status;
            }
            texts.totalPages = pages;
        }
        // The document's pages: the sides kept, of each copy made here,
        // with their blanks.
        const SideOrder order(layout, m_request.copies);
        if (m_request.mode == Mode::Pages) {
            std::printf("%d\t", order.pages(sheets));
            std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            return Printed;
        }
        status = layOut(file.get(), probe, device, texts, false, path, &pages, &sheets);
        if (status) {
            dropPartial();
            return *status;
        }
        if (sheets == 0) {
            dropPartial();
            return cannot(Usage,
                QStringLiteral("-P %1 selects none of its %2 page(s)")
                    .arg(QString::fromLatin1(layout.pages))
                    .arg(pages));
        }
        if (!order.isPlain(sheets)) {
            const QString problem = rearrangePdfPages(
                &pdf, order.pages(sheets), [&](int page) { return order.keptSideOf(page, sheets); });
            if (!problem.isEmpty()) {
                dropPartial();
                return cannot(
                    NotRendered, QStringLiteral("the PDF could not be written in %1 (%2)").arg(where, problem));
            }
        }
        if (!pdf.flush() || pdf.error() != QFileDevice::NoError) {
            dropPartial();
            return cannot(
                NotRendered, QStringLiteral("the PDF could not be written in %1 (%2)").arg(where, pdf.errorString()));
        }
        if (m_request.mode == Mode::Pdf) {
            // The target may have become something else while the pages
            // were made.
            const QString refused = pdfTargetProblem(m_request.pdfPath, info);
            if (!refused.isEmpty()) {
                dropPartial();
                return cannot(NotRendered, QStringLiteral("cannot write %1: %2").arg(where, refused));
            }
            if (fsync(pdf.handle()) != 0 || rename(partial.constData(), m_request.pdfPath.constData()) != 0) {
                const int error = errno;
                dropPartial();
                return cannot(NotRendered, QStringLiteral("cannot write %1: %2").arg(where, errorText(error)));
            }
            return Printed;
        }

        // The sides the job prints: with a page list the print server picks
        // from (-P alone), only those.
        int printed = order.pages(sheets);
        if (m_request.options.has("page-ranges")) {
            const PageSelection picked(m_request.options.value("page-ranges"));
            printed = 0;
            for (int side = 1; side <= sheets; ++side)
                printed += picked.contains(side) ? 1 : 0;
        }
        return submit(path, pdf, title, m_request.options, nullptr, QByteArray::number(printed), NotRendered);
    }

    ~TextPrinter() { finish(); }

    // Ends the full layout, when it was loaded, and the connection to the
    // print server.
    void finish()
    {
        if (m_endFullLayout)
            m_endFullLayout();
        m_endFullLayout = nullptr;
        m_printer.reset();
    }

private:
    // The printer (asked once) and the paper of the file: -o media's, else
    // the printer's. The exit status when it failed, with its message given.
    std::optional<int> choosePaper(const QByteArray& path)
    {
        if (!m_printer)
            m_printer.emplace(m_request.printer);
        QSizeF paper = m_request.mediaPaper;
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };
        if (m_printer->exists()) {
            if (paper.isEmpty())
                paper = m_printer->paper();
            if (!m_printer->problem().isEmpty())
                return cannot(NoPrinter, m_printer->problem());
        } else if (m_request.mode == Mode::Print || !m_request.printer.isEmpty()
            || m_printer->lookup() == CupsLookup::NoSuchPrinter) {
            return cannot(NoPrinter, m_printer->problem());
        }
        m_paper = paper;
        return std::nullopt;
    }

    // A file the print server prints as it is: a PDF, PostScript or an
    // image, sent with its own MIME type straight from the file, in chunks.
    // A PDF is checked (and counted) with libqpdf first; with --fronts or
    // --backs its sides are made into a PDF of their own. An image or a
    // PostScript file is one front: the file itself, and its back a blank
    // page of the paper.
    int handleDocument(const QByteArray& path, int fd, const struct stat& info, FileKind kind)
    {
        const QString title = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };
        const off_t limit = isImage(kind) ? MaxImageBytes : MaxDocumentBytes;
        if (info.st_size > limit)
            return fail(Unreadable,
                QStringLiteral("cannot read %1: it is larger than %2 MB").arg(shown(path)).arg(limit / (1024 * 1024)));
        const LayoutOptions& layout = m_request.layout;
        const bool oneSide = layout.sides != LayoutOptions::Sides::All;

        // The file's pages: -1 when unknown (PostScript without DSC comments).
        std::optional<PdfDocument>& pdf = m_pdf;
        pdf.reset();
        int pages = 1;
        if (kind == FileKind::Pdf) {
            pdf.emplace(fd);
            if (pdf->state() != PdfDocument::State::Good)
                return cannot(BadDocument, pdf->problem());
            pages = pdf->pages();
        } else if (kind == FileKind::PostScript) {
            pages = postScriptPages(fd);
        }
        // The pages -P picks, from 0 (of a PDF only: those of an image or a
        // PostScript file are the server's to pick).
        QList<int> picked;
        const QByteArray ranges = m_request.documentOptions.value("page-ranges");
        const PageSelection selection(ranges);
        if (kind == FileKind::Pdf) {
            for (int page = 1; page <= pages; ++page) {
                if (selection.contains(page))
                    picked.append(page - 1);
            }
        }
        // The pages the job prints of one copy: those of the page range (the
        // server picks them from a PostScript file by its DSC comments, as
        // counted here); -1 when unknown.
        int printed = kind == FileKind::Pdf ? int(picked.size()) : pages;
        if (kind == FileKind::PostScript && pages > 0) {
            printed = 0;
            for (int page = 1; page <= pages; ++page)
                printed += selection.contains(page) ? 1 : 0;
        }
        // The print server lays these files out several pages a sheet: a
        // side of the paper holds that many pages, and the sides are what
        // the result line counts, as for text.
        const int pagesPerSide = std::max(1, layout.pagesPerSheet);
        const auto sidesOf = [pagesPerSide](int count) {
            return count < 0 ? -1 : (count + pagesPerSide - 1) / pagesPerSide;
        };
        const SideOrder order(layout, m_request.copies);
        // The sides: groups of a PDF's pages picked, as many as a side holds;
        // an image or a PostScript file is one front.
        const int sides = kind == FileKind::Pdf ? sidesOf(int(picked.size())) : 1;
        const auto shownCount = [](int count) {
            return count < 0 ? QByteArrayLiteral("unknown") : QByteArray::number(count);
        };
        // What the job prints, in sides of the paper.
        int documentPages = sidesOf(printed);
        if (kind == FileKind::Pdf && oneSide)
            documentPages = order.pages(sides);
        else if (oneSide)
            documentPages = order.pages(1) == 0               ? 0
                : layout.sides == LayoutOptions::Sides::Backs ? order.pages(1)
                : pages < 0                                   ? -1
                                                              : pages * order.pages(1);
        if (m_request.mode == Mode::Pages) {
            std::fputs(shownCount(documentPages).constData(), stdout);
            std::fputc('\t', stdout);
            std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            return Printed;
        }
        if (kind == FileKind::Pdf && sides == 0)
            return cannot(Usage,
                QStringLiteral("-P %1 selects none of its %2 page(s)").arg(QString::fromLatin1(ranges)).arg(pages));
        const bool blanks = kind != FileKind::Pdf && layout.sides == LayoutOptions::Sides::Backs;
        // A PNG or a JPEG previews as one page, fitted to the paper.
        const bool picture
            = m_request.mode == Mode::Pdf && !blanks && (kind == FileKind::Png || kind == FileKind::Jpeg);
        if (m_request.mode == Mode::Pdf && kind != FileKind::Pdf && !blanks && !picture)
            return cannot(NoPreview,
                QStringLiteral("a preview cannot show a %1 file; it prints as it is")
                    .arg(QString::fromLatin1(kindName(kind))));
        if (m_request.mode == Mode::Print || blanks || picture) {
            if (const std::optional<int> status = choosePaper(path))
                return *status;
        }

        // A document made here: a PDF's pages, or the blank backs.
        const bool made = kind == FileKind::Pdf ? (oneSide || m_request.mode == Mode::Pdf) : blanks || picture;
        QFile document;
        QByteArray partial;
        const QByteArray folder = temporaryFolder();
        const QString where = m_request.mode == Mode::Pdf ? shown(m_request.pdfPath) : QFile::decodeName(folder);
        if (made) {
            int outFd = -1;
            if (m_request.mode == Mode::Pdf) {
                const QString refused = pdfTargetProblem(m_request.pdfPath, info);
                if (!refused.isEmpty())
                    return cannot(NotRendered, QStringLiteral("cannot write %1: %2").arg(where, refused));
                partial = m_request.pdfPath + ".XXXXXX";
                outFd = mkostemp(partial.data(), O_CLOEXEC);
                if (outFd >= 0)
                    fchmod(outFd, 0666 & ~currentUmask());
            } else {
                outFd = anonymousFile(folder);
            }
            if (outFd < 0)
                return cannot(
                    NotRendered, QStringLiteral("cannot make the PDF in %1 (%2)").arg(where, errorText(errno)));
            const FileDescriptor out(outFd);
            QString problem;
            if (kind == FileKind::Pdf && oneSide) {
                // Each side is its pages in turn, blank pages filling a side
                // that has fewer (the last of each copy) and making a missing
                // back, so that the server's layout of the job puts each
                // group on a side of its own.
                problem = pdf->write(out.get(), order.pages(sides) * pagesPerSide, [&](int page) {
                    const int kept = order.keptSideOf(page / pagesPerSide, sides);
                    if (kept < 0)
                        return -1;
                    return picked.value(order.sideOfKept(kept) * pagesPerSide + page % pagesPerSide, -1);
                });
            } else if (kind == FileKind::Pdf) {
                problem = pdf->write(out.get(), int(picked.size()), [&](int page) { return picked.value(page, -1); });
            } else {
                QSizeF points = (m_paper.isValid() && !m_paper.isEmpty() ? m_paper : QSizeF(210, 297)) * 72 / 25.4;
                if (layout.landscape)
                    points.transpose();
                if (!picture) {
                    problem = writeBlankPdf(out.get(), points, order.pages(1));
                } else if (writeImagePdf(fd, kind == FileKind::Jpeg, points, out.get(), &problem)
                    == ImagePdf::CannotShow) {
                    unlink(partial.constData());
                    return cannot(NoPreview,
                        QStringLiteral("a preview cannot show this %1; it prints as it is")
                            .arg(QString::fromLatin1(kindName(kind))));
                }
            }
            if (problem.isEmpty() && m_request.mode == Mode::Pdf) {
                const QString refused = pdfTargetProblem(m_request.pdfPath, info);
                if (!refused.isEmpty())
                    problem = refused;
                else if (fsync(out.get()) != 0 || rename(partial.constData(), m_request.pdfPath.constData()) != 0)
                    problem = errorText(errno);
                else
                    return Printed;
            }
            if (!problem.isEmpty()) {
                if (!partial.isEmpty())
                    unlink(partial.constData());
                return cannot(
                    NotRendered, QStringLiteral("the PDF could not be written in %1 (%2)").arg(where, problem));
            }
            if (!document.open(dup(out.get()), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                return cannot(NotRendered, QStringLiteral("cannot read the PDF back (%1)").arg(document.errorString()));
        } else if (!document.open(dup(fd), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), document.errorString()));
        }

        // The options: the server lays out pages a sheet and picks the
        // pages of the file itself; of a document made here, it prints each
        // page once on one side.
        JobOptions options = m_request.documentOptions;
        if (made) {
            for (const char* name : { "copies", "collate", "multiple-document-handling", "sides", "page-ranges" })
                options.remove(name);
            // The pages keep their own turn; several a sheet, the server lays
            // each side's group out as it would the file's own pages.
            if (pagesPerSide == 1) {
                for (const char* name : { "number-up", "landscape", "orientation-requested" })
                    options.remove(name);
            }
            QString ignored;
            options.addOptions("copies=1 sides=one-sided", &ignored);
        } else if (oneSide) {
            // The file itself as the fronts: the copies are the server's
            // again, one side each, each copy whole.
            for (const char* name : { "copies", "collate", "multiple-document-handling", "sides", "number-up" })
                options.remove(name);
            QString ignored;
            options.addOptions(
                QByteArray("sides=one-sided collate=true copies=") + QByteArray::number(std::max(1, m_request.copies)),
                &ignored);
        }
        return submit(path, document, title, options, made ? mimeTypeOf(FileKind::Pdf) : mimeTypeOf(kind),
            shownCount(documentPages), Unreadable);
    }

    // Hands document to the print server as a job of the file at path (its
    // steps noted in the journal, when there is one) and says so in lp's
    // words, so that people and scripts recognise it: "request id is
    // Office-17 (3 page(s))". A document the server could not read back is
    // the exit status unreadable.
    int submit(const QByteArray& path, QIODevice& document, const QString& title, const JobOptions& options,
        const char* format, const QByteArray& pages, ExitStatus unreadable)
    {
        PrintDestination::Note note;
        if (m_request.journalFd >= 0)
            note = [this](const char* word, const QByteArray& job) {
                return appendToJournal(m_request.journalFd, JournalLines::line(word, m_request.position, job));
            };
        const auto cannot = [&](ExitStatus status) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), m_printer->problem()));
        };
        switch (m_printer->submit(document, title, options, note, format)) {
        case PrintDestination::Outcome::Submitted:
            std::printf("request id is %s-%d (%s page(s))\n", m_printer->queue().constData(), m_printer->jobId(),
                pages.constData());
            std::fflush(stdout);
            return Printed;
        case PrintDestination::Outcome::Unreadable:
            return cannot(unreadable);
        case PrintDestination::Outcome::Unreachable:
            return cannot(NoPrinter);
        case PrintDestination::Outcome::Unnoted:
            return cannot(NotNoted);
        case PrintDestination::Outcome::Refused:
            break;
        }
        return cannot(Refused);
    }

    // Lays the text out onto device, the quick way first; at the first
    // character that needs the full layout, the document starts again with
    // it. The pages of the text and of the PDF; the exit status when it
    // failed, with its message given.
    std::optional<int> layOut(int fd, const EncodingProbe& probe, QIODevice* device, const PageTexts& texts,
        bool countOnly, const QByteArray& path, int* pages, int* sheets)
    {
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };
        const QString where
            = m_request.mode == Mode::Pdf ? shown(m_request.pdfPath) : QFile::decodeName(temporaryFolder());
        QString problem;
        {
            FixedTextPdf fixed(device, texts, m_paper, m_request.layout, countOnly);
            if (fixed.canStart()) {
                LineSplitter lines(fixed);
                TextDecoder decoder(probe.encoding());
                const bool read = readChunks(fd, &problem, [&](QByteArrayView bytes) {
                    lines.feed(decoder.decode(bytes));
                    return !fixed.gaveUp();
                });
                if (!read)
                    return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
                if (!fixed.gaveUp()) {
                    lines.feed(decoder.finish());
                    lines.finish();
                    if (fixed.finish()) {
                        *pages = fixed.pages();
                        *sheets = fixed.sheets();
                        return std::nullopt;
                    }
                }
            }
        }
        auto* file = qobject_cast<QFileDevice*>(device);
        if (file ? !file->resize(0) || !file->seek(0) : !device->seek(0))
            return cannot(NotRendered,
                QStringLiteral("the PDF could not be written in %1 (%2)").arg(where, device->errorString()));
        const StartFullLayout start = fullLayout();
        if (!start) {
            if (m_moduleOutOfMemory)
                return cannot(OutOfMemory, QStringLiteral("there is not enough memory"));
            return cannot(NotRendered, QStringLiteral("the text layout cannot be loaded (%1)").arg(m_moduleProblem));
        }
        const std::unique_ptr<FullLayout> layout(
            start(device, texts, m_paper.width(), m_paper.height(), m_request.layout, countOnly, m_program));
        LineSplitter lines(layout->lines());
        TextDecoder decoder(probe.encoding());
        const bool read = readChunks(fd, &problem, [&](QByteArrayView bytes) {
            lines.feed(decoder.decode(bytes));
            return true;
        });
        if (!read)
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
        lines.feed(decoder.finish());
        lines.finish();
        const QString error = layout->finish();
        if (!error.isEmpty())
            return cannot(NotRendered, QStringLiteral("the PDF could not be written (%1)").arg(error));
        *pages = layout->pages();
        *sheets = layout->sheets();
        return std::nullopt;
    }

    static mode_t currentUmask()
    {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }

    // The full layout's entry, loaded from beside the program on first use.
    StartFullLayout fullLayout()
    {
        if (m_startFullLayout || !m_moduleProblem.isEmpty())
            return m_startFullLayout;
        char self[PATH_MAX + 1];
        const ssize_t length = readlink("/proc/self/exe", self, PATH_MAX);
        if (length <= 0) {
            m_moduleProblem = errorText(errno);
            return nullptr;
        }
        QByteArray module(self, length);
        module = module.left(module.lastIndexOf('/') + 1) + FullLayoutModule;
        void* handle = dlopen(module.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            m_startFullLayout = reinterpret_cast<StartFullLayout>(dlsym(handle, QUILLMARK_START_FULL_LAYOUT));
            m_endFullLayout = reinterpret_cast<EndFullLayout>(dlsym(handle, QUILLMARK_END_FULL_LAYOUT));
        }
        if (!m_startFullLayout || !m_endFullLayout) {
            const char* why = dlerror();
            m_moduleProblem = why ? QString::fromLocal8Bit(why) : QFile::decodeName(module);
            // The loader's words when a library finds no room in memory.
            m_moduleOutOfMemory
                = why && (std::strstr(why, "failed to map segment") || std::strstr(why, std::strerror(ENOMEM)));
            m_startFullLayout = nullptr;
            m_endFullLayout = nullptr;
        }
        return m_startFullLayout;
    }

    const Request& m_request;
    char* m_program;
    QSizeF m_paper; // of the file being handled
    StartFullLayout m_startFullLayout = nullptr;
    EndFullLayout m_endFullLayout = nullptr;
    QString m_moduleProblem;
    bool m_moduleOutOfMemory = false;
    std::optional<PrintDestination> m_printer;
    // The PDF of the file being handled. The last one is never taken apart:
    // its objects go with the program's end (a tree of a thousand pages takes
    // longer to give back object by object than the count took).
    std::optional<PdfDocument> m_pdf;
};

int usage(const QString& problem = QString())
{
    return fail(Usage, problem.isEmpty() ? QString::fromLatin1(UsageLine) : problem + QStringLiteral("; see --help"));
}

// Reads the arguments into request; an exit status when the program is done
// (help, version, wrong arguments), else nullopt.
std::optional<int> readArguments(int argc, char* argv[], Request& request)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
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
    static_cast<TextPrinterRequest&>(request) = read.request;
    request.documentOptions = request.options;
    // What lp would send: CUPS must read each -o as the options it was
    // read as.
    for (const QByteArray& text : std::as_const(request.optionTexts)) {
        cups_option_t* parsed = nullptr;
        const int count = cupsParseOptions(text.constData(), 0, &parsed);
        cupsFreeOptions(count, parsed);
        if (count <= 0)
            return usage(QStringLiteral("-o \"%1\": CUPS cannot read this as options (NAME=VALUE)")
                             .arg(QString::fromUtf8(text)));
    }
    QString problem;
    if (request.journal && !readJournal(*request.journal, request, &problem))
        return usage(problem);
    // Several pages a sheet are laid out here, so the print server must not
    // lay them out again; and the pages it would pick are sheets by then,
    // so the pages are picked here too. A preview and a count show the
    // pages that print.
    if (!request.layout.media.isEmpty()) {
        // The paper of a media name, as CUPS knows it by any of its names.
        const QByteArray& name = request.layout.media;
        const pwg_media_t* media = pwgMediaForPWG(name.constData());
        if (!media)
            media = pwgMediaForLegacy(name.constData());
        if (!media)
            media = pwgMediaForPPD(name.constData());
        if (!media || media->width <= 0 || media->length <= 0)
            return usage(
                QStringLiteral("-o media=%1: there is no paper size of that name").arg(QString::fromUtf8(name)));
        request.mediaPaper = QSizeF(media->width / 100.0, media->length / 100.0);
    }
    request.options.remove("number-up");
    // Two pages a sheet turn the sheet against the pages: the sheet's own
    // shape tells the print server how it lies, and the pages' orientation
    // would turn it once more.
    if (request.layout.pagesPerSheet == 2) {
        request.options.remove("landscape");
        request.options.remove("orientation-requested");
    }
    // With --fronts or --backs the copies are laid out here, each a set of
    // its own whose fronts and backs pair, and the pages picked too; the
    // job is one copy of one side of the paper.
    if (request.layout.sides != LayoutOptions::Sides::All) {
        if (request.options.has("copies"))
            request.copies = request.options.value("copies").toInt();
        request.options.remove("copies");
        request.options.remove("collate");
        request.options.remove("multiple-document-handling");
        request.options.remove("sides");
        // Said outright, so that no lpoptions of the user's make more.
        request.options.addOptions("copies=1 sides=one-sided", &problem);
    }
    if (request.mode != Mode::Print || request.layout.pagesPerSheet > 1
        || request.layout.sides != LayoutOptions::Sides::All) {
        request.layout.pages = request.options.value("page-ranges");
        if (request.mode == Mode::Print)
            request.options.remove("page-ranges");
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    std::set_terminate(endWithoutMemory);
    try {
        // The arguments are read before Qt sees them, so that a file named
        // like one of Qt's own options ("-platform", "-style") is still just
        // a file.
        Request request;
        if (const std::optional<int> done = readArguments(argc, argv, request))
            return *done;

        // The PDF writer builds every page in a buffer of its own that grows
        // and goes again; served from the heap and kept there, rather than
        // mapped and unmapped for each page, this more than halves the time
        // a page takes.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);

        // Past a file size limit, a write fails with its own error rather
        // than ending the program, so that the limit is named like any other
        // fault.
        std::signal(SIGXFSZ, SIG_IGN);

        qInstallMessageHandler(quietMessages);
        TextPrinter textPrinter(request, argv[0]);
        int status = Printed;
        for (const QByteArray& file : std::as_const(request.files)) {
            g_currentFile = file;
            const int outcome = textPrinter.handle(file);
            if (status == Printed)
                status = outcome;
        }
        g_currentFile = QByteArray();
        textPrinter.finish();
        // Everything is written and closed: the program ends without taking
        // apart what it and its libraries still hold (the last PDF's objects,
        // the libraries' own tables), which only costs time.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    } catch (const std::bad_alloc&) {
        // What was allocated for the file is given back by now; the files
        // after it are not tried.
        outOfMemory();
    }
}
