// SPDX-License-Identifier: MIT
// The start-up sequence of Form1. Each step carries the line number that an
// error report shows; a failing step is reported and start-up goes on, so the
// window is always shown.

#include "app/Form1.h"
#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Vendor.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "intake/SampleFiles.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/PrinterOptions.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "printing/PauseOption.h"
#include "printing/PrinterSelection.h"
#include "printing/RunResume.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QTimer>

void Form1::Form_Load()
{
    Guard guard(*m_platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.Form_Load"));

    guard.step(100, [&] { ApplySkin(); });

    if (guard.test(
            102, [&] { return m_platform.files->fileExists(m_platform.dataFolder + QStringLiteral("/HAND-M.CUR")); }))
        guard.step(104, [&] { loadHandPointer(); });

    guard.step(106, [&] { MaybeOpenHomePage(); });

    // The record is made while it is empty, and made anew when it names the
    // samples of another folder: the program has been installed or moved.
    if (guard.test(108, [&] { return sampleRecordNeedsMaking(m_settings, m_platform.dataFolder); }))
        guard.step(108, [&] { RecordSampleList(m_settings, *m_platform.files, m_platform.dataFolder); });

    guard.step(130, [&] {
        setWindowTitle(Vendor::ProductName);
        setWindowIcon(QIcon(QStringLiteral(":/quillmark.png")));
        SetApplicationTitle(Vendor::ProductName);
    });

    guard.step(132, [&] { m_fileList->addColumn(tr("Text File(s)")); });
    guard.step(134, [&] { m_listView->header()->resizeSection(0, 6500 / 15); });

    guard.step(136, [&] { addPauseEntries(m_pauseChoice); });
    guard.step(142, [&] { m_pauseOption->selectSavedPause(); });

    restorePendingPrinter();
    guard.step(144, [&] { m_printerSelection->FillPrinterList(); });

    // A run whose program died in the middle is offered again, once the
    // window is up: asking the print server may take seconds.
    if (m_runResume)
        QTimer::singleShot(0, m_runResume.get(), [resume = m_runResume.get()] { resume->offerResume(); });
}

void Form1::restorePendingPrinter()
{
    // A run that was cut short (the program killed, the power gone) left the
    // chosen printer as the default: the user's own options go back before
    // anything reads the default again.
    PrinterOptions* options = m_platform.printerOptions;
    if (!options || !options->pending())
        return;
    try {
        options->restore();
    } catch (const Failure& failure) {
        msgBox(*m_platform.dialogs,
            tr("Your previous default printer could not be put back: %1\rQuillmark tries "
               "again the next time it starts.")
                .arg(failure.description()));
    }
}

void Form1::ApplySkin()
{
    const QString skin = m_platform.dataFolder + QStringLiteral("/x/o.cjs");
    if (!m_platform.resources->isPlainFile(skin))
        return;
    // The window and its frames take the button-face colour first, so that a
    // skin that fails to load leaves them in that colour.
    for (QWidget* widget :
        { static_cast<QWidget*>(this), static_cast<QWidget*>(m_printerFrame), static_cast<QWidget*>(m_pauseFrame) }) {
        QPalette faced = widget->palette();
        faced.setColor(QPalette::Window, faced.color(QPalette::Button));
        faced.setColor(QPalette::WindowText, faced.color(QPalette::ButtonText));
        widget->setPalette(faced);
    }
    setStyleSheet(m_platform.resources->loadSkin(skin));
}

void Form1::loadHandPointer()
{
    m_pointer.setHandPointer(m_platform.resources->loadPointer(m_platform.dataFolder + QStringLiteral("/HAND-M.CUR")));
}

void Form1::MaybeOpenHomePage()
{
    Random& random = *m_platform.random;
    random.seedFromClock();
    const int draw = static_cast<int>(random.fraction() * 100) + 1;
    if (draw == 7)
        m_platform.desktop->openUrl(Vendor::HomePage);
}
