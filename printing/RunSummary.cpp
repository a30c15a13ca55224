// SPDX-License-Identifier: MIT
#include "printing/RunSummary.h"

#include <QCoreApplication>

void RunSummary::clear()
{
    m_notSent.clear();
    m_restoreFailure.clear();
}

void RunSummary::notSent(const QString& path, const QString& reason)
{
    // A line break inside a name would read as the start of another entry.
    QString shown = path;
    shown.replace(QLatin1Char('\r'), QChar(0x240D));
    shown.replace(QLatin1Char('\n'), QChar(0x240A));
    m_notSent.append({ shown, reason });
}

QString RunSummary::message(int files) const
{
    // The message box shows a bare CR as a line break, as in its first lines.
    // When no file at all was sent, no job was: the message does not say so.
    QString text = QCoreApplication::translate("RunSummary", "Done.");
    if (m_notSent.size() < files)
        text += QStringLiteral("\r\r") + QCoreApplication::translate("RunSummary", "Print job(s) sent to the printer.");
    return text + failures(files);
}

QString RunSummary::stoppedMessage(int submitted, int files) const
{
    return QCoreApplication::translate("RunSummary", "Stopped after %1 of %2 file(s).").arg(submitted).arg(files)
        + failures(files);
}

QString RunSummary::failures(int files) const
{
    QString text;
    if (!m_notSent.isEmpty()) {
        text += QStringLiteral("\r\r")
            + QCoreApplication::translate(
                "RunSummary", "%n of %1 file(s) could not be sent to the printer:", nullptr, int(m_notSent.size()))
                  .arg(files);
        for (qsizetype i = 0; i < m_notSent.size() && i < ShownFiles; ++i)
            text += QStringLiteral("\r%1: %2").arg(m_notSent[i].path, m_notSent[i].reason);
        if (m_notSent.size() > ShownFiles) {
            const int more = static_cast<int>(m_notSent.size()) - ShownFiles;
            text += QLatin1Char('\r') + QCoreApplication::translate("RunSummary", "and %n more", nullptr, more);
        }
    }
    if (!m_restoreFailure.isEmpty())
        text += QStringLiteral("\r\r")
            + QCoreApplication::translate("RunSummary",
                "Your previous default printer could not be put back: %1\rQuillmark puts it back the next time it "
                "starts.")
                  .arg(m_restoreFailure);
    return text;
}
