// SPDX-License-Identifier: MIT
#include "shared/PrintSettings.h"

#include <QRegularExpression>
#include <cmath>

namespace {

using Kind = PrintSettingRow::Kind;

// "manual": printed one-sided, fronts first, then the stack turned over and
// the backs.
constexpr const char* SidesChoices[] = { "one-sided", "two-sided-long-edge", "two-sided-short-edge", "manual" };
constexpr const char* PagesPerSheetChoices[] = { "1", "2", "4" };
constexpr const char* OrientationChoices[] = { "portrait", "landscape" };
constexpr const char* HeaderChoices[] = { "plain", "listing", "none" };
constexpr const char* FlagChoices[] = { "0", "1" };
// How the printer lays its pages in its output tray, which decides the order
// of the backs of a run that turns the stack over.
constexpr const char* OutputFaceChoices[] = { "down", "up" };

// The font size the text printer has always used, in points.
constexpr const char* DefaultFontSize = "10";

// One row per setting: the setting, its stored key, its kind, the minimum and maximum for numbers,
// the allowed choices and the default text. printSettingRow indexes this array by the setting's
// value, so rows must stay in the enum's order; the assert below checks only their count.
const PrintSettingRow Rows[] = {
    { PrintSetting::Copies, "Copies", Kind::Whole, 1, 999, {}, "1" },
    { PrintSetting::Sides, "Sides", Kind::Choice, 0, 0, SidesChoices, "one-sided" },
    { PrintSetting::PagesPerSheet, "PagesPerSheet", Kind::Choice, 0, 0, PagesPerSheetChoices, "1" },
    { PrintSetting::Orientation, "Orientation", Kind::Choice, 0, 0, OrientationChoices, "portrait" },
    { PrintSetting::Paper, "Paper", Kind::Name, 0, 0, {}, "" },
    { PrintSetting::FontSize, "FontSize", Kind::Number, 4, 72, {}, DefaultFontSize },
    { PrintSetting::Header, "Header", Kind::Choice, 0, 0, HeaderChoices, "plain" },
    { PrintSetting::LineNumbers, "LineNumbers", Kind::Flag, 0, 0, FlagChoices, "0" },
    { PrintSetting::CutLines, "CutLines", Kind::Flag, 0, 0, FlagChoices, "0" },
    { PrintSetting::OutputFace, "OutputFace", Kind::Choice, 0, 0, OutputFaceChoices, "down" },
};
static_assert(std::size(Rows) == PrintSettings::Count);

// A media name as CUPS names media ("iso_a4_210x297mm", "Letter"): it goes
// into an option's value, so no blank, quote, backslash, "=" or control
// character.
bool isMediaName(const QString& text)
{
    // At most 64 characters. The empty name is not a media name, though normalized accepts it for
    // Paper as the default.
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only printable ASCII other than blank, both quotes, backslash, "=" and comma passes:
        // "Letter" does, "A4 Plus" fails on its blank.
        if (u <= 0x20 || u >= 0x7f || u == u'"' || u == u'\'' || u == u'\\' || u == u'=' || u == u',')
            return false;
    }
    return true;
}

} // namespace

std::span<const PrintSettingRow> printSettingRows()
{
    return Rows;
}

const PrintSettingRow& printSettingRow(PrintSetting setting)
{
    return Rows[size_t(setting)];
}

PrintSettings::PrintSettings()
{
    for (const PrintSettingRow& row : Rows)
        m_values[size_t(row.setting)] = QString::fromLatin1(row.defaultValue);
}

// The stored text has passed normalized or is the row's default, so it converts as written.
int PrintSettings::whole(PrintSetting setting) const
{
    return value(setting).toInt();
}

double PrintSettings::number(PrintSetting setting) const
{
    return value(setting).toDouble();
}

bool PrintSettings::flag(PrintSetting setting) const
{
    return value(setting) == QLatin1String("1");
}

// Trims the value, checks it by kind and returns it in one form, so that equal values compare
// equal as text.
std::optional<QString> PrintSettings::normalized(PrintSetting setting, const QString& value)
{
    const PrintSettingRow& row = printSettingRow(setting);
    const QString text = value.trimmed();
    switch (row.kind) {
    case Kind::Whole: {
        bool ok = false;
        const int number = text.toInt(&ok);
        // " 007 " becomes "7"; 0 or 1000 copies fall outside 1 to 999 and are refused.
        if (!ok || number < row.minimum || number > row.maximum)
            return std::nullopt;
        return QString::number(number);
    }
    case Kind::Number: {
        // Digits with at most one decimal; no exponent, sign or "nan".
        static const QRegularExpression shape(QStringLiteral("^[0-9]{1,3}(\\.[0-9])?$"));
        if (!shape.match(text).hasMatch())
            return std::nullopt;
        // The shape allows at most 999.9, then the row's range applies: "10.0" becomes "10", the
        // default's own text; "12.5" stays; "3.5" is below 4 and is refused.
        const double number = text.toDouble();
        if (number < row.minimum || number > row.maximum)
            return std::nullopt;
        return QString::number(number, 'g', 4);
    }
    case Kind::Choice:
    case Kind::Flag:
        // Choices and flags match exactly and case-sensitively, so "Portrait" is refused.
        for (const char* choice : row.choices) {
            if (text == QLatin1String(choice))
                return text;
        }
        return std::nullopt;
    case Kind::Name:
        if (text.isEmpty() || isMediaName(text))
            return text;
        return std::nullopt;
    }
    return std::nullopt;
}

bool PrintSettings::set(PrintSetting setting, const QString& value)
{
    const std::optional<QString> kept = normalized(setting, value);
    if (!kept)
        return false;
    m_values[size_t(setting)] = *kept;
    return true;
}

void PrintSettings::reset(PrintSetting setting)
{
    m_values[size_t(setting)] = QString::fromLatin1(printSettingRow(setting).defaultValue);
}

bool PrintSettings::isDefault(PrintSetting setting) const
{
    // Compares text, which works because normalized gives the default's own form: FontSize set to
    // "10.0" counts as the default.
    return value(setting) == QLatin1String(printSettingRow(setting).defaultValue);
}

PrintSettings PrintSettings::read(
    const std::function<std::optional<QString>(const QString& key)>& stored, QStringList* replaced)
{
    // Starts from the defaults. A key the store lacks keeps its default and is not reported. A key
    // whose text normalized refuses also keeps its default, and is added to replaced when that
    // list is given.
    PrintSettings settings;
    for (const PrintSettingRow& row : Rows) {
        const QString key = QString::fromLatin1(row.key);
        const std::optional<QString> text = stored(key);
        if (text && !settings.set(row.setting, *text) && replaced)
            replaced->append(key);
    }
    return settings;
}

void PrintSettings::write(const std::function<void(const QString& key, const QString& value)>& store,
    const std::function<std::optional<QString>(const QString& key)>& stored) const
{
    for (const PrintSettingRow& row : Rows) {
        const QString key = QString::fromLatin1(row.key);
        const std::optional<QString> before = stored(key);
        const QString now = value(row.setting);
        // An absent key reads as the default, and a stored text that reads
        // as the same value stays as it was written; an unreadable one is
        // written over.
        const bool same = before ? normalized(row.setting, *before) == now : isDefault(row.setting);
        // Example: a stored FontSize of "10.0" normalizes to "10", equal to the current value, so
        // the key is not rewritten; a key absent from the store is written only when its value is
        // not the default.
        if (!same)
            store(key, now);
    }
}

QStringList PrintSettings::arguments() const
{
    QStringList arguments;
    const auto option = [&](const QString& text) {
        arguments << QStringLiteral("-o") << text;
    };
    // Only settings away from their defaults give arguments. The comma joins two expressions into
    // one statement, so both -n and collate=true depend on this test: 3 copies give -n 3 -o
    // collate=true.
    if (!isDefault(PrintSetting::Copies))
        arguments << QStringLiteral("-n") << value(PrintSetting::Copies), option(QStringLiteral("collate=true"));
    // Two-sided by hand is one-sided for the printer, whatever its default.
    if (isManualTwoSided())
        option(QStringLiteral("sides=one-sided"));
    else if (!isDefault(PrintSetting::Sides))
        option(QStringLiteral("sides=") + value(PrintSetting::Sides));
    if (!isDefault(PrintSetting::PagesPerSheet))
        option(QStringLiteral("number-up=") + value(PrintSetting::PagesPerSheet));
    // Orientation has two choices, so away from the default means landscape.
    if (!isDefault(PrintSetting::Orientation))
        option(QStringLiteral("landscape"));
    if (!isDefault(PrintSetting::Paper))
        option(QStringLiteral("media=") + value(PrintSetting::Paper));
    if (!isDefault(PrintSetting::FontSize))
        arguments << QStringLiteral("--font-size=") + value(PrintSetting::FontSize);
    if (!isDefault(PrintSetting::Header))
        arguments << QStringLiteral("--header=") + value(PrintSetting::Header);
    if (flag(PrintSetting::LineNumbers))
        arguments << QStringLiteral("--line-numbers");
    if (flag(PrintSetting::CutLines))
        arguments << QStringLiteral("--cut-lines");
    return arguments;
}

bool PrintSettings::isManualTwoSided() const
{
    return value(PrintSetting::Sides) == QLatin1String(ManualTwoSided);
}

// The file's copies and sides go through set, so a value set refuses (0 copies, an unknown side)
// leaves the run's value in place.
PrintSettings FileSettings::over(const PrintSettings& run) const
{
    PrintSettings settings = run;
    if (copies)
        settings.set(PrintSetting::Copies, QString::number(*copies));
    if (sides)
        settings.set(PrintSetting::Sides, *sides);
    return settings;
}

QStringList FileSettings::pageArguments() const
{
    if (pages.isEmpty())
        return {};
    return { QStringLiteral("-P"), pages };
}

QStringList FileSettings::arguments(const PrintSettings& run) const
{
    if (isEmpty())
        return run.arguments();
    // Page arguments come after all the others: a file with 2 copies and pages "1-3" gives the
    // run's arguments with -n 2 -o collate=true among them, then -P 1-3.
    return over(run).arguments() + pageArguments();
}

// The shape wants numbers from 1 of at most six digits, joined by commas, each possibly a range;
// isPageRanges then rejects a range that runs backwards. "1-3,7,10-" passes, "5-2" passes the
// shape only, and "0" and "-4" fail it.
bool FileSettings::isPageList(QStringView text)
{
    // Written from page 1; a range may be open at its end ("10-").
    static const QRegularExpression shape(
        QStringLiteral("^[1-9][0-9]{0,5}(-([1-9][0-9]{0,5})?)?(,[1-9][0-9]{0,5}(-([1-9][0-9]{0,5})?)?)*$"));
    return shape.match(text).hasMatch() && isPageRanges(text);
}

bool isPageRanges(QStringView text)
{
    // Looser than isPageList: a part may also be "-4", read as 1 to 4, and numbers run to nine
    // digits, which a long long holds.
    static const QRegularExpression range(QStringLiteral("^([0-9]{1,9})?(-([0-9]{1,9})?)?$"));
    if (text.isEmpty())
        return false;
    for (const QStringView part : text.split(u',')) {
        const QRegularExpressionMatch match = range.match(part);
        // The pattern also matches an empty part, as in "1,,2", so that case and a bare "-" are
        // refused here.
        if (part.isEmpty() || part == u"-" || !match.hasMatch())
            return false;
        const bool hasFirst = match.hasCaptured(1);
        const bool hasLast = match.hasCaptured(3);
        const long long first = hasFirst ? match.capturedView(1).toLongLong() : 1;
        // A missing end is checked as equal to the start, so "10-" passes; "0-3" fails on its
        // start and "5-2" on its order.
        const long long last = hasLast ? match.capturedView(3).toLongLong() : first;
        if (first < 1 || (hasLast && last < first))
            return false;
    }
    return true;
}
