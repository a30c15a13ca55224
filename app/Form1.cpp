// SPDX-License-Identifier: MIT
#include "app/Form1.h"

#include "app/Accessibility.h"
#include "base/CaptionProgressBar.h"
#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "filelist/AddFilesByDialog.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "filelist/ListEditing.h"
#include "filelist/ListMouse.h"
#include "intake/AddAllFiles.h"
#include "intake/DropIntake.h"
#include "intake/SampleFiles.h"
#include "platform/RunJournal.h"
#include "printing/DocumentFacts.h"
#include "printing/FilePreview.h"
#include "printing/JobWatch.h"
#include "printing/PauseOption.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettingsChoice.h"
#include "printing/PrinterSelection.h"
#include "printing/RunOnDesktop.h"
#include "printing/RunResume.h"
#include "printing/StartPrinting.h"
#include "printing/TwoSidedTestRun.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

Form1::Form1(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_platform(platform)
    , m_settings(*platform.settings)
    , m_fileList(new FileList(this))
    , m_pointer(*this)
{
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    nameControlsForScreenReaders(*this);
    m_fileList->attachView(m_listView);

    // The one place that hands each command the objects it works with.
    Dialogs& dialogs = *m_platform.dialogs;
    FileList& list = *m_fileList;
    if (m_platform.fileHeads) {
        m_documentFacts
            = std::make_unique<DocumentFacts>(*m_platform.fileHeads, *m_platform.processes, m_platform.programFolder);
        list.setRowFacts(m_documentFacts.get());
    }
    m_addFilesByDialog = std::make_unique<AddFilesByDialog>(list, dialogs);
    m_listEditing = std::make_unique<ListEditing>(list, *m_listView, m_pointer, dialogs);
    m_listMouse
        = std::make_unique<ListMouse>(list, *m_listView, m_pointer, *m_platform.resources, m_platform.dataFolder);
    m_sampleFiles = std::make_unique<SampleFiles>(
        list, m_settings, *m_platform.files, dialogs, *m_platform.desktop, m_platform.dataFolder);
    m_addAllFiles = std::make_unique<AddAllFiles>(list, m_settings, m_pointer, dialogs, *m_platform.files);
    m_dropIntake = std::make_unique<DropIntake>(list, dialogs, *m_platform.files);
    m_pauseOption = std::make_unique<PauseOption>(*m_pauseChoice, m_settings, dialogs);
    m_printerSelection
        = std::make_unique<PrinterSelection>(*m_printerChoice, m_settings, *m_platform.printers, dialogs);
    m_printRun = std::make_unique<PrintRun>(m_pointer, *m_progressBar,
        PrintRun::Services { dialogs, *m_platform.printers, m_platform.printerOptions, *m_platform.processes,
            *m_platform.clock, m_platform.programFolder, m_platform.printJobs ? m_platform.runJournal : nullptr,
            m_platform.printJobs });
    m_printSettings = std::make_unique<PrintSettingsChoice>(list, *m_printerChoice, m_settings, *m_platform.printers,
        *m_platform.processes, dialogs, m_platform.programFolder);
    m_twoSidedTestRun = std::make_unique<TwoSidedTestRun>(*m_printRun, *m_pauseChoice, dialogs);
    m_startPrinting = std::make_unique<StartPrinting>(list, *m_printerChoice, *m_pauseChoice, *m_printRun, dialogs,
        [settings = m_printSettings.get()] { return settings->runSettings(); });
    if (m_platform.desktopSession)
        m_runOnDesktop = std::make_unique<RunOnDesktop>(
            *m_printRun, *m_platform.desktopSession, [this] { return isActiveWindow(); });
    m_filePreview = std::make_unique<FilePreview>(list, *m_listView, *m_printerChoice, m_pointer, *m_platform.processes,
        dialogs, *m_platform.desktop, *m_platform.files, m_platform.programFolder,
        [settings = m_printSettings.get()] { return settings->runSettings(); });
    if (m_platform.printJobs) {
        m_jobWatch = std::make_unique<JobWatch>(*m_platform.printJobs, *m_platform.clock);
        if (m_platform.runJournal)
            m_runResume = std::make_unique<RunResume>(
                list, *m_printerChoice, dialogs, *m_platform.runJournal, *m_platform.printJobs, *m_platform.clock);
    }
    connectHandlers();
}

void Form1::showEvent(QShowEvent* event)
{
    // The window opens centred on its screen, frame included.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

Form1::~Form1() = default;

QPushButton* Form1::pushButton(int number) const
{
    return number >= 1 && number <= 8 ? m_pushButtons[number] : nullptr;
}

void Form1::connectHandlers()
{
    connect(m_pushButtons[1], &QPushButton::clicked, this, [this] { m_addFilesByDialog->PushButton1_Click(); });
    connect(m_pushButtons[2], &QPushButton::clicked, this, [this] { m_startPrinting->PushButton2_Click(); });
    connect(m_pushButtons[3], &QPushButton::clicked, this, [this] { m_listEditing->PushButton3_Click(); });
    connect(m_pushButtons[4], &QPushButton::clicked, this, [this] { m_addAllFiles->PushButton4_Click(); });
    connect(m_pushButtons[5], &QPushButton::clicked, this, [this] { m_listEditing->PushButton5_Click(); });
    connect(m_pushButtons[6], &QPushButton::clicked, this, [this] { m_listEditing->PushButton6_Click(); });
    connect(m_pushButtons[7], &QPushButton::clicked, this, [this] { m_sampleFiles->PushButton7_Click(); });
    connect(m_pushButtons[8], &QPushButton::clicked, this, [this] { m_pauseOption->PushButton8_Click(); });

    connect(m_listView, &FileListView::keyDown, this,
        [this](int key, Qt::KeyboardModifiers modifiers) { m_listEditing->ListView1_KeyDown(key, modifiers); });
    connect(m_listView, &FileListView::doubleClicked, this, [this] { m_listEditing->ListView1_DblClick(); });
    connect(m_listView, &FileListView::mouseDown, this,
        [this](Qt::MouseButton button) { m_listMouse->ListView1_MouseDown(button); });
    connect(m_listView, &FileListView::itemClicked, this,
        [this](int position) { m_listMouse->ListView1_ItemClick(position); });
    connect(m_listView, &FileListView::mouseMoved, this,
        [this](Qt::MouseButtons buttons, const QPoint& point) { m_listMouse->ListView1_MouseMove(buttons, point); });
    connect(m_listView, &FileListView::mouseUp, this,
        [this](Qt::MouseButton button) { m_listMouse->ListView1_MouseUp(button); });
    m_listView->acceptsDrag = [this](const QMimeData* data) {
        return m_listMouse->ListView1_OLEDragOver(data);
    };
    connect(m_listView, &FileListView::dropped, this,
        [this](const QMimeData* data) { m_dropIntake->ListView1_OLEDragDrop(data); });
    connect(m_listView, &FileListView::contextMenuAsked, this,
        [this](bool byKeyboard, const QPoint& point, const QPoint& globalPoint) {
            m_filePreview->ListView1_ContextMenu(byKeyboard, point, globalPoint);
        });

    // The Print Settings dialog: from the list's menu, a right click on the
    // printer's frame or drop-down, and Ctrl+P anywhere in the window.
    m_filePreview->setPrintSettings([this] { m_printSettings->open(); });
    // The test page of Print Settings prints as a run of its own.
    connect(m_printSettings.get(), &PrintSettingsChoice::testPageAsked, this,
        [this](const QString& printer, const PrintSettings& settings) { m_twoSidedTestRun->print(printer, settings); });
    for (QWidget* printerPart : { static_cast<QWidget*>(m_printerFrame), static_cast<QWidget*>(m_printerChoice) }) {
        printerPart->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(printerPart, &QWidget::customContextMenuRequested, this, [this] { m_printSettings->open(); });
    }
    auto* printSettingsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    printSettingsKey->setObjectName(QStringLiteral("PrintSettingsShortcut"));
    printSettingsKey->setContext(Qt::WindowShortcut);
    connect(printSettingsKey, &QShortcut::activated, this, [this] { m_printSettings->open(); });

    // Escape anywhere in the window: during a run, the question to stop it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_startPrinting->Form1_Escape(); });

    // Raised by the user's picks and by the selections start-up makes.
    connect(m_printerChoice, &QComboBox::currentIndexChanged, this, [this] {
        m_printerSelection->Combo1_Click();
        m_printSettings->Combo1_Changed();
    });
    connect(m_pauseChoice, &QComboBox::currentIndexChanged, this, [this] { m_pauseOption->Combo2_Click(); });

    // While the start waits for the text printer of a run that died, the bar
    // says so.
    if (m_runResume)
        connect(m_runResume.get(), &RunResume::waiting, this, [this](const QString& caption) {
            if (m_printRun->running())
                return;
            m_progressBar->setCaption(caption.isEmpty() ? PrintRun::tr("Progress Bar") : caption);
            m_progressBar->setAccessibleDescription(caption);
        });
    // A run that turns the stack over is taken up as a run of its own, with
    // the pause chosen now.
    if (m_runResume)
        connect(m_runResume.get(), &RunResume::resumeAsked, this, [this](PrintRequest request) {
            if (m_printRun->running())
                return;
            request.pauseEntry = m_pauseChoice->currentText();
            m_printRun->start(request);
        });
    // The watch of its jobs follows the run (the run keeps its journal itself).
    if (JobWatch* watch = m_jobWatch.get()) {
        connect(m_printRun.get(), &PrintRun::runStarted, watch, &JobWatch::beginRun);
        connect(m_printRun.get(), &PrintRun::fileSubmitted, watch,
            [this, watch](int index, const QString&, const QString& jobId, int) {
                // A run that turns the stack over names the side too.
                watch->watch(m_printRun->jobName(index), jobNumberIn(jobId));
            });
        // Reported after the closing message, never over it.
        connect(m_printRun.get(), &PrintRun::finished, watch, &JobWatch::endRun);
    }
    // Every job of a run has ended: the files that did not print, and those
    // whose end the server did not keep, are named in one box; when all
    // printed, the desktop is told if the user is looking elsewhere.
    if (m_jobWatch)
        connect(m_jobWatch.get(), &JobWatch::runWatched, this,
            [this](const QList<JobWatch::Unprinted>& unprinted, int watched, const QStringList& unknownEnd) {
                if (!unprinted.isEmpty() || !unknownEnd.isEmpty())
                    msgBox(*m_platform.dialogs, JobWatch::message(unprinted, watched, unknownEnd));
                else if (m_runOnDesktop)
                    m_runOnDesktop->everyJobPrinted(watched);
            });
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // The window-wide pointer rule: buttons show the hand, the background and
    // the frames the default pointer; a busy pointer stays.
    if (event->type() == QEvent::MouseMove && !isBusy()) {
        if (qobject_cast<QPushButton*>(watched))
            setPointerMode(PointerMode::Hand);
        else if (watched == this || watched == m_printerFrame || watched == m_pauseFrame)
            setPointerMode(PointerMode::Default);
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::prepareToEnd()
{
    // A run cut short keeps its journal: the next start offers what it did
    // not print, as after a crash.
    m_printRun->prepareToEnd();
    m_filePreview->removeFolder();
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    prepareToEnd();
    if (m_endProgram)
        m_endProgram();
}
