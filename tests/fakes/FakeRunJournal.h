// SPDX-License-Identifier: MIT
#pragma once

// The run journal as a log of what the run noted, with the runs left behind
// that a test sets up.

#include "platform/RunJournal.h"

#include <functional>

class FakeRunJournal final : public RunJournal {
public:
    QStringList steps; // "begin PRINTER N", "start P", "sent P JOB", "end", in order
    QList<JournalRun> left; // what leftBehind() gives, until forgotten
    QStringList forgotten; // journals forgotten, in order
    QStringList kept; // journals kept for the next run, in order
    QStringList files; // the files of the run begun last
    QList<JournalStep> runSteps; // the jobs of the run begun last, when it turns the stack over
    QMap<int, int> pages; // position -> the pages noted with its job
    int held = 0; // what stillHeld() says
    std::function<int()> heldNow; // or, when set, asked each time
    std::optional<JournalRun> current; // what readBack() gives

    bool beginFails = false; // begin() makes no journal
    bool begin(const QStringList& runFiles, const QString& printer, const QList<JournalStep>& jobs = {}) override
    {
        files = runFiles;
        runSteps = jobs;
        steps << QStringLiteral("begin %1 %2").arg(printer).arg(runFiles.size());
        return !beginFails;
    }
    QString place() const override { return QStringLiteral("/state/quillmark"); }
    void starting(int position) override { steps << QStringLiteral("start %1").arg(position); }
    int descriptor() const override { return -1; }
    std::optional<JournalRun> readBack() override { return current; }
    void keep(const JournalRun& run) override { kept << run.journal; }
    int stillHeld() override { return heldNow ? heldNow() : held; }
    void sent(int position, const QString& jobName, int jobPages = 0) override
    {
        if (jobPages > 0)
            pages.insert(position, jobPages);
        steps << QStringLiteral("sent %1 %2").arg(position).arg(jobName);
    }
    void end() override { steps << QStringLiteral("end"); }
    QList<JournalRun> leftBehind() override { return left; }
    void forget(const JournalRun& run) override
    {
        forgotten << run.journal;
        left.removeIf([&](const JournalRun& each) { return each.journal == run.journal; });
    }
};
