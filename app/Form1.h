// SPDX-License-Identifier: MIT
#pragma once

// Form1, the program's one window: the file list, the command buttons, the
// printer and pause drop-downs and the progress bar. Form_Load is the whole
// start-up; closing the window ends the program. The commands themselves live
// with their subsystems (file list, folder intake, printing); the constructor
// hands each one the objects it uses (the list, a control, the settings, the
// pointer, the platform services) and connects it to its controls.

#include "base/Settings.h"
#include "base/WindowPointer.h"
#include "platform/Platform.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;

class AddAllFiles;
class AddFilesByDialog;
class CaptionProgressBar;
class DocumentFacts;
class DropIntake;
class FileList;
class FileListView;
class FilePreview;
class JobWatch;
class ListEditing;
class ListMouse;
class PauseOption;
class PrintRun;
class PrintSettingsChoice;
class TwoSidedTestRun;
class PrinterSelection;
class RunOnDesktop;
class StartPrinting;
class RunResume;
class SampleFiles;

class Form1 final : public QWidget {
    Q_OBJECT

public:
    using PointerMode = WindowPointer::Mode;

    explicit Form1(const Platform& platform, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; runs once, before the window is shown.
    void Form_Load();

    FileList& fileList() const { return *m_fileList; }

    FileListView* listView() const { return m_listView; }
    CaptionProgressBar* progressBar() const { return m_progressBar; }
    QComboBox* printerChoice() const { return m_printerChoice; }
    QComboBox* pauseChoice() const { return m_pauseChoice; }
    QPushButton* pushButton(int number) const;

    WindowPointer& pointer() { return m_pointer; }
    PointerMode pointerMode() const { return m_pointer.mode(); }
    void setPointerMode(PointerMode mode) { m_pointer.setMode(mode); }
    bool isBusy() const { return m_pointer.isBusy(); }
    bool hasHandPointer() const { return m_pointer.hasHandPointer(); }

    // What closing the window does once the running commands have been told;
    // the program sets it to end the process at once.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }
    // Runs just before the program ends (close box, SIGTERM, SIGINT).
    void prepareToEnd();

    ListMouse& listMouse() const { return *m_listMouse; }
    // What the list's rows are (a PDF, an image, ...); none without a way
    // to read files' first bytes.
    DocumentFacts* documentFacts() const { return m_documentFacts.get(); }
    // The print run, for what follows it (its signals) and for tests.
    PrintRun& printRun() const { return *m_printRun; }
    // Follows the jobs of the runs; none without a print server to ask.
    JobWatch* jobWatch() const { return m_jobWatch.get(); }
    // Offers the files of a run left behind; none without a journal.
    RunResume* runResume() const { return m_runResume.get(); }
    // The Print Settings dialog and the settings a run prints with.
    PrintSettingsChoice& printSettings() const { return *m_printSettings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ApplySkin();
    void loadHandPointer();
    void MaybeOpenHomePage();
    void restorePendingPrinter();

    Platform m_platform;
    Settings m_settings;
    FileList* m_fileList = nullptr;

    FileListView* m_listView = nullptr;
    CaptionProgressBar* m_progressBar = nullptr;
    QGroupBox* m_printerFrame = nullptr;
    QGroupBox* m_pauseFrame = nullptr;
    QComboBox* m_printerChoice = nullptr;
    QComboBox* m_pauseChoice = nullptr;
    QPushButton* m_pushButtons[9] = {};

    WindowPointer m_pointer;
    bool m_placed = false;
    std::function<void()> m_endProgram;

    std::unique_ptr<DocumentFacts> m_documentFacts;
    std::unique_ptr<AddFilesByDialog> m_addFilesByDialog;
    std::unique_ptr<ListEditing> m_listEditing;
    std::unique_ptr<ListMouse> m_listMouse;
    std::unique_ptr<SampleFiles> m_sampleFiles;
    std::unique_ptr<AddAllFiles> m_addAllFiles;
    std::unique_ptr<DropIntake> m_dropIntake;
    std::unique_ptr<PauseOption> m_pauseOption;
    std::unique_ptr<PrinterSelection> m_printerSelection;
    std::unique_ptr<PrintRun> m_printRun;
    std::unique_ptr<PrintSettingsChoice> m_printSettings;
    std::unique_ptr<StartPrinting> m_startPrinting;
    std::unique_ptr<TwoSidedTestRun> m_twoSidedTestRun;
    std::unique_ptr<RunOnDesktop> m_runOnDesktop;
    std::unique_ptr<FilePreview> m_filePreview;
    std::unique_ptr<JobWatch> m_jobWatch;
    std::unique_ptr<RunResume> m_runResume;
};
