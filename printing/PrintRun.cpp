// SPDX-License-Identifier: MIT
#include "printing/PrintRun.h"

#include "base/CaptionProgressBar.h"
#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/PrinterOptions.h"
#include "platform/Processes.h"
#include "printing/PrinterSelection.h"
#include "printing/TextPrinterDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400;

// The pause entry's first character, a digit from 0 to 9.
int pauseDigit(const QString& entry)
{
    const QChar first = entry.isEmpty() ? QChar() : entry.front();
    if (first < u'0' || first > u'9')
        throw Failure(Failure::TypeMismatch, QStringLiteral("Type mismatch"));
    return first.unicode() - u'0';
}

// The share of files started, i of n, as the bar's position.
int progressPosition(int i, int n)
{
    if (n == 0)
        throw Failure(Failure::DivisionByZero, QStringLiteral("Division by zero"));
    const int position = static_cast<int>(std::lround(double(i) / n * 100));
    if (position < 0 || position > 100)
        throw Failure(Failure::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    return position;
}

} // namespace

void PrintRun::PushButton2_Click()
{
    // A click while a run is in progress would interleave a second run with
    // it and put the default printer back in the middle: it does nothing.
    if (m_running)
        return;
    m_running = true;
    run();
    m_running = false;
    m_pointer.setPrinting(false);
    Q_EMIT finished();
}

void PrintRun::run()
{
    const Platform& platform = m_platform;
    FileList& list = m_list;
    CaptionProgressBar* bar = &m_progressBar;
    PrinterOptions* options = platform.printerOptions;
    Guard guard(*platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton2_Click"));

    if (!guard.test(100, [&] { return list.Count() >= 1; })) {
        guard.step(138, [&] { msgBox(*platform.dialogs, QStringLiteral("No files added.")); });
        return;
    }

    // From here to the end no row may move or go: the run reads them by
    // position, whatever pointer another command leaves behind.
    m_pointer.setPrinting(true);
    m_summary.clear();
    guard.step(102, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    m_savedPrinter.clear();
    m_runPrinter.clear();
    guard.step(104, [&] { m_savedPrinter = GetDefaultPrinter(platform); });
    guard.step(106, [&] {
        // The user's options as they are now are what the end of the run
        // puts back, also after the program was killed.
        m_optionsRecorded = false;
        if (options) {
            try {
                options->recordBeforeSwitch();
                m_optionsRecorded = true;
            } catch (const Failure&) {
                // Unreadable options: the saved name is put back instead.
            }
        }
        m_printerSwitched = true;
        // The text printer is told this name as well: the run prints here
        // even when the drop-down changes during the run or another run
        // switches the default under it.
        m_runPrinter = m_printerChoice.currentText();
        SetDefaultPrinter(platform, m_runPrinter, false);
        if (m_optionsRecorded)
            options->recordAfterSwitch();
    });

    int count = 0;
    guard.step(108, [&] { count = list.Count(); });
    QStringList paths;
    for (int i = 1; i <= count; ++i)
        paths << list.PathAt(i);
    Q_EMIT runStarted(paths, m_runPrinter);
    int submitted = 0;
    for (int i = 1; i <= count; ++i) {
        QString path;
        bool haveRow = false;
        guard.step(110, [&] {
            if (i > list.Count())
                throw Failure(Failure::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            path = list.PathAt(i);
            haveRow = true;
        });
        if (!haveRow) {
            // Reported once; nothing of this pass can be done without its file.
            m_summary.notSent(QStringLiteral("Row %1").arg(i), QStringLiteral("The row is no longer in the list."));
            continue;
        }
        guard.step(112, [&] { bar->setValue(progressPosition(i, list.Count())); });
        guard.step(114, [&] { bar->setCaption(QStringLiteral("Processing: ") + FileNamePart(path)); });
        guard.step(116, [&] { QCoreApplication::processEvents(); });
        guard.step(118, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
        PrintResult result;
        result.reason = QStringLiteral("It was not handed to quillmark-print.");
        Q_EMIT fileStarted(i, path);
        guard.step(120, [&] { result = DoItByFile(platform, path, &m_child, m_runPrinter); });
        if (!result.sent) {
            m_summary.notSent(path, result.reason);
        } else {
            ++submitted;
            Q_EMIT fileSubmitted(i, path,
                result.job ? QStringLiteral("%1-%2").arg(result.job->printer).arg(result.job->jobId) : QString(),
                result.job ? result.job->pages : 0);
        }
        guard.step(122, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
        guard.step(124, [&] { WaitSeconds(platform, pauseDigit(m_pauseChoice.currentText()) + 1); });
    }

    restorePrinter(128);
    guard.step(130, [&] { m_pointer.setMode(WindowPointer::Mode::Default); });
    guard.step(132, [&] { bar->setValue(0); });
    guard.step(134, [&] { bar->setCaption(QStringLiteral("Progress Bar")); });
    m_pointer.setPrinting(false);
    Q_EMIT runEnded(submitted, count, false);
    guard.step(136, [&] { msgBox(*platform.dialogs, m_summary.message(count)); });
}

void PrintRun::restorePrinter(int line)
{
    if (!m_printerSwitched)
        return;
    m_printerSwitched = false;
    PrinterOptions* options = m_platform.printerOptions;
    Guard guard(*m_platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton2_Click"));
    guard.step(line, [&] {
        if (!m_optionsRecorded || !options) {
            if (!SetDefaultPrinter(m_platform, m_savedPrinter, false) && !m_savedPrinter.isEmpty())
                m_summary.restoreFailed(QStringLiteral("%1 could not be made the default again.").arg(m_savedPrinter));
            return;
        }
        try {
            options->restore();
        } catch (const Failure& failure) {
            m_summary.restoreFailed(failure.description());
        }
    });
}

void PrintRun::prepareToEnd()
{
    if (!m_printerSwitched)
        return;
    // The text printer reads the default when it submits: it finishes
    // handing over its job before the default goes back.
    if (m_child.runningPid != 0)
        m_platform.processes->awaitEnd(m_child.runningPid, HandOverMilliseconds);
    m_printerSwitched = false;
    PrinterOptions* options = m_platform.printerOptions;
    try {
        if (m_optionsRecorded && options)
            options->restore();
        else
            SetDefaultPrinter(m_platform, m_savedPrinter, false);
    } catch (const Failure&) {
        // The pending-restore record stays; the next start carries it out.
    }
}

void WaitSeconds(const Platform& platform, int seconds)
{
    Clock& clock = *platform.clock;
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        const double now = clock.secondsSinceMidnight();
        const double elapsed = now >= start ? now - start : now + SecondsPerDay - start;
        if (elapsed >= seconds)
            return;
        // Window events run while the process sleeps in the event loop.
        const double remaining = (seconds - elapsed) * 1000;
        clock.processEventsFor(std::max(1, static_cast<int>(std::ceil(remaining))));
    }
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
