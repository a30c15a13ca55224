// SPDX-License-Identifier: MIT
#include "textprinter/TextPrinterArguments.h"

#include "shared/PrintSettings.h"

namespace {

// The layout's part of the -o options: the pages a sheet, the page turned
// and the paper; false with problem set for a value the text printer
// cannot lay out.
bool readLayoutOptions(const JobOptions& options, LayoutOptions& layout, QString* problem)
{
    // Options are read in the order given, so a later -o overrides an earlier one: "-o landscape
    // -o orientation-requested=3" ends in portrait.
    for (const JobOption& option : options.all()) {
        const QString given
            = QStringLiteral("-o %1=%2").arg(QString::fromUtf8(option.name), QString::fromUtf8(option.value));
        if (option.name == "number-up") {
            // A value that is not a number gives 0 here, so it is refused like any count other
            // than 1, 2 or 4.
            const int count = option.value.toInt();
            if (count != 1 && count != 2 && count != 4) {
                *problem = QStringLiteral("%1: the text printer lays 1, 2 or 4 pages on a sheet").arg(given);
                return false;
            }
            layout.pagesPerSheet = count;
        } else if (option.name == "landscape") {
            // Any value but false, no or off turns the pages, including an empty value.
            layout.landscape = option.value != "false" && option.value != "no" && option.value != "off";
        } else if (option.name == "orientation-requested") {
            if (option.value != "3" && option.value != "4") {
                *problem = QStringLiteral("%1: orientation-requested takes 3 (portrait) or 4 (landscape)").arg(given);
                return false;
            }
            layout.landscape = option.value == "4";
        } else if (option.name == "media") {
            // "A4,Tray1": the size is the part the paper is laid out on.
            layout.media = option.value.split(',').first();
            // A value that starts with a comma, such as ",Tray1", leaves no size name and is
            // refused.
            if (layout.media.isEmpty()) {
                *problem = QStringLiteral("%1: media needs the name of a paper size").arg(given);
                return false;
            }
        }
    }
    return true;
}

// The value of --NAME=VALUE or of --NAME VALUE; nullopt when there is none.
std::optional<QByteArray> longValue(const QList<QByteArray>& arguments, qsizetype& i, const QByteArray& name)
{
    // The caller has checked with isLong that arg is name itself or name followed by '='.
    const QByteArray& arg = arguments[i];
    // "--header=listing" gives "listing"; "--header=" gives an empty value rather than taking the
    // next argument.
    if (arg.size() > name.size() && arg[name.size()] == '=')
        return arg.mid(name.size() + 1);
    // The separate form consumes the next argument by advancing the caller's index, so the loop
    // skips it.
    if (i + 1 < arguments.size())
        return arguments[++i];
    return std::nullopt;
}

bool isLong(const QByteArray& arg, const QByteArray& name)
{
    // Matching name + '=' rather than a bare prefix keeps an argument such as "--headers" from
    // counting as "--header".
    return arg == name || arg.startsWith(name + '=');
}

} // namespace

TextPrinterArguments readTextPrinterArguments(const QList<QByteArray>& arguments)
{
    TextPrinterArguments result;
    TextPrinterRequest& request = result.request;
    // Each failure returns a copy of result with its outcome and problem set; an empty problem
    // means the caller shows the usage line.
    const auto wrong = [&](const QString& problem) {
        result.outcome = TextPrinterArguments::Outcome::Wrong;
        result.problem = problem;
        return result;
    };
    using Mode = TextPrinterRequest::Mode;

    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& arg = arguments[i];
        // The value of a one-letter option: joined ("-dOffice") or the next
        // argument; nullopt when there is none.
        const auto value = [&]() -> std::optional<QByteArray> {
            // "-dOffice" gives "Office"; a bare "-d" takes the next argument and advances i past
            // it.
            if (arg.size() > 2)
                return arg.mid(2);
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        QString problem;
        // After "--", "/p" is an ordinary file name.
        if (options && arg == "/p") {
            // The window's form: exactly one file, taken as it is, after
            // every option.
            if (i + 2 != arguments.size() || !request.files.isEmpty())
                return wrong(QString());
            request.files << arguments[i + 1];
            request.windowForm = true;
            break;
        } else if (!options || arg.size() < 2 || !arg.startsWith('-')) {
            request.files << arg;
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help") {
            result.outcome = TextPrinterArguments::Outcome::Help;
            return result;
        } else if (arg == "--version") {
            result.outcome = TextPrinterArguments::Outcome::Version;
            return result;
        } else if (arg == "--pdf" || arg.startsWith("--pdf=")) {
            // --pdf and --pages both leave Print mode, so either one given twice, or both given
            // together, is refused here.
            if (request.mode != Mode::Print)
                return wrong(QStringLiteral("--pdf and --pages go alone"));
            request.mode = Mode::Pdf;
            if (arg.startsWith("--pdf="))
                request.pdfPath = arg.mid(6);
            else if (i + 1 < arguments.size())
                request.pdfPath = arguments[++i];
            // This also catches "--pdf=" and a --pdf that is the last argument.
            if (request.pdfPath.isEmpty())
                return wrong(QStringLiteral("--pdf needs the name of the PDF file to write"));
        } else if (arg.startsWith("--journal=")) {
            // Only the joined form is read; a bare "--journal" falls through to the unknown-option
            // error.
            request.journal = arg.mid(10);
        } else if (arg == "--pages") {
            if (request.mode != Mode::Print)
                return wrong(QStringLiteral("--pdf and --pages go alone"));
            request.mode = Mode::Pages;
        } else if (isLong(arg, "--header")) {
            const std::optional<QByteArray> text = longValue(arguments, i, "--header");
            // The value is normalized even when it is missing, and then both conditions are
            // checked together, so a missing value and an unknown one give the same message.
            const std::optional<QString> header
                = PrintSettings::normalized(PrintSetting::Header, QString::fromUtf8(text.value_or(QByteArray())));
            if (!text || !header)
                return wrong(QStringLiteral("--header takes plain, listing or none"));
            request.layout.header = *header == QLatin1String("listing") ? LayoutOptions::Header::Listing
                : *header == QLatin1String("none")                      ? LayoutOptions::Header::None
                                                                        : LayoutOptions::Header::Plain;
        } else if (isLong(arg, "--font-size")) {
            const std::optional<QByteArray> text = longValue(arguments, i, "--font-size");
            const std::optional<QString> size
                = PrintSettings::normalized(PrintSetting::FontSize, QString::fromUtf8(text.value_or(QByteArray())));
            // The row supplies the bounds named in the message, so the text matches whatever range
            // normalized accepts.
            const PrintSettingRow& row = printSettingRow(PrintSetting::FontSize);
            if (!text || !size)
                return wrong(QStringLiteral("--font-size takes a size in points from %1 to %2, with at most one "
                                            "decimal (such as 10 or 8.5)")
                                 .arg(row.minimum)
                                 .arg(row.maximum));
            request.layout.fontSize = size->toDouble();
        } else if (arg == "--line-numbers") {
            request.layout.lineNumbers = true;
        } else if (arg == "--cut-lines") {
            request.layout.cutLines = true;
        } else if (arg == "--fronts" || arg == "--backs") {
            const LayoutOptions::Sides sides
                = arg == "--fronts" ? LayoutOptions::Sides::Fronts : LayoutOptions::Sides::Backs;
            // Repeating the same flag is allowed; giving the other one after it is refused.
            if (request.layout.sides != LayoutOptions::Sides::All && request.layout.sides != sides)
                return wrong(QStringLiteral("--fronts and --backs go alone"));
            request.layout.sides = sides;
        } else if (arg == "--blank-backs") {
            request.layout.blankBacks = true;
        } else if (arg == "--reverse") {
            request.layout.reverse = true;
        } else if (arg.startsWith("-d")) {
            request.printer = value().value_or(QByteArray());
            if (request.printer.isEmpty())
                return wrong(QStringLiteral("-d needs a printer name"));
        } else if (arg.startsWith("-n") || arg.startsWith("-o") || arg.startsWith("-P")) {
            // The letter picks both the message for a missing value and the JobOptions method that
            // reads it.
            const char letter = arg[1];
            const std::optional<QByteArray> text = value();
            if (!text)
                return wrong(letter == 'n' ? QStringLiteral("-n needs a number of copies")
                        : letter == 'o'    ? QStringLiteral("-o needs NAME=VALUE")
                                           : QStringLiteral("-P needs a list of pages"));
            const bool good = letter == 'n' ? request.options.addCopies(*text, &problem)
                : letter == 'o'             ? request.options.addOptions(*text, &problem)
                                            : request.options.addPageList(*text, &problem);
            if (!good)
                return wrong(problem);
            // The raw text is kept only after it has been accepted, so optionTexts holds exactly
            // the -o values stored in options.
            if (letter == 'o')
                request.optionTexts << *text;
        } else {
            return wrong(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(arg)));
        }
    }
    // Without any file there is no message of its own; the empty problem stands for the usage
    // line.
    if (request.files.isEmpty())
        return wrong(QString());
    if (request.mode == Mode::Pdf && request.files.size() != 1)
        return wrong(QStringLiteral("--pdf writes the pages of one file"));
    // A journal notes one print job, so --pdf, --pages or several files with it are refused.
    if (request.journal && (request.mode != Mode::Print || request.files.size() != 1))
        return wrong(QStringLiteral("--journal is for printing one file"));
    if (request.layout.blankBacks && request.layout.sides == LayoutOptions::Sides::All)
        return wrong(QStringLiteral("--blank-backs goes with --fronts or --backs"));
    QString problem;
    // The -o layout options are read after every argument, so they see every -o no matter where it
    // stands relative to --pdf or the layout's own flags.
    if (!readLayoutOptions(request.options, request.layout, &problem))
        return wrong(problem);
    return result;
}

TextPrinterArguments readTextPrinterArguments(const QStringList& arguments)
{
    QList<QByteArray> bytes;
    bytes.reserve(arguments.size());
    // Each argument, file names included, is carried on as UTF-8 bytes, and the byte reader does
    // the rest.
    for (const QString& argument : arguments)
        bytes << argument.toUtf8();
    return readTextPrinterArguments(bytes);
}
