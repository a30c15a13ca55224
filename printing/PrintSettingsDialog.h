// SPDX-License-Identifier: MIT
#pragma once

// The Print Settings dialog: copies, two-sided, pages per sheet,
// orientation, paper, font size, header and footer, line numbers and long
// lines, for the printer chosen in it. Two-sided "Manually" is offered for
// every printer, also one that prints one side only: the run prints the
// fronts, has the stack turned over and prints the backs in the order the
// output tray's face needs; a test page shows which face is right. The choices offered come from the
// settings' one table (shared/PrintSettings) and, for sides and paper, from
// what the print server says the printer can do; a setting the printer
// cannot do falls back to its default and the dialog says so. A line shows
// what the list would print with the settings shown, counted in the
// background (PageCount) and counted again when the list or a setting
// changes. The header and line numbers are for text files only: a note
// beside them says so (PDF, PostScript and pictures print as they are).

#include "printing/PageCount.h"
#include "shared/PrintSettings.h"

#include <QDialog>
#include <optional>

class FileList;
class Printers;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
struct PrinterCapabilities;

class PrintSettingsDialog final : public QDialog {
    Q_OBJECT

public:
    // printerNames: the printers offered, printer the one shown first.
    // notes: what the dialog says from the start (values replaced on
    // reading, settings a printer chosen in Combo1 could not print).
    PrintSettingsDialog(const PrintSettings& settings, const QStringList& printerNames, const QString& printer,
        const QStringList& notes, FileList& list, Printers& printers, Processes& processes,
        const QString& programFolder, QWidget* parent = nullptr);
    ~PrintSettingsDialog() override;

    // The settings as the controls show them.
    PrintSettings settings() const;
    QString printer() const;
    // What the dialog says of values replaced or not supported.
    QStringList notes() const { return m_notes; }
    // The count line's text.
    QString countText() const;
    PageCount& pageCount() { return m_count; }

    // The words shown for a sides value ("Off", "Long edge", "Short edge",
    // "Manually (turn the stack over)").
    static QString sidesLabel(const QString& sides);

    // The note for a stored value that was not valid.
    static QString replacedNote(const QString& key);
    // The notes for a setting the printer cannot print, put back to its
    // default.
    static QString sidesNote(const QString& printer, const QString& sides);
    static QString paperNote(const QString& printer, const QString& paper);

Q_SIGNALS:
    // "Print a Two-Sided Test Page": the printer and the settings shown,
    // not yet kept.
    void testPageAsked(const QString& printer, const PrintSettings& settings);

private:
    void build();
    // The output face and the test page count only for two-sided by hand.
    void showManualRow();
    void showSettings(const PrintSettings& settings);
    void askPrinter();
    void applyCapabilities(const QString& printer, const std::optional<PrinterCapabilities>& capabilities);
    void fillSides(const QStringList& sides, const QString& chosen);
    void fillPaper(
        const QStringList& media, const QStringList& labels, const QString& defaultMedia, const QString& chosen);
    void addNote(const QString& note);
    void scheduleCount();
    void startCount();
    void showCount(const PageCount::Totals& totals);
    // Paths for the count line: the first few, then how many more.
    static QString namedFiles(const QStringList& paths);

    FileList& m_list;
    Printers& m_printers;
    PageCount m_count;
    QStringList m_notes;
    bool m_countScheduled = false;

    QComboBox* m_printer = nullptr;
    QSpinBox* m_copies = nullptr;
    QComboBox* m_sides = nullptr;
    QComboBox* m_outputFace = nullptr;
    QPushButton* m_testPage = nullptr;
    QComboBox* m_pagesPerSheet = nullptr;
    QComboBox* m_orientation = nullptr;
    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QComboBox* m_header = nullptr;
    QCheckBox* m_lineNumbers = nullptr;
    QLabel* m_textOnlyNote = nullptr;
    QComboBox* m_longLines = nullptr;
    QLabel* m_countLine = nullptr;
    QLabel* m_noteLine = nullptr;
};
