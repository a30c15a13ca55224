// SPDX-License-Identifier: MIT
#include "textprinter/windows/PrinterSetup.h"

#include "shared/PrintSettings.h"

#include <windows.h>

namespace {

// One row of the lookup: a media name and its DMPAPER_ code; two rows share each code.
struct Paper {
    const char* name; // as CUPS and lp name it, either form
    short paper;
};

// The common papers, by their short names and by their PWG names.
constexpr Paper Papers[] = {
    { "A3", DMPAPER_A3 },
    { "iso_a3_297x420mm", DMPAPER_A3 },
    { "A4", DMPAPER_A4 },
    { "iso_a4_210x297mm", DMPAPER_A4 },
    { "A5", DMPAPER_A5 },
    { "iso_a5_148x210mm", DMPAPER_A5 },
    { "A6", DMPAPER_A6 },
    { "iso_a6_105x148mm", DMPAPER_A6 },
    { "B4", DMPAPER_B4 },
    { "jis_b4_257x364mm", DMPAPER_B4 },
    { "B5", DMPAPER_B5 },
    { "jis_b5_182x257mm", DMPAPER_B5 },
    { "Letter", DMPAPER_LETTER },
    { "na_letter_8.5x11in", DMPAPER_LETTER },
    { "Legal", DMPAPER_LEGAL },
    { "na_legal_8.5x14in", DMPAPER_LEGAL },
    { "Executive", DMPAPER_EXECUTIVE },
    { "na_executive_7.25x10.5in", DMPAPER_EXECUTIVE },
    { "Tabloid", DMPAPER_TABLOID },
    { "na_ledger_11x17in", DMPAPER_TABLOID },
    { "Env10", DMPAPER_ENV_10 },
    { "na_number-10_4.125x9.5in", DMPAPER_ENV_10 },
    { "EnvDL", DMPAPER_ENV_DL },
    { "iso_dl_110x220mm", DMPAPER_ENV_DL },
    { "EnvC5", DMPAPER_ENV_C5 },
    { "iso_c5_162x229mm", DMPAPER_ENV_C5 },
};

// Rebuilds the option as given, for a refusal message: "name=value", or the bare name when the
// value is a null QByteArray.
QString given(const NamedOption& option)
{
    const QString name = QString::fromUtf8(option.first);
    return option.second.isNull() ? name : name + QLatin1Char('=') + QString::fromUtf8(option.second);
}

} // namespace

// Linear, case-insensitive scan where the first match wins, so "a4" and "A4" both give DMPAPER_A4;
// 0 also means "the printer's own" in PrinterSetup::paper, so of() reads it as an unknown paper.
short PrinterSetup::paperOf(const QByteArray& media)
{
    for (const Paper& paper : Papers) {
        if (media.compare(paper.name, Qt::CaseInsensitive) == 0)
            return paper.paper;
    }
    return 0;
}

// Builds the setup from the options in order, so a later option overwrites what an earlier one
// set: "-o landscape -o orientation-requested=3" ends portrait. The first option refused stops the
// loop and returns nullopt; problem is written only then.
std::optional<PrinterSetup> PrinterSetup::of(const QList<NamedOption>& options, QString* problem)
{
    PrinterSetup setup;
    // Returns std::nullopt, which converts to the empty optional that of() returns.
    const auto refuse = [&](const NamedOption& option, const QString& why) {
        *problem = QStringLiteral("-o %1: %2").arg(given(option), why);
        return std::nullopt;
    };
    for (const NamedOption& option : options) {
        // Names in any case, as CUPS takes them.
        const QByteArray name = option.first.toLower();
        const QByteArray& value = option.second;
        if (name == "copies") {
            bool ok = false;
            const int copies = value.toInt(&ok);
            // toInt fails on "", "two" or "3x"; "0" and "10000" parse but fall outside the range.
            if (!ok || copies < 1 || copies > 9999)
                return refuse(option, QStringLiteral("the number of copies must be a whole number from 1 to 9999"));
            setup.copies = copies;
        } else if (name == "collate") {
            // Only the name was lowercased, so "True" is refused here.
            if (value != "true" && value != "false")
                return refuse(option, QStringLiteral("collate is true or false"));
            setup.collate = value == "true";
        } else if (name == "sides") {
            if (value == "one-sided")
                setup.duplex = DMDUP_SIMPLEX;
            else if (value == "two-sided-long-edge")
                setup.duplex = DMDUP_VERTICAL;
            else if (value == "two-sided-short-edge")
                setup.duplex = DMDUP_HORIZONTAL;
            else
                return refuse(
                    option, QStringLiteral("sides is one-sided, two-sided-long-edge or two-sided-short-edge"));
        } else if (name == "media") {
            // "A4,Tray1": the size is the part the paper is chosen by.
            setup.paper = paperOf(value.split(',').first());
            // split() yields at least one element, so an empty value reaches paperOf as empty and
            // is refused here.
            if (setup.paper == 0)
                return refuse(option,
                    QStringLiteral("no such paper; known are A3, A4, A5, A6, B4, B5, Letter, Legal, Executive, "
                                   "Tabloid, Env10, EnvDL, EnvC5 and their PWG names such as iso_a4_210x297mm"));
        } else if (name == "landscape" || name == "portrait") {
            // As lp takes a boolean option: alone, or true/false, yes/no, on/off.
            static const QList<QByteArray> yes { "", "true", "yes", "on" };
            static const QList<QByteArray> no { "false", "no", "off" };
            // An empty value counts as yes.
            if (!yes.contains(value) && !no.contains(value))
                return refuse(option, QStringLiteral("%1 is on or off").arg(QString::fromUtf8(name)));
            // "portrait=off": false == false gives landscape; "landscape=no": true == false gives
            // portrait; "landscape" alone: true == true gives landscape.
            setup.landscape = (name == "landscape") == yes.contains(value);
        } else if (name == "orientation-requested") {
            if (value != "3" && value != "4")
                return refuse(option, QStringLiteral("orientation-requested is 3 (portrait) or 4 (landscape)"));
            setup.landscape = value == "4";
        } else if (name == "number-up") {
            if (value != "1" && value != "2" && value != "4")
                return refuse(option, QStringLiteral("number-up is 1, 2 or 4"));
            // Already checked to be 1, 2 or 4, so toInt cannot fail here.
            setup.pagesPerSheet = value.toInt();
        } else if (name == "page-ranges") {
            if (!isPageRanges(QString::fromUtf8(value)))
                return refuse(option, QStringLiteral("the pages are a list such as 1-3,7,10-"));
            // Kept as the bytes given; the checked list is read later where pages are picked.
            setup.pages = value;
        } else {
            // An unknown name is refused, not ignored, so no option is dropped silently.
            return refuse(option, QStringLiteral("the Windows text printer cannot carry this option"));
        }
    }
    return setup;
}

// Copies 0 (unset) gives 1, 3 gives 3. The device mode then asks for one copy, simplex, with
// collate set to false rather than left unset, so applyTo writes DMCOLLATE_FALSE.
int PrinterSetup::takeCopiesOneSided()
{
    const int asked = qMax(copies, 1);
    copies = 1;
    collate = false;
    duplex = DMDUP_SIMPLEX;
    return asked;
}

// Changes only what the setup asks for; every other field keeps the driver's value. Each field
// written is also flagged in dmFields, since the driver reads only flagged fields.
void PrinterSetup::applyTo(void* devmode) const
{
    auto* mode = static_cast<DEVMODEW*>(devmode);
    if (copies > 0) {
        // of() limits copies to 9999, which fits in a short.
        mode->dmCopies = static_cast<short>(copies);
        mode->dmFields |= DM_COPIES;
    }
    // Tests whether collate was given, not its value; false is written too.
    if (collate) {
        mode->dmCollate = *collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
        mode->dmFields |= DM_COLLATE;
    }
    // 0 leaves the printer's own duplex setting untouched.
    if (duplex) {
        mode->dmDuplex = duplex;
        mode->dmFields |= DM_DUPLEX;
    }
    if (paper) {
        mode->dmPaperSize = paper;
        mode->dmFields |= DM_PAPERSIZE;
        // The size is the paper's, not one left from an earlier choice.
        mode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    // Two pages a sheet lie side by side on the sheet turned: portrait
    // pages on a landscape sheet, landscape pages on a portrait one.
    if (landscape || pagesPerSheet == 2) {
        // Unset and 2-up: false != true gives landscape. Landscape and 2-up: true != true gives
        // portrait. Landscape and 1-up: landscape.
        const bool turned = landscape.value_or(false) != (pagesPerSheet == 2);
        mode->dmOrientation = turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        mode->dmFields |= DM_ORIENTATION;
    }
}
