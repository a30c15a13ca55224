// SPDX-License-Identifier: MIT
#include "printing/TwoSidedPlan.h"

#include <algorithm>

QList<JournalStep> twoSidedByHand(const PrintSettings& run, int count, const QHash<int, FileSettings>& own)
{
    // The run is by hand if the run itself, or any file's own settings laid over the run, ask for
    // manual two-sided printing. Otherwise the result is empty.
    const bool byHand = run.isManualTwoSided()
        || std::any_of(
            own.cbegin(), own.cend(), [&run](const FileSettings& file) { return file.over(run).isManualTwoSided(); });
    if (!byHand)
        return {};
    const bool faceUp = run.value(PrintSetting::OutputFace) == QLatin1String("up");
    const QStringList runArguments = run.arguments();
    QList<JournalStep> fronts;
    QList<JournalStep> backs;
    fronts.reserve(count);
    backs.reserve(count);
    for (int file = 1; file <= count; ++file) {
        const auto mine = own.constFind(file);
        // Files are numbered from 1 to match own's keys; a file without an entry takes the run's
        // arguments unchanged.
        QStringList arguments = mine == own.cend() ? runArguments : mine->arguments(run);
        const PrintSettings settings = mine == own.cend() ? run : mine->over(run);
        if (settings.value(PrintSetting::Sides) == QLatin1String("one-sided"))
            arguments << QStringLiteral("--blank-backs");
        fronts.append({ file, JournalStep::Side::Fronts, arguments + QStringList { QStringLiteral("--fronts") } });
        QStringList back = arguments + QStringList { QStringLiteral("--backs") };
        if (faceUp)
            back << QStringLiteral("--reverse");
        backs.append({ file, JournalStep::Side::Backs, back });
    }
    // Face up reverses both each file's backs (through --reverse) and the order of the files.
    // Three files give fronts 1, 2, 3, then backs 3, 2, 1.
    if (faceUp)
        std::reverse(backs.begin(), backs.end());
    // Each file appears exactly twice: all fronts first, then all backs.
    return fronts + backs;
}
