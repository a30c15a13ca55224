// SPDX-License-Identifier: MIT
// quillmark-print [-d PRINTER] FILE...
// quillmark-print [-d PRINTER] /p FILE
//
// Prints each FILE as text, as its own job and in the order given, on
// PRINTER or on the user's default CUPS printer, and exits once the spooler
// has the jobs. For each file that fails, one line on stderr says why; the
// exit status is that of the first failure. It needs no display: the PDF
// has no name on disk, and plain text is written without Qt's graphics
// library, which is loaded (on the offscreen platform) only for text that
// needs its full layout.

#include "shared/ControlCharacter.h"
#include "textprinter/CupsSubmission.h"
#include "textprinter/FixedTextPdf.h"
#include "textprinter/FullLayout.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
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
};

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr off_t MaxFileBytes = 32 * 1024 * 1024;
constexpr size_t ChunkBytes = 65536;

const char* const UsageLine = "usage: quillmark-print [-d PRINTER] FILE... (or /p FILE); see --help";

const char* const Help = R"(Usage: quillmark-print [-d PRINTER] FILE...
       quillmark-print [-d PRINTER] /p FILE

Prints each text file as its own job, in the order given, on the user's
default printer or on PRINTER. Pages have a fixed-width font, tab stops every
8 columns, long lines wrapped, the file name at the top and page numbers at
the bottom; a form feed starts a new page. Text may be UTF-8, UTF-16 with a
byte-order mark, or Windows-1252; a file that is not text is not printed.

Options:
  -d PRINTER   print on PRINTER (or PRINTER/INSTANCE) instead of the default
  --help       show this help and exit
  --version    show the version and exit
  --           every later argument is a file, even one that starts with "-"

/p FILE prints the one FILE, taken as it is, on the default printer or on
PRINTER.

Exit status (of the first file that fails):
  0 every file printed   1 a file cannot be read   2 wrong arguments
  3 no such printer, or the print server cannot be reached
  4 the printer refused the job   5 the PDF could not be written
  6 the file is not text
)";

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

class TextPrinter {
public:
    explicit TextPrinter(const QByteArray& printerName, char* program)
        : m_printerName(printerName)
        , m_program(program)
    {
    }

    int print(const QByteArray& path)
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
        else if (info.st_size > MaxFileBytes)
            problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
        EncodingProbe probe;
        if (problem.isEmpty())
            readChunks(file.get(), &problem, [&](QByteArrayView bytes) {
                probe.feed(bytes);
                return true;
            });
        if (!problem.isEmpty())
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
        if (!probe.looksLikeText())
            return cannot(NotText, QStringLiteral("not a text file"));

        if (!m_printer)
            m_printer.emplace(m_printerName);
        if (!m_printer->exists())
            return cannot(NoPrinter, m_printer->problem());
        const QSizeF paper = m_printer->paper();
        if (!m_printer->problem().isEmpty())
            return cannot(NoPrinter, m_printer->problem());

        const QByteArray folder = QFile::encodeName(QDir::tempPath());
        const int pdfFd = anonymousFile(folder);
        if (pdfFd < 0)
            return cannot(NotRendered,
                QStringLiteral("cannot make the PDF in %1 (%2)").arg(QFile::decodeName(folder), errorText(errno)));
        QFile pdf;
        if (!pdf.open(pdfFd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            close(pdfFd);
            return cannot(NotRendered, QStringLiteral("cannot make the PDF (%1)").arg(pdf.errorString()));
        }

        // Plain text first, the quick way; at the first character that needs
        // the full layout, the document starts again with it.
        bool written = false;
        int pages = 0;
        {
            FixedTextPdf fixed(&pdf, title, paper);
            if (fixed.canStart()) {
                LineSplitter lines(fixed);
                TextDecoder decoder(probe.encoding());
                const bool read = readChunks(file.get(), &problem, [&](QByteArrayView bytes) {
                    lines.feed(decoder.decode(bytes));
                    return !fixed.gaveUp();
                });
                if (!read)
                    return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
                if (!fixed.gaveUp()) {
                    lines.feed(decoder.finish());
                    lines.finish();
                    written = fixed.finish();
                    pages = fixed.pages();
                }
            }
        }
        if (!written) {
            if (!pdf.resize(0) || !pdf.seek(0))
                return cannot(NotRendered,
                    QStringLiteral("the PDF could not be written in %1 (%2)")
                        .arg(QFile::decodeName(folder), pdf.errorString()));
            const StartFullLayout start = fullLayout();
            if (!start)
                return cannot(
                    NotRendered, QStringLiteral("the text layout cannot be loaded (%1)").arg(m_moduleProblem));
            const std::unique_ptr<FullLayout> layout(start(&pdf, title, paper.width(), paper.height(), m_program));
            LineSplitter lines(layout->lines());
            TextDecoder decoder(probe.encoding());
            const bool read = readChunks(file.get(), &problem, [&](QByteArrayView bytes) {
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
            pages = layout->pages();
        }
        if (!pdf.flush() || pdf.error() != QFileDevice::NoError)
            return cannot(NotRendered,
                QStringLiteral("the PDF could not be written in %1 (%2)")
                    .arg(QFile::decodeName(folder), pdf.errorString()));

        switch (m_printer->submit(pdf, title)) {
        case PrintDestination::Outcome::Submitted:
            // In lp's words, so that people and scripts recognise it.
            std::printf(
                "request id is %s-%d (%d page(s))\n", m_printer->queue().constData(), m_printer->jobId(), pages);
            std::fflush(stdout);
            return Printed;
        case PrintDestination::Outcome::Unreadable:
            return cannot(NotRendered, m_printer->problem());
        case PrintDestination::Outcome::Refused:
            break;
        }
        return cannot(Refused, m_printer->problem());
    }

    ~TextPrinter()
    {
        if (m_endFullLayout)
            m_endFullLayout();
    }

private:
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
            m_startFullLayout = nullptr;
            m_endFullLayout = nullptr;
        }
        return m_startFullLayout;
    }

    QByteArray m_printerName;
    char* m_program;
    StartFullLayout m_startFullLayout = nullptr;
    EndFullLayout m_endFullLayout = nullptr;
    QString m_moduleProblem;
    std::optional<PrintDestination> m_printer;
};

} // namespace

int main(int argc, char* argv[])
{
    // The arguments are read before Qt sees them, so that a file named like
    // one of Qt's own options ("-platform", "-style") is still just a file.
    QByteArray printer;
    QList<QByteArray> files;
    // The form the print run uses: exactly one file, taken as it is, after
    // the run's printer.
    const int named = argc >= 3 && std::strcmp(argv[1], "-d") == 0 ? 2 : 0;
    if (argc >= named + 2 && std::strcmp(argv[named + 1], "/p") == 0) {
        if (argc != named + 3)
            return fail(Usage, QString::fromLatin1(UsageLine));
        if (named) {
            printer = QByteArray(argv[2]);
            if (printer.isEmpty())
                return fail(Usage, QStringLiteral("-d needs a printer name; ") + QString::fromLatin1(UsageLine));
        }
        files << QByteArray(argv[named + 2]);
    } else {
        bool options = true;
        for (int i = 1; i < argc; ++i) {
            const QByteArray arg(argv[i]);
            if (options && arg == "--") {
                options = false;
            } else if (options && arg == "--help") {
                std::fputs(Help, stdout);
                return Printed;
            } else if (options && arg == "--version") {
                std::printf("quillmark-print %s\n", QUILLMARK_VERSION);
                return Printed;
            } else if (options && arg.startsWith("-d")) {
                if (arg.size() > 2)
                    printer = arg.mid(2);
                else if (i + 1 < argc)
                    printer = QByteArray(argv[++i]);
                if (printer.isEmpty())
                    return fail(Usage, QStringLiteral("-d needs a printer name; ") + QString::fromLatin1(UsageLine));
            } else if (options && arg.startsWith('-') && arg.size() > 1) {
                return fail(Usage,
                    QStringLiteral("unknown option %1; ").arg(QString::fromLocal8Bit(arg))
                        + QString::fromLatin1(UsageLine));
            } else {
                files << arg;
            }
        }
        if (files.isEmpty())
            return fail(Usage, QString::fromLatin1(UsageLine));
    }

    // The PDF writer builds every page in a buffer of its own that grows and
    // goes again; served from the heap and kept there, rather than mapped and
    // unmapped for each page, this more than halves the time a page takes.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);

    // Past a file size limit, a write fails with its own error rather than
    // ending the program, so that the limit is named like any other fault.
    std::signal(SIGXFSZ, SIG_IGN);

    qInstallMessageHandler(quietMessages);
    TextPrinter textPrinter(printer, argv[0]);
    int status = Printed;
    for (const QByteArray& file : std::as_const(files)) {
        const int outcome = textPrinter.print(file);
        if (status == Printed)
            status = outcome;
    }
    return status;
}
