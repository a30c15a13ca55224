// SPDX-License-Identifier: MIT
// quillmark-print [-d PRINTER] FILE...
// quillmark-print /p FILE
//
// The Windows text printer: prints each FILE as text, as its own job and in
// the order given, on PRINTER or on the user's default printer, through the
// Windows printing calls, and exits once the spooler has the jobs. Text is
// decoded and split into lines as on Linux; for each file that fails, one
// line on the error output says why, and the exit status is that of the
// first failure.

#include "shared/ControlCharacter.h"
#include "shared/windows/WideText.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/windows/GdiPages.h"

#include <QFile>
#include <QFileInfo>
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
};

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
constexpr qint64 ChunkBytes = 65536;

const char* const UsageLine = "usage: quillmark-print [-d PRINTER] FILE... (or /p FILE); see --help";

const char* const Help = R"(Usage: quillmark-print [-d PRINTER] FILE...
       quillmark-print /p FILE

Prints each text file as its own job, in the order given, on the user's
default printer or on PRINTER. Pages have a fixed-width font, tab stops every
8 columns, long lines wrapped, the file name at the top and page numbers at
the bottom; a form feed starts a new page. Text may be UTF-8, UTF-16 with a
byte-order mark, or Windows-1252; a file that is not text is not printed.

Options:
  -d PRINTER   print on PRINTER instead of the default printer
  --help       show this help and exit
  --version    show the version and exit
  --           every later argument is a file, even one that starts with "-"

/p FILE prints the one FILE on the default printer.

Exit status (of the first file that fails):
  0 every file printed   1 a file cannot be read   2 wrong arguments
  3 no such printer, or the spooler cannot be reached
  4 the printer refused the job   5 the pages could not be drawn
  6 the file is not text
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

// Reads the file from its start in chunks, as long as use asks for more;
// false with problem set on a read error or a file that grew too large.
template <typename Use> bool readChunks(QFile& file, QString* problem, Use use)
{
    if (!file.seek(0)) {
        *problem = file.errorString();
        return false;
    }
    qint64 total = 0;
    for (;;) {
        const QByteArray bytes = file.read(ChunkBytes);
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

class TextPrinter {
public:
    explicit TextPrinter(const QString& printerName)
        : m_printerName(printerName)
    {
    }
    ~TextPrinter()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;

    int print(const QString& path)
    {
        const QString title = QFileInfo(path).fileName();
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };

        const QFileInfo info(path);
        QString problem;
        if (!info.exists())
            problem = windowsErrorText(ERROR_FILE_NOT_FOUND);
        else if (info.isDir())
            problem = QStringLiteral("it is a folder");
        else if (!info.isFile())
            problem = QStringLiteral("it is not a regular file");
        else if (info.size() > MaxFileBytes)
            problem = QStringLiteral("it is larger than %1 MB").arg(MaxFileBytes / (1024 * 1024));
        QFile file(path);
        if (problem.isEmpty() && !file.open(QIODevice::ReadOnly))
            problem = file.errorString();
        EncodingProbe probe;
        if (problem.isEmpty())
            readChunks(file, &problem, [&](QByteArrayView bytes) {
                probe.feed(bytes);
                return true;
            });
        if (!problem.isEmpty())
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
        if (!probe.looksLikeText())
            return cannot(NotText, QStringLiteral("not a text file"));

        if (!openPrinter())
            return cannot(NoPrinter, m_problem);

        GdiPages pages(m_dc, title);
        const int job = pages.start();
        if (job <= 0)
            return cannot(Refused, pages.problem());
        LineSplitter lines(pages);
        TextDecoder decoder(probe.encoding());
        const bool read = readChunks(file, &problem, [&](QByteArrayView bytes) {
            lines.feed(decoder.decode(bytes));
            return pages.problem().isEmpty();
        });
        if (!read) {
            pages.abort();
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), problem));
        }
        lines.feed(decoder.finish());
        lines.finish();
        if (!pages.finish())
            return cannot(Refused, pages.problem());
        say(stdout,
            QStringLiteral("request id is %1-%2 (%3 page(s))\n").arg(m_printerName).arg(job).arg(pages.pages()));
        return Printed;
    }

private:
    // The printer's device context, made on first use.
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
        ClosePrinter(printer);
        m_dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
        if (!m_dc) {
            m_problem = QStringLiteral("the printer %1 cannot be used (%2)")
                            .arg(m_printerName, windowsErrorText(GetLastError()));
            return false;
        }
        return true;
    }

    QString m_printerName;
    HDC m_dc = nullptr;
    QString m_problem;
};

} // namespace

int main()
{
    const QStringList arguments = wideArguments();
    QString printer;
    QStringList files;
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("/p")) {
        // The form the print run uses: exactly one file, taken as it is.
        if (arguments.size() != 3)
            return fail(Usage, QString::fromLatin1(UsageLine));
        files << arguments.at(2);
    } else {
        bool options = true;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString& arg = arguments.at(i);
            if (options && arg == QLatin1String("--")) {
                options = false;
            } else if (options && arg == QLatin1String("--help")) {
                std::fputs(Help, stdout);
                return Printed;
            } else if (options && arg == QLatin1String("--version")) {
                std::printf("quillmark-print %s\n", QUILLMARK_VERSION);
                return Printed;
            } else if (options && arg.startsWith(QLatin1String("-d"))) {
                if (arg.size() > 2)
                    printer = arg.mid(2);
                else if (i + 1 < arguments.size())
                    printer = arguments.at(++i);
                if (printer.isEmpty())
                    return fail(Usage, QStringLiteral("-d needs a printer name; ") + QString::fromLatin1(UsageLine));
            } else if (options && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
                return fail(Usage, QStringLiteral("unknown option %1; ").arg(arg) + QString::fromLatin1(UsageLine));
            } else {
                files << arg;
            }
        }
        if (files.isEmpty())
            return fail(Usage, QString::fromLatin1(UsageLine));
    }

    TextPrinter textPrinter(printer);
    int status = Printed;
    for (const QString& file : std::as_const(files)) {
        const int outcome = textPrinter.print(file);
        if (status == Printed)
            status = outcome;
    }
    return status;
}
