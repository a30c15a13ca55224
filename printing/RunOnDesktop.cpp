// SPDX-License-Identifier: MIT
#include "printing/RunOnDesktop.h"

#include "platform/DesktopSession.h"
#include "printing/PrintRun.h"

// Mirrors a PrintRun on the desktop through its signals. runStarted resets the counts and shows
// progress at 0. fileStarted moves progress to the file's index over the file count. fileSubmitted
// adds each file's reported pages, and runEnded closes the progress and, unless the window is
// active, notifies how the run ended. everyJobPrinted is called separately, later, under the same
// window check.
RunOnDesktop::RunOnDesktop(PrintRun& run, DesktopSession& desktop, std::function<bool()> windowActive, QObject* parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_windowActive(std::move(windowActive))
{
    connect(&run, &PrintRun::runStarted, this, [this](const QStringList& paths) {
        m_files = static_cast<int>(paths.size());
        m_pages = 0;
        m_desktop.showProgress(0, true);
    });
    connect(&run, &PrintRun::fileStarted, this, [this](int index) {
        // Guards the division: with no files no progress is shown; index 2 of 4 files shows 0.5.
        if (m_files > 0)
            m_desktop.showProgress(double(index) / m_files, true);
    });
    // The pages of the run, as each text printer's result line gave them.
    connect(&run, &PrintRun::fileSubmitted, this,
        [this](int, const QString&, const QString&, int pages) { m_pages += qMax(0, pages); });
    connect(&run, &PrintRun::runEnded, this, [this](int submitted, int files, bool stopped) {
        m_desktop.showProgress(1, false);
        // An empty windowActive counts as an inactive window, so the notification is sent.
        if (m_windowActive && m_windowActive())
            return;
        QString body;
        // A stop is reported first; otherwise, for example, 3 submitted of 5 reads "2 of 5 file(s)
        // could not be sent".
        if (stopped)
            body = tr("Stopped after %1 of %2 file(s).").arg(submitted).arg(files);
        else if (submitted < files)
            body = tr("%1 of %2 file(s) could not be sent to the printer.").arg(files - submitted).arg(files);
        else
            body = tr("Print job(s) sent to the printer.");
        // The pages, when the text printers said them.
        if (submitted > 0 && m_pages > 0)
            body += QLatin1Char(' ') + tr("%1 page(s) printed.").arg(m_pages);
        m_desktop.notify(tr("Printing has ended"), body);
    });
}

void RunOnDesktop::everyJobPrinted(int files)
{
    if (files <= 0 || (m_windowActive && m_windowActive()))
        return;
    m_desktop.notify(tr("Printing is complete"), tr("%1 of %2 file(s) printed.").arg(files).arg(files));
}
