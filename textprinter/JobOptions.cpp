// SPDX-License-Identifier: MIT
#include "textprinter/JobOptions.h"

#include "shared/PrintSettings.h"

#include <QRegularExpression>

namespace {

// Accepts one to nine ASCII digits and nothing else, so signs, blanks and exponents are refused
// and toLongLong cannot overflow; leading zeros pass, as "007" for 7 when 7 is within the range.
bool isWholeNumber(const QByteArray& text, long long low, long long high)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(QString::fromLatin1(text)).hasMatch())
        return false;
    const long long value = text.toLongLong();
    return value >= low && value <= high;
}

// Reads the bytes as Latin-1 and leaves the judgement to isPageRanges.
bool isPageList(const QByteArray& text)
{
    return isPageRanges(QString::fromLatin1(text));
}

// Options CUPS sends as numbers: their value must be one.
bool takesNumber(const QByteArray& name)
{
    // Matched exactly and with case, so "Copies" is not checked as a number here.
    static const QList<QByteArray> names { "copies", "number-up", "job-priority", "job-cancel-after", "page-bottom",
        "page-left", "page-right", "page-top", "cpi", "lpi", "columns" };
    return names.contains(name);
}

// Wraps the text in double quotes for the messages; quotes inside it are left as they are.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Checks the name, then the value for the options that need a number or pages; on failure it
// writes problem, which must not be null, and stores nothing. given is the argument as typed and
// heads each message.
bool JobOptions::add(const QByteArray& name, const QByteArray& value, const QString& given, QString* problem)
{
    static const QRegularExpression optionName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    if (!optionName.match(QString::fromLatin1(name)).hasMatch()) {
        *problem = QStringLiteral("%1: %2 is not the name of an option").arg(given, quoted(QString::fromUtf8(name)));
        return false;
    }
    // Tested before takesNumber so that "copies=0" or "copies=10000" gets the copies message with
    // its range, not the general one.
    if (name == "copies" && !isWholeNumber(value, 1, MaxCopies)) {
        *problem
            = QStringLiteral("%1: the number of copies must be a whole number from 1 to %2").arg(given).arg(MaxCopies);
        return false;
    }
    if (takesNumber(name) && !isWholeNumber(value, 0, 999999999)) {
        *problem = QStringLiteral("%1: %2 takes a whole number").arg(given, QString::fromUtf8(name));
        return false;
    }
    if (name == "page-ranges" && !isPageList(value)) {
        *problem = QStringLiteral("%1: %2 takes pages such as 1-3,7").arg(given, QString::fromUtf8(name));
        return false;
    }
    // An earlier option of exactly this name is dropped and the new one goes to the end, so the
    // last one given wins and takes the last place; names that differ only in case stay apart
    // here.
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i].name == name) {
            m_options.removeAt(i);
            break;
        }
    }
    m_options.append({ name, value });
    return true;
}

bool JobOptions::addCopies(const QByteArray& text, QString* problem)
{
    // Goes through add under the name "copies", so -n 3 and -o copies=3 replace each other.
    return add("copies", text, QStringLiteral("-n ") + quoted(QString::fromUtf8(text)), problem);
}

bool JobOptions::addPageList(const QByteArray& text, QString* problem)
{
    // Checked here too so that the message speaks of -P; add checks "page-ranges" again.
    if (!isPageList(text)) {
        *problem = QStringLiteral("-P %1: not a list of pages such as 1-3,7").arg(quoted(QString::fromUtf8(text)));
        return false;
    }
    return add("page-ranges", text, QStringLiteral("-P ") + quoted(QString::fromUtf8(text)), problem);
}

bool JobOptions::addOptions(const QByteArray& text, QString* problem)
{
    const QString given = QStringLiteral("-o ") + quoted(QString::fromUtf8(text));
    // A quote left open would make CUPS take the rest of the text as a value.
    char open = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash skips the next byte except inside single quotes; with "a='x" the quote stays
        // open and the text is refused before splitting.
        if (c == '\\' && open != '\'') {
            ++i;
        } else if (open) {
            if (c == open)
                open = 0;
        } else if (c == '"' || c == '\'') {
            open = c;
        }
    }
    // An empty result also covers text of only blanks, or text starting with "=", where
    // splitOptions stops before any name.
    const QList<JobOption> parsed = open ? QList<JobOption>() : splitOptions(text);
    bool good = !parsed.isEmpty();
    if (!good)
        *problem = QStringLiteral("%1: CUPS cannot read this as options (NAME=VALUE)").arg(given);
    // Options are added in order and the loop stops at the first one refused; those added before
    // it stay in the list.
    for (qsizetype i = 0; good && i < parsed.size(); ++i)
        good = add(parsed[i].name, parsed[i].value, given, problem);
    return good;
}

QByteArray JobOptions::value(const QByteArray& name) const
{
    for (const JobOption& option : m_options) {
        if (option.name == name)
            return option.value;
    }
    return {};
}

bool JobOptions::has(const QByteArray& name) const
{
    for (const JobOption& option : m_options) {
        if (option.name == name)
            return true;
    }
    return false;
}

void JobOptions::remove(const QByteArray& name)
{
    m_options.removeIf([&](const JobOption& option) { return option.name == name; });
}

// As lp reads the text of -o (cupsParseOptions): NAME=VALUE or NAME alone
// ("true"; "noNAME" is NAME "false"), separated by blanks; a value may hold
// quoted parts, backslash escapes and {collections}, which keep their
// braces. A later option of the same name (in any case) gives its value to
// the earlier one.
QList<JobOption> splitOptions(const QByteArray& text)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v';
    };
    QList<JobOption> options;
    // Unlike add, a repeat here is found without regard to case and updated in place, keeping the
    // first spelling of the name.
    const auto put = [&](const QByteArray& name, const QByteArray& value) {
        // As cupsAddOption: an option already there keeps its place and
        // name, with the new value.
        for (JobOption& option : options) {
            if (option.name.compare(name, Qt::CaseInsensitive) == 0) {
                option.value = value;
                return;
            }
        }
        options.append({ name, value });
    };
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && isSpace(text[i]))
        ++i;
    while (i < size) {
        const qsizetype nameStart = i;
        while (i < size && !isSpace(text[i]) && text[i] != '=')
            ++i;
        // Happens only at an "=" with no name before it; what was read so far is returned.
        if (i == nameStart)
            break;
        const QByteArray name = text.mid(nameStart, i - nameStart);
        // Blanks may stand between a name and "=": with "a = b" the value of a is empty, since a
        // value stops at the first blank, and b then comes as the flag b=true.
        while (i < size && isSpace(text[i]))
            ++i;
        if (i >= size || text[i] != '=') {
            // "nocollate" gives collate=false; "no" alone gives an empty name, which add then
            // refuses.
            if (name.left(2).compare("no", Qt::CaseInsensitive) == 0)
                put(name.mid(2), "false");
            else
                put(name, "true");
            continue;
        }
        ++i;
        QByteArray value;
        // A value is a run of pieces up to a blank, each bare, quoted or braced, joined as read;
        // title="a b"x gives the value a bx.
        while (i < size && !isSpace(text[i])) {
            const char c = text[i];
            // Reached only at the start of a piece, as after a closing quote or brace; inside a
            // bare piece a comma is read with the rest.
            if (c == ',') {
                value += c;
                ++i;
            } else if (c == '\'' || c == '"') {
                // The quotes are dropped and a backslash keeps the byte after it; an unclosed
                // quote takes the rest of the text.
                ++i;
                while (i < size && text[i] != c) {
                    if (text[i] == '\\' && i + 1 < size)
                        ++i;
                    value += text[i++];
                }
                if (i < size)
                    ++i;
            } else if (c == '{') {
                // Braces stay in the value and nest, so "{a={b}} c" gives "{a={b}}" and then the
                // flag c; a backslash is dropped and the byte after it kept without being counted
                // as a brace.
                int depth = 0;
                while (i < size) {
                    const char d = text[i];
                    if (d == '\\' && i + 1 < size) {
                        value += text[++i];
                        ++i;
                        continue;
                    }
                    value += d;
                    ++i;
                    if (d == '{') {
                        ++depth;
                    } else if (d == '}' && --depth == 0) {
                        break;
                    }
                }
            } else {
                // Quotes inside a bare piece are kept as plain bytes up to the next blank.
                while (i < size && !isSpace(text[i])) {
                    if (text[i] == '\\' && i + 1 < size)
                        ++i;
                    value += text[i++];
                }
            }
        }
        while (i < size && isSpace(text[i]))
            ++i;
        put(name, value);
    }
    return options;
}
