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

const char* const UsageLine = "usage: quillmark-print [-d PRINTER] [OPTIONS...] FILE... (or /p FILE); see --help";

const char* const Help = R"(Usage: quillmark-print [-d PRINTER] [OPTIONS...] FILE...
       quillmark-print [-d PRINTER] [OPTIONS...] /p FILE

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
  -P PAGES            print only these pages, such as 1-3,7,10-
  --font-size=POINTS  the size of the text, 4 to 72 points (default 10)
  --header=plain|listing|none
                      plain: the file name above, "Page N" below (default);
                      listing: the file name, its date and "Page N of M"
                      above; none: neither
  --line-numbers      the file's line numbers left of the text
  --cut-lines         cut long lines at the page's edge instead of wrapping
  --help              show this help and exit
  --version           show the version and exit
  --                  every later argument is a file, even one that starts
                      with "-"

Several pages a sheet (-o number-up) are not printed by this text printer.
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
// its start through the decoder and the line splitter into sink.
bool layOut(QFile& file, TextEncoding encoding, LineSink& sink, QString* problem)
{
    LineSplitter lines(sink);
    TextDecoder decoder(encoding);
    const bool read = readChunks(file, problem, [&](QByteArrayView bytes) {
        lines.feed(decoder.decode(bytes));
        return true;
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

    int print(const QString& path)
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
        if (problem.isEmpty())
            readChunks(file, &problem, [&](QByteArrayView bytes) {
                probe.feed(bytes);
                return true;
            });
        if (!problem.isEmpty())
            return unreadable(problem);
        if (!probe.looksLikeText())
            return cannot(NotText, QStringLiteral("not a text file"));

        if (!openPrinter())
            return cannot(NoPrinter, m_problem);

        PageHeading heading;
        heading.title = info.fileName();
        heading.modified = QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
        // The gutter is as wide as the file's last line number, and the
        // listing header says how many pages there are: both are counted
        // before the pages are drawn.
        if (m_layout.lineNumbers) {
            LineCounter counter;
            if (!layOut(file, probe.encoding(), counter, &problem))
                return unreadable(problem);
            heading.lineCount = counter.lines();
        }
        if (m_layout.header == LayoutOptions::Header::Listing) {
            GdiPages counter(m_dc, heading, m_layout, GdiPages::Mode::Count);
            if (!layOut(file, probe.encoding(), counter, &problem))
                return unreadable(problem);
            counter.finish();
            heading.totalPages = counter.pages();
        }

        GdiPages pages(m_dc, heading, m_layout, GdiPages::Mode::Print, PageList(m_setup.pages));
        const int job = pages.start();
        if (job <= 0)
            return cannot(Refused, pages.problem());
        if (!layOut(file, probe.encoding(), pages, &problem)) {
            pages.abort();
            return unreadable(problem);
        }
        if (!pages.finish())
            return cannot(pages.printedPages() == 0 ? NotRendered : Refused, pages.problem());
        say(stdout,
            QStringLiteral("request id is %1-%2 (%3 page(s))\n").arg(m_printerName).arg(job).arg(pages.printedPages()));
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
        if (!haveMode) {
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

// What the command line asks for.
struct Arguments {
    enum class Outcome { Run, Help, Version, Wrong };

    Outcome outcome = Outcome::Run;
    QString problem; // with Wrong; empty: the usage line says it
    QString printer;
    QStringList files;
    QList<NamedOption> options; // -n, -o and -P as (name, value), in the order given
    LayoutOptions layout;
};

// Reads the command line (the arguments after the program's name):
// -d, the job's options as lp takes them (several NAME=VALUE in one -o,
// blank-separated), the layout's options, and the files, or /p and its one
// file taken as it is.
Arguments readArguments(const QStringList& arguments)
{
    Arguments result;
    const auto wrong = [&](const QString& problem) {
        result.outcome = Arguments::Outcome::Wrong;
        result.problem = problem;
        return result;
    };
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // The value of a one-letter option: joined ("-dOffice") or the next argument.
        const auto value = [&]() -> std::optional<QString> {
            if (arg.size() > 2)
                return arg.mid(2);
            if (i + 1 < arguments.size())
                return arguments.at(++i);
            return std::nullopt;
        };
        const auto longValue = [&](QLatin1String name) -> std::optional<QString> {
            if (arg.size() > name.size() && arg.at(name.size()) == QLatin1Char('='))
                return arg.mid(name.size() + 1);
            if (arg.size() == name.size() && i + 1 < arguments.size())
                return arguments.at(++i);
            return std::nullopt;
        };
        const auto isLong = [&](QLatin1String name) {
            return arg == name || arg.startsWith(name + QLatin1Char('='));
        };
        if (!options || arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) {
            if (options && arg == QLatin1String("/p")) {
                // The form the print run uses: exactly one file, taken as it is.
                if (i + 2 != arguments.size())
                    return wrong(QString());
                result.files << arguments.at(i + 1);
                break;
            }
            result.files << arg;
        } else if (arg == QLatin1String("--")) {
            options = false;
        } else if (arg == QLatin1String("--help")) {
            result.outcome = Arguments::Outcome::Help;
            return result;
        } else if (arg == QLatin1String("--version")) {
            result.outcome = Arguments::Outcome::Version;
            return result;
        } else if (isLong(QLatin1String("--header"))) {
            const std::optional<QString> text = longValue(QLatin1String("--header"));
            const std::optional<QString> header
                = text ? PrintSettings::normalized(PrintSetting::Header, *text) : std::nullopt;
            if (!header)
                return wrong(QStringLiteral("--header takes plain, listing or none"));
            result.layout.header = *header == QLatin1String("listing") ? LayoutOptions::Header::Listing
                : *header == QLatin1String("none")                     ? LayoutOptions::Header::None
                                                                       : LayoutOptions::Header::Plain;
        } else if (isLong(QLatin1String("--font-size"))) {
            const std::optional<QString> text = longValue(QLatin1String("--font-size"));
            const std::optional<QString> size
                = text ? PrintSettings::normalized(PrintSetting::FontSize, *text) : std::nullopt;
            const PrintSettingRow& row = printSettingRow(PrintSetting::FontSize);
            if (!size)
                return wrong(QStringLiteral("--font-size takes a size in points from %1 to %2, with at most one "
                                            "decimal (such as 10 or 8.5)")
                                 .arg(row.minimum)
                                 .arg(row.maximum));
            result.layout.fontSize = size->toDouble();
        } else if (arg == QLatin1String("--line-numbers")) {
            result.layout.lineNumbers = true;
        } else if (arg == QLatin1String("--cut-lines")) {
            result.layout.cutLines = true;
        } else if (arg.startsWith(QLatin1String("-d"))) {
            result.printer = value().value_or(QString());
            if (result.printer.isEmpty())
                return wrong(QStringLiteral("-d needs a printer name"));
        } else if (arg.startsWith(QLatin1String("-n"))) {
            const std::optional<QString> text = value();
            if (!text)
                return wrong(QStringLiteral("-n needs a number of copies"));
            result.options.append({ "copies", text->toUtf8() });
        } else if (arg.startsWith(QLatin1String("-P"))) {
            const std::optional<QString> text = value();
            if (!text)
                return wrong(QStringLiteral("-P needs a list of pages"));
            result.options.append({ "page-ranges", text->toUtf8() });
        } else if (arg.startsWith(QLatin1String("-o"))) {
            const std::optional<QString> text = value();
            const QStringList parts = text ? text->split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
            if (parts.isEmpty())
                return wrong(QStringLiteral("-o needs NAME=VALUE"));
            for (const QString& part : parts) {
                const qsizetype equals = part.indexOf(QLatin1Char('='));
                result.options.append(
                    { part.left(equals).toUtf8(), equals < 0 ? QByteArray() : part.mid(equals + 1).toUtf8() });
            }
        } else {
            return wrong(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    if (result.files.isEmpty())
        return wrong(QString());
    return result;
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
    const Arguments read = readArguments(arguments);
    switch (read.outcome) {
    case Arguments::Outcome::Help:
        std::fputs(Help, stdout);
        return Printed;
    case Arguments::Outcome::Version:
        std::printf("quillmark-print %s\n", QUILLMARK_VERSION);
        return Printed;
    case Arguments::Outcome::Wrong:
        return usage(read.problem);
    case Arguments::Outcome::Run:
        break;
    }
    QString problem;
    const std::optional<PrinterSetup> setup = PrinterSetup::of(read.options, &problem);
    if (!setup)
        return usage(problem);
    if (setup->pagesPerSheet != 1)
        return usage(
            QStringLiteral("-o number-up=%1: several pages a sheet are not printed by the Windows text printer")
                .arg(setup->pagesPerSheet));

    TextPrinter textPrinter(read.printer, *setup, read.layout);
    int status = Printed;
    for (const QString& file : std::as_const(read.files)) {
        const int outcome = textPrinter.print(file);
        if (status == Printed)
            status = outcome;
    }
    return status;
}
