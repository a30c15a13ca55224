#pragma once

// Form1, the program's one window: the file list, the command buttons, the
// printer and pause drop-downs and the progress bar. Form_Load is the whole
// start-up; closing the window ends the program. The commands themselves live
// with their subsystems (file list, folder intake, printing) and reach the
// window, its list and the platform through this class.

#include "app/Settings.h"
#include "platform/Platform.h"

#include <QCursor>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;

class AddAllFiles;
class AddFilesByDialog;
class CaptionProgressBar;
class DropIntake;
class FileList;
class FileListView;
class ListEditing;
class ListMouse;
class PrintRun;
class SampleFiles;

class Form1 final : public QWidget {
    Q_OBJECT

public:
    enum class PointerMode { Default, Busy, Hand };

    explicit Form1(const Platform& platform, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; runs once, before the window is shown.
    void Form_Load();

    const Platform& platform() const { return m_platform; }
    Dialogs& dialogs() const { return *m_platform.dialogs; }
    Settings& settings() { return m_settings; }
    FileList& fileList() const { return *m_fileList; }

    FileListView* listView1() const { return m_listView1; }
    CaptionProgressBar* progressBar1() const { return m_progressBar1; }
    QComboBox* combo1() const { return m_combo1; }
    QComboBox* combo2() const { return m_combo2; }
    QPushButton* pushButton(int number) const;

    PointerMode pointerMode() const { return m_pointerMode; }
    void setPointerMode(PointerMode mode);
    bool isBusy() const { return m_pointerMode == PointerMode::Busy; }
    bool hasHandPointer() const { return m_hasHandPointer; }
    // A print run in progress: the rows must stay where they are, whatever
    // pointer another command has left behind.
    void setPrinting(bool printing) { m_printing = printing; }
    // The list-editing commands and drag reordering do nothing while true.
    bool editsRefused() const { return isBusy() || m_printing; }

    // What closing the window does once the running commands have been told;
    // the program sets it to end the process at once.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }
    // Runs just before the program ends (close box, SIGTERM, SIGINT).
    void prepareToEnd();

    ListEditing& listEditing() const { return *m_listEditing; }
    ListMouse& listMouse() const { return *m_listMouse; }
    PrintRun& printRun() const { return *m_printRun; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void ApplySkin();
    void LoadHandPointer();
    void MaybeOpenHomePage();
    void RestorePendingPrinter();

    Platform m_platform;
    Settings m_settings;
    FileList* m_fileList = nullptr;

    FileListView* m_listView1 = nullptr;
    CaptionProgressBar* m_progressBar1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QComboBox* m_combo1 = nullptr;
    QComboBox* m_combo2 = nullptr;
    QPushButton* m_pushButtons[9] = {};

    PointerMode m_pointerMode = PointerMode::Default;
    QCursor m_handPointer;
    bool m_hasHandPointer = false;
    bool m_placed = false;
    bool m_printing = false;
    std::function<void()> m_endProgram;

    std::unique_ptr<AddFilesByDialog> m_addFilesByDialog;
    std::unique_ptr<ListEditing> m_listEditing;
    std::unique_ptr<ListMouse> m_listMouse;
    std::unique_ptr<SampleFiles> m_sampleFiles;
    std::unique_ptr<AddAllFiles> m_addAllFiles;
    std::unique_ptr<DropIntake> m_dropIntake;
    std::unique_ptr<PrintRun> m_printRun;
};
