// SPDX-License-Identifier: MIT
#include "printing/TextPrinterResult.h"

#include <QRegularExpression>

std::optional<TextPrinterResult> parseTextPrinterResult(QStringView line)
{
    // The queue name is everything before the last "-" of the request id:
    // queue names may hold dashes themselves, never blanks or slashes.
    // A PostScript file whose pages are not written in it says "unknown".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^request id is ([^\s/]+)-([0-9]{1,9}) \(([0-9]{1,9}|unknown) page\(s\)\)\r?$)"));
    const QRegularExpressionMatch match = pattern.match(line.toString());
    if (!match.hasMatch())
        return std::nullopt;
    TextPrinterResult result;
    result.printer = match.captured(1);
    result.jobId = match.capturedView(2).toInt();
    result.pages = match.capturedView(3).toInt(); // 0 when unknown
    if (result.jobId <= 0)
        return std::nullopt;
    return result;
}

std::optional<TextPrinterResult> lastTextPrinterResult(QStringView output)
{
    std::optional<TextPrinterResult> last;
    for (const QStringView line : output.split(u'\n')) {
        if (std::optional<TextPrinterResult> result = parseTextPrinterResult(line))
            last = result;
    }
    return last;
}
