// SPDX-License-Identifier: MIT
#pragma once

// What a print run tells the user at its end: that the jobs were sent (when
// at least one was) and,
// when some files were not, which ones and why; and when the previous default
// printer could not be put back, that too.

#include <QList>
#include <QString>

class RunSummary {
public:
    // The longest list of files shown; the rest are counted.
    static constexpr int ShownFiles = 20;

    void clear();
    void notSent(const QString& path, const QString& reason);
    void restoreFailed(const QString& reason) { m_restoreFailure = reason; }

    int notSentCount() const { return static_cast<int>(m_notSent.size()); }
    // The closing message of a run over files passes: "Done.", that the
    // jobs were sent unless no file was, and the failures.
    QString message(int files) const;
    // The closing message of a run the user stopped after submitted of its
    // files had reached the spooler.
    QString stoppedMessage(int submitted, int files) const;

private:
    QString failures(int files) const;

    struct NotSent {
        QString path;
        QString reason;
    };
    QList<NotSent> m_notSent;
    QString m_restoreFailure;
};
