// SPDX-License-Identifier: MIT
// quillmark-print [-d PRINTER] [OPTIONS...] FILE...
// quillmark-print [-d PRINTER] [OPTIONS...] /p FILE
//
// The Windows text printer: prints each FILE as text, as its own job and in
// the order given, on PRINTER or on the user's default printer, through the
// Windows printing calls, and exits once the spooler has the jobs. Text is
// decoded and split into lines as on Linux; the layout options shape the
// pages it draws, and the job's options (copies, sides, paper, orientation)
// go into the printer's device mode. For each file that fails, one line on
// the error output says why, and the exit status is that of the first
// failure.

#include "shared/ControlCharacter.h"
#include "shared/PrintSettings.h"
#include "shared/windows/WideText.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/TextPrinterArguments.h"
#include "textprinter/windows/GdiPages.h"
#include "textprinter/windows/PrinterSetup.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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
};

// A file larger than this is refused rather than turned into tens of
// thousands of pages.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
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

// The pages of the file as the layout lays them out: reads the file from
// its start through the decoder and the line splitter into sink, and stops
// early once stop says a problem (the spooler's) makes the rest useless.
bool layOut(QFile& file, TextEncoding encoding, LineSink& sink, QString* problem, const QString* stop = nullptr)
{
    LineSplitter lines(sink);
    TextDecoder decoder(encoding);
    const bool read = readChunks(file, problem, [&](QByteArrayView bytes) {
        lines.feed(decoder.decode(bytes));
        return !stop || stop->isEmpty();
    });
    if (read) {
        lines.feed(decoder.finish());
        lines.finish();
    }
    return read;
}

class TextPrinter {
public:
    TextPrinter(const QString& printerName, const PrinterSetup& setup, const LayoutOptions& layout)
        : m_printerName(printerName)
        , m_setup(setup)
        , m_layout(layout)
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
        const auto cannot = [&](ExitStatus status, const QString& why) {
            return fail(status, QStringLiteral("cannot print %1: %2").arg(shown(path), why));
        };
        const auto unreadable = [&](const QString& why) {
            return fail(Unreadable, QStringLiteral("cannot read %1: %2").arg(shown(path), why));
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
        // The line breaks, for the width of the line numbers: a CR LF
        // counts once; in UTF-16 the count may be more than the lines, never
        // less.
        qint64 lineBreaks = 0;
        char last = 0;
        if (problem.isEmpty())
            readChunks(file, &problem, [&](QByteArrayView bytes) {
                probe.feed(bytes);
                for (const char c : bytes) {
                    if (c == '\n' ? last != '\r' : c == '\r')
                        ++lineBreaks;
                    last = c;
                }
                return true;
            });
        if (!problem.isEmpty())
            return unreadable(problem);
        if (!probe.looksLikeText())
            return cannot(NotText, QStringLiteral("not a text file"));

        if (!openPrinter())
            return cannot(NoPrinter, m_problem);

        PageTexts texts;
        texts.title = info.fileName();
        texts.modified = QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
        // The gutter holds the file's last line number (at least three
        // digits); the listing header says how many pages there are, which
        // a first pass counts before the pages are drawn.
        if (m_layout.lineNumbers)
            texts.numberColumns = qMax(3, int(QByteArray::number(lineBreaks + 1).size()));
        if (m_layout.header == LayoutOptions::Header::Listing) {
            GdiPages counter(m_dc, texts, m_layout, GdiPages::Mode::Count);
            if (!layOut(file, probe.encoding(), counter, &problem))
                return unreadable(problem);
            counter.finish();
            texts.totalPages = counter.pages();
        }

        if (countOnly) {
            GdiPages counter(m_dc, texts, m_layout, GdiPages::Mode::Count, PageSelection(m_setup.pages));
            if (!layOut(file, probe.encoding(), counter, &problem))
                return unreadable(problem);
            counter.finish();
            say(stdout, QStringLiteral("%1\t%2\n").arg(counter.sheets()).arg(path));
            return Printed;
        }

        GdiPages pages(m_dc, texts, m_layout, GdiPages::Mode::Print, PageSelection(m_setup.pages));
        const int job = pages.start();
        if (job <= 0)
            return cannot(Refused, pages.problem());
        if (!layOut(file, probe.encoding(), pages, &problem, &pages.problem())) {
            pages.abort();
            return unreadable(problem);
        }
        if (!pages.finish())
            return cannot(pages.selectedPages() == 0 ? NotRendered : Refused, pages.problem());
        say(stdout,
            QStringLiteral("request id is %1-%2 (%3 page(s))\n").arg(m_printerName).arg(job).arg(pages.sheets()));
        return Printed;
    }

private:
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

int main()
{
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
    const std::optional<PrinterSetup> setup = PrinterSetup::of(namedOptions(request.options), &problem);
    if (!setup)
        return usage(problem);
    // The names arrive as the system passed them, carried as UTF-8.
    TextPrinter textPrinter(QString::fromUtf8(request.printer), *setup, request.layout);
    int status = Printed;
    for (const QByteArray& file : std::as_const(request.files)) {
        const int outcome = textPrinter.print(QString::fromUtf8(file), request.mode == TextPrinterRequest::Mode::Pages);
        if (status == Printed)
            status = outcome;
    }
    return status;
}
