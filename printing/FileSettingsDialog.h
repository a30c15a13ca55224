// SPDX-License-Identifier: MIT
#pragma once

// "Settings for This File": a file's own copies, pages and two-sided
// printing (by the printer, or by hand with the run's turned stack), each "as for the run" unless the user sets it. A
// page list that is not one is said in the dialog, and OK takes nothing until it is mended. "As for the Run" sets every
// choice back to the run's, so that OK then clears the file's own settings.

#include "shared/PrintSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class FileSettingsDialog final : public QDialog {
    Q_OBJECT

public:
    // path: the file, named in the dialog; settings: its settings now.
    FileSettingsDialog(const QString& path, const FileSettings& settings, QWidget* parent = nullptr);

    // The choices shown, once OK took them.
    FileSettings settings() const { return m_settings; }

    void accept() override;

private:
    // Every choice back to the run's.
    void asForTheRun();
    // The choices as settings; nullopt, with the reason shown, when the page
    // list is not one.
    std::optional<FileSettings> chosen();

    QSpinBox* m_copies = nullptr;
    QLineEdit* m_pages = nullptr;
    QComboBox* m_sides = nullptr;
    QLabel* m_problem = nullptr;
    FileSettings m_settings;
};
