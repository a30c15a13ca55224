// SPDX-License-Identifier: MIT
#pragma once

// The two-sided test page, printed from Print Settings as a run of its own:
// its two sheets' fronts, the question to turn the stack over, and their
// backs, on the printer and with the output face shown in the dialog, so
// that the person sees which face their printer needs before a long run.

#include "shared/PrintSettings.h"

#include <QObject>
#include <QString>
#include <memory>

class Dialogs;
class PrintRun;
class PrivateFolder;
class QComboBox;

class TwoSidedTestRun final : public QObject {
    Q_OBJECT

public:
    TwoSidedTestRun(PrintRun& run, const QComboBox& pauseChoice, Dialogs& dialogs, QObject* parent = nullptr);
    ~TwoSidedTestRun() override;

    // Prints the test page on printer with the settings the dialog shows.
    void print(const QString& printer, const PrintSettings& shown);

private:
    PrintRun& m_run;
    const QComboBox& m_pauseChoice;
    Dialogs& m_dialogs;
    // The test page's text file, kept while its run goes on.
    std::unique_ptr<PrivateFolder> m_folder;
};
