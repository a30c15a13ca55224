// SPDX-License-Identifier: MIT
#pragma once

// Follows every job a print run handed to the print server until it ends,
// with at most one question to the server a second for all runs together
// (fewer while many jobs are open or nothing changes) and none once every
// job has ended; it never holds the window up. Once a run has ended and each
// of its jobs has reached its end, runWatched() says which files did not
// print. A job that is stopped or held, or waits while nothing of the run
// moves, counts as not printed once it has stayed so for the stall limit. A
// job the server forgets (a server that keeps no history forgets printed and
// canceled jobs alike) counts as printed when it was last seen printing or
// never seen at all; when it was last seen waiting, its end is not known.

#include "platform/PrintJobs.h"

#include <QList>
#include <QObject>
#include <QString>

class Clock;

class JobWatch final : public QObject {
    Q_OBJECT

public:
    // The shortest time between two questions; with many jobs open, each
    // adds a little, up to the longest.
    static constexpr int AskIntervalMilliseconds = 1000;
    static constexpr int MillisecondsPerOpenJob = 40;
    static constexpr int LongestAskIntervalMilliseconds = 30000;
    static constexpr int StallLimitMilliseconds = 10 * 60 * 1000;
    // The longest list of files the message shows; the rest are counted.
    static constexpr int ShownFiles = 20;

    struct Unprinted {
        QString path;
        QString reason;
    };

    // The clock times the questions and how long a job has stayed stalled.
    JobWatch(PrintJobs& jobs, Clock& clock, QObject* parent = nullptr);

    // How long a job may stay stopped or held before it counts as not printed.
    void setStallLimit(int milliseconds) { m_stallLimit = milliseconds; }

    // A run begins; the jobs watched from now on are its own.
    void beginRun();
    // The file at path went to the server as job jobId.
    void watch(const QString& path, int jobId);
    // The run has ended (its closing message is behind): its files are
    // reported once all of its jobs have ended.
    void endRun();

    // True while a job is followed.
    bool watching() const;
    // The questions asked of the server so far.
    int requests() const { return m_requests; }

    // "K of N file(s) did not print:" and one "PATH: REASON" line each, then
    // the files whose end is not known, if any.
    static QString message(const QList<Unprinted>& unprinted, int watched, const QStringList& unknownEnd = {});
    // The job's state and the server's reasons in plain words; stalled when
    // it counts as not printed because it stayed stopped or held.
    static QString reasonFor(const JobStatus& job, bool stalled, int stallLimitMilliseconds);

Q_SIGNALS:
    // Every job of an ended run has ended: those of its watched files that
    // did not print, in their order, and those whose jobs the server forgot
    // while they waited, so that whether they printed is not known.
    void runWatched(const QList<JobWatch::Unprinted>& unprinted, int watched, const QStringList& unknownEnd);

private:
    struct Job {
        QString path;
        int id = 0;
        bool done = false;
        bool printed = false;
        // Forgotten by the server while it waited: it may have printed or not.
        bool endKnown = true;
        QString reason;
        // What the server last said of it; Unknown before its first answer.
        JobStatus::State lastSeen = JobStatus::State::Unknown;
        // Seconds since midnight when it was first seen stalled; < 0 when not.
        double stalledSince = -1;
    };
    struct Run {
        QList<Job> jobs;
        bool ended = false;
    };

    QList<int> openJobs() const;
    int askInterval() const;
    // Milliseconds from now until the next question may go out.
    qint64 untilNextAsk() const;
    void scheduleAsk();
    void ask();
    void take(const QList<int>& asked, const QList<JobStatus>& answer);
    void reportEndedRuns();
    // Milliseconds on the clock since start (seconds since midnight).
    qint64 millisecondsSince(double start) const;

    PrintJobs& m_jobs;
    Clock& m_clock;
    QList<Run> m_runs;
    bool m_scheduled = false;
    double m_lastAsk = -1; // when the last question went out, < 0 before the first
    bool m_asking = false;
    // Answers in a row in which no job changed: each doubles the time to the next.
    int m_quietAnswers = 0;
    int m_requests = 0;
    int m_stallLimit = StallLimitMilliseconds;
};
