#include "printing/PrintRun.h"

#include "base/CaptionProgressBar.h"
#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "printing/PrinterSelection.h"
#include "printing/TextPrinterDriver.h"

#include <QComboBox>
#include <QCoreApplication>

#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400;

// The pause entry's first character, a digit from 0 to 9.
int PauseDigit(const QString& entry)
{
    const QChar first = entry.isEmpty() ? QChar() : entry.front();
    if (first < u'0' || first > u'9')
        throw Failure(Failure::TypeMismatch, QStringLiteral("Type mismatch"));
    return first.unicode() - u'0';
}

// The share of files started, i of n, as the bar's position.
int ProgressPosition(int i, int n)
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
}

void PrintRun::run()
{
    const Platform& platform = m_platform;
    FileList& list = m_list;
    CaptionProgressBar* bar = &m_progressBar;
    Guard guard(*platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton2_Click"));

    if (!guard.test(100, [&] { return list.Count() >= 1; })) {
        guard.step(138, [&] { MsgBox(*platform.dialogs, QStringLiteral("No files added.")); });
        return;
    }

    guard.step(102, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    m_savedPrinter.clear();
    guard.step(104, [&] { m_savedPrinter = GetDefaultPrinter(platform); });
    m_printerSwitched = true;
    guard.step(106, [&] { SetDefaultPrinter(platform, m_printerChoice.currentText(), false); });

    int count = 0;
    guard.step(108, [&] { count = list.Count(); });
    for (int i = 1; i <= count; ++i) {
        QString path;
        guard.step(110, [&] {
            if (i > list.Count())
                throw Failure(Failure::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            path = list.PathAt(i);
        });
        guard.step(112, [&] { bar->setValue(ProgressPosition(i, list.Count())); });
        guard.step(114, [&] { bar->setCaption(QStringLiteral("Processing: ") + FileNamePart(path)); });
        guard.step(116, [&] { QCoreApplication::processEvents(); });
        guard.step(118, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
        guard.step(120, [&] { DoItByFile(platform, path); });
        guard.step(122, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
        guard.step(124, [&] { WaitSeconds(platform, PauseDigit(m_pauseChoice.currentText()) + 1); });
    }

    guard.step(128, [&] { SetDefaultPrinter(platform, m_savedPrinter, false); });
    m_printerSwitched = false;
    guard.step(130, [&] { m_pointer.setMode(WindowPointer::Mode::Default); });
    guard.step(132, [&] { bar->setValue(0); });
    guard.step(134, [&] { bar->setCaption(QStringLiteral("Progress Bar")); });
    guard.step(136, [&] {
        MsgBox(*platform.dialogs, QStringLiteral("Done.\r\rPrint job(s) sent to the printer."));
    });
}

void PrintRun::prepareToEnd()
{
    // Left switched, the chosen printer would take every later print of every
    // program; nothing else of the run needs to be undone.
    if (m_printerSwitched) {
        m_printerSwitched = false;
        SetDefaultPrinter(m_platform, m_savedPrinter, false);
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
