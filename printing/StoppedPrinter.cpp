// SPDX-License-Identifier: MIT
#include "printing/StoppedPrinter.h"

#include <QCoreApplication>

namespace {

// The keyword without the severity the server adds to it.
QString bareKeyword(QString keyword)
{
    // Only the first matching suffix is removed, so "media-empty-error" becomes "media-empty". A
    // keyword that ends in none of the three suffixes comes back unchanged.
    for (const QLatin1String severity :
        { QLatin1String("-error"), QLatin1String("-warning"), QLatin1String("-report") }) {
        if (keyword.endsWith(severity)) {
            keyword.chop(severity.size());
            break;
        }
    }
    return keyword;
}

// Several keywords share one phrase: "media-empty" and "media-needed" both read "Out of paper".
// Any keyword not listed gives an empty string, which the caller takes as "keep looking".
QString plainWords(const QString& keyword)
{
    const char* const context = "StoppedPrinter";
    if (keyword == QLatin1String("media-empty") || keyword == QLatin1String("media-needed"))
        return QCoreApplication::translate(context, "Out of paper");
    if (keyword == QLatin1String("media-jam"))
        return QCoreApplication::translate(context, "Paper jam");
    if (keyword == QLatin1String("door-open") || keyword == QLatin1String("cover-open"))
        return QCoreApplication::translate(context, "A cover is open");
    if (keyword == QLatin1String("toner-empty") || keyword == QLatin1String("marker-supply-empty"))
        return QCoreApplication::translate(context, "Out of toner or ink");
    if (keyword == QLatin1String("input-tray-missing"))
        return QCoreApplication::translate(context, "A paper tray is missing");
    if (keyword == QLatin1String("output-area-full"))
        return QCoreApplication::translate(context, "The output tray is full");
    if (keyword == QLatin1String("offline") || keyword == QLatin1String("shutdown"))
        return QCoreApplication::translate(context, "Offline");
    if (keyword == QLatin1String("connecting-to-device"))
        return QCoreApplication::translate(context, "Cannot reach the printer");
    return {};
}

} // namespace

QString stoppedReason(const PrinterState& state)
{
    // A reason the server names comes first; then what the administrator or
    // the printer said; then the plain fact that it is paused.
    for (const QString& reason : state.reasons) {
        // Reasons are tried in the order the state lists them, and the first one with plain words
        // wins. For example, ["other-report", "media-jam-error"] gives "Paper jam".
        const QString words = plainWords(bareKeyword(reason));
        if (!words.isEmpty())
            return words;
    }
    // simplified() trims the message and collapses runs of whitespace, so a message of only blanks
    // or newlines counts as empty and falls through to "Paused".
    const QString message = state.message.simplified();
    if (!message.isEmpty())
        return message;
    return QCoreApplication::translate("StoppedPrinter", "Paused");
}

QString waitingCaption(const QString& printer, const PrinterState& state)
{
    // The reason is worked out afresh from the state on each call, so the caption follows the
    // state passed in.
    return QCoreApplication::translate("StoppedPrinter", "Waiting: %1 is stopped (%2)")
        .arg(printer, stoppedReason(state));
}
