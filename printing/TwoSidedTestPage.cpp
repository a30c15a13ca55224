// SPDX-License-Identifier: MIT
#include "printing/TwoSidedTestPage.h"

#include <QStringList>

namespace {

// Blank lines above the word: about a third of the smallest page the text
// printer lays out at 10 points (A5 landscape holds some 28 rows), so that no
// page of the test runs over into a second one.
constexpr int LinesAbove = 8;
// The page's width in columns where the word is centred; A5 portrait holds
// some 55.
constexpr int Columns = 50;

QString centred(const QString& line)
{
    const qsizetype indent = qMax<qsizetype>(0, (Columns - line.size()) / 2);
    return QString(indent, QLatin1Char(' ')) + line;
}

// The word in a frame of asterisks, three lines high and wide.
QStringList framed(const QString& word)
{
    const QString edge(word.size() + 8, QLatin1Char('*'));
    const QString blank = QStringLiteral("*") + QString(word.size() + 6, QLatin1Char(' ')) + QStringLiteral("*");
    return { centred(edge), centred(blank), centred(QStringLiteral("*   ") + word + QStringLiteral("   *")),
        centred(blank), centred(edge) };
}

} // namespace

QByteArray TwoSidedTestPage::text()
{
    const QStringList words { tr("front %1").arg(1), tr("back %1").arg(1), tr("front %1").arg(2),
        tr("back %1").arg(2) };
    QStringList pages;
    for (const QString& word : words) {
        QStringList lines(LinesAbove);
        lines << framed(word);
        if (pages.isEmpty()) {
            // The other words are named in capitals, so that each page
            // holds its own word alone as written.
            lines << QString() << QString()
                  << tr("Turn this sheet over: its back must say BACK 1. If it does not, choose the other face "
                        "for the output tray in Print Settings.");
        }
        pages << lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return pages.join(QLatin1Char('\f')).toUtf8();
}

PrintSettings TwoSidedTestPage::settingsFor(const PrintSettings& shown)
{
    PrintSettings settings;
    for (const PrintSetting kept :
        { PrintSetting::Sides, PrintSetting::OutputFace, PrintSetting::Paper, PrintSetting::Orientation })
        settings.set(kept, shown.value(kept));
    return settings;
}
