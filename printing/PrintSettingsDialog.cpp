// SPDX-License-Identifier: MIT
#include "printing/PrintSettingsDialog.h"

#include "filelist/FileList.h"
#include "platform/Printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One-sided, together with Manual, is offered for every printer, whatever the printer answers.
const QString OneSided = QStringLiteral("one-sided");
// The same value the settings store for two-sided by hand, so the two compare equal.
const QString Manual = QString::fromLatin1(PrintSettings::ManualTwoSided);

// At most this many files are named as not counted (or of pages not
// known); the rest by number.
constexpr int NamedUncounted = 5;

// Gives a control its object name and hands the same pointer back, so each control is made, named
// and kept in one expression.
template <class Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Chooses by item data, not by shown text. A value the box does not hold selects the first item,
// so a stored header the box lacks shows "File name and page number".
void choose(QComboBox* box, const QString& value)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// The current item's data is the value the settings keep. For the paper box the default item's
// data is empty, so the printer's default reads as an empty Paper.
QString chosen(const QComboBox* box)
{
    return box->currentData().toString();
}

} // namespace

// build already connects every control to scheduleCount, so filling them in showSettings schedules
// counts. The zero timer folds these into one count, which runs once the event loop turns.
PrintSettingsDialog::PrintSettingsDialog(const PrintSettings& settings, const QStringList& printerNames,
    const QString& printer, const QStringList& notes, FileList& list, Printers& printers, Processes& processes,
    const QString& programFolder, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_printers(printers)
    , m_count(processes, programFolder)
{
    setObjectName(QStringLiteral("PrintSettingsDialog"));
    setWindowTitle(tr("Print Settings"));
    build();
    // The printer box is filled before its currentIndexChanged is connected, so filling it asks no
    // printer. The single ask comes at the end of the constructor.
    m_printer->addItems(printerNames);
    // A printer the list lacks is added at the end, so setCurrentText can select it.
    if (!printer.isEmpty() && !printerNames.contains(printer))
        m_printer->addItem(printer);
    m_printer->setCurrentText(printer);
    showSettings(settings);
    for (const QString& note : notes)
        addNote(note);

    connect(&m_count, &PageCount::counted, this, &PrintSettingsDialog::showCount);
    // startCount reads each row's path and own settings, so any change to the list's rows, data or
    // layout counts again.
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(&m_list, signal, this, &PrintSettingsDialog::scheduleCount);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &PrintSettingsDialog::scheduleCount);
    connect(&m_list, &QAbstractItemModel::dataChanged, this, &PrintSettingsDialog::scheduleCount);
    connect(&m_list, &QAbstractItemModel::layoutChanged, this, &PrintSettingsDialog::scheduleCount);
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this] {
        askPrinter();
        scheduleCount();
    });
    // The first ask for the printer shown first. Until it answers, sides and paper hold only the
    // stored choice.
    askPrinter();
    scheduleCount();
}

PrintSettingsDialog::~PrintSettingsDialog() = default;

// Any other value, one-sided included, reads "Off".
QString PrintSettingsDialog::sidesLabel(const QString& sides)
{
    if (sides == QLatin1String("two-sided-long-edge"))
        return tr("Long edge");
    if (sides == QLatin1String("two-sided-short-edge"))
        return tr("Short edge");
    if (sides == Manual)
        return tr("Manually (turn the stack over)");
    return tr("Off");
}

// This is static, so PrintSettingsChoice words its notes the same way. The exact text matters
// because addNote drops a note already shown.
QString PrintSettingsDialog::replacedNote(const QString& key)
{
    return tr("The stored value of %1 was not valid and was replaced by the default.").arg(key);
}

QString PrintSettingsDialog::sidesNote(const QString& printer, const QString& sides)
{
    return tr("%1 cannot print two-sided (%2): Two-sided was set to Off.").arg(printer, sidesLabel(sides));
}

QString PrintSettingsDialog::paperNote(const QString& printer, const QString& paper)
{
    return tr("%1 has no paper %2: Paper was set to the printer's default.").arg(printer, paper);
}

// The layout is built on this dialog, so the dialog becomes the parent of every control made here.
void PrintSettingsDialog::build()
{
    auto* form = new QFormLayout;
    m_printer = named(new QComboBox, "PrinterBox");
    form->addRow(tr("&Printer:"), m_printer);

    // The copies range comes from the table's row; int() cuts off any fraction of its minimum and
    // maximum.
    const PrintSettingRow& copies = printSettingRow(PrintSetting::Copies);
    m_copies = named(new QSpinBox, "CopiesBox");
    m_copies->setRange(int(copies.minimum), int(copies.maximum));
    m_copies->setSuffix(tr(" (collated)"));
    form->addRow(tr("&Copies:"), m_copies);

    m_sides = named(new QComboBox, "SidesBox");
    form->addRow(tr("&Two-sided:"), m_sides);

    // How the printer lays its pages, and the test page that shows it: only
    // for two-sided by hand, beside each other on the row after it.
    m_outputFace = named(new QComboBox, "OutputFaceBox");
    // "down" and "up" are the values kept under OutputFace.
    m_outputFace->addItem(tr("The printer lays its pages face down"), QStringLiteral("down"));
    m_outputFace->addItem(tr("The printer lays its pages face up"), QStringLiteral("up"));
    m_testPage = named(new QPushButton(tr("Print a T&wo-Sided Test Page")), "TwoSidedTestPageButton");
    // Not an auto default, so pressing Enter while the button has focus does not print a test
    // page.
    m_testPage->setAutoDefault(false);
    auto* outputFaceLabel = new QLabel(tr("Output t&ray:"));
    outputFaceLabel->setBuddy(m_outputFace);
    auto* outputFaceRow = new QHBoxLayout;
    outputFaceRow->addWidget(m_outputFace, 1);
    outputFaceRow->addWidget(m_testPage);
    form->addRow(outputFaceLabel, outputFaceRow);

    m_pagesPerSheet = named(new QComboBox, "PagesPerSheetBox");
    // The text and the data are both the table's choice, so a value is shown as it is stored.
    for (const char* choice : printSettingRow(PrintSetting::PagesPerSheet).choices)
        m_pagesPerSheet->addItem(QString::fromLatin1(choice), QString::fromLatin1(choice));
    form->addRow(tr("Pages per &sheet:"), m_pagesPerSheet);

    m_orientation = named(new QComboBox, "OrientationBox");
    m_orientation->addItem(tr("Portrait"), QStringLiteral("portrait"));
    m_orientation->addItem(tr("Landscape"), QStringLiteral("landscape"));
    form->addRow(tr("&Orientation:"), m_orientation);

    m_paper = named(new QComboBox, "PaperBox");
    form->addRow(tr("P&aper:"), m_paper);

    const PrintSettingRow& fontSize = printSettingRow(PrintSetting::FontSize);
    m_fontSize = named(new QDoubleSpinBox, "FontSizeBox");
    m_fontSize->setDecimals(1);
    m_fontSize->setRange(fontSize.minimum, fontSize.maximum);
    m_fontSize->setSingleStep(0.5);
    m_fontSize->setSuffix(tr(" pt"));
    form->addRow(tr("&Font size:"), m_fontSize);

    m_header = named(new QComboBox, "HeaderBox");
    m_header->addItem(tr("File name and page number"), QStringLiteral("plain"));
    m_header->addItem(tr("Listing: file name, date, page N of M"), QStringLiteral("listing"));
    m_header->addItem(tr("None"), QStringLiteral("none"));
    form->addRow(tr("&Header and footer:"), m_header);

    m_lineNumbers = named(new QCheckBox(tr("&Line numbers")), "LineNumbersBox");
    // The empty label puts the check box in the field column, under the controls.
    form->addRow(QString(), m_lineNumbers);
    // PDF, PostScript and pictures print as they are: the note is a row of
    // its own under the line numbers, wrapped to the dialog's width, and a
    // screen reader hears it as the description of the header and of the
    // line numbers.
    m_textOnlyNote = named(new QLabel(tr("The header and line numbers apply to text files only.")), "TextOnlyNote");
    m_textOnlyNote->setWordWrap(true);
    // Taken from the label's text, so the description and the note stay the same words.
    m_header->setAccessibleDescription(m_textOnlyNote->text());
    m_lineNumbers->setAccessibleDescription(m_textOnlyNote->text());
    form->addRow(QString(), m_textOnlyNote);

    m_longLines = named(new QComboBox, "LongLinesBox");
    // CutLines keeps "0" for Wrap and "1" for Cut.
    m_longLines->addItem(tr("Wrap"), QStringLiteral("0"));
    m_longLines->addItem(tr("Cut"), QStringLiteral("1"));
    form->addRow(tr("Lo&ng lines:"), m_longLines);

    m_countLine = named(new QLabel, "CountLine");
    m_noteLine = named(new QLabel, "NoteLine");
    m_noteLine->setWordWrap(true);
    // The note line stays hidden until addNote gives it its first note.
    m_noteLine->hide();

    auto* buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_countLine);
    layout->addWidget(m_noteLine);
    layout->addWidget(buttons);

    // fillSides blocks this signal while it refills, so it calls showManualRow itself.
    connect(m_sides, &QComboBox::currentIndexChanged, this, &PrintSettingsDialog::showManualRow);
    // settings() is read at the click, so the test page uses what is shown now, even though
    // nothing is kept yet.
    connect(m_testPage, &QPushButton::clicked, this, [this] { Q_EMIT testPageAsked(printer(), settings()); });

    // Every change counts the pages again.
    connect(m_copies, &QSpinBox::valueChanged, this, &PrintSettingsDialog::scheduleCount);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &PrintSettingsDialog::scheduleCount);
    connect(m_lineNumbers, &QCheckBox::toggled, this, &PrintSettingsDialog::scheduleCount);
    for (QComboBox* box : { m_sides, m_pagesPerSheet, m_orientation, m_paper, m_header, m_longLines })
        connect(box, &QComboBox::currentIndexChanged, this, &PrintSettingsDialog::scheduleCount);
}

void PrintSettingsDialog::showSettings(const PrintSettings& settings)
{
    m_copies->setValue(settings.whole(PrintSetting::Copies));
    // Until the printer has answered: the stored choice, and the defaults.
    QStringList sides { OneSided };
    // A stored value other than one-sided joins the list. fillSides then keeps it only if the
    // table knows it.
    if (settings.value(PrintSetting::Sides) != OneSided)
        sides << settings.value(PrintSetting::Sides);
    fillSides(sides, settings.value(PrintSetting::Sides));
    choose(m_outputFace, settings.value(PrintSetting::OutputFace));
    choose(m_pagesPerSheet, settings.value(PrintSetting::PagesPerSheet));
    choose(m_orientation, settings.value(PrintSetting::Orientation));
    const QString paper = settings.value(PrintSetting::Paper);
    // Only the stored paper is listed until the printer answers. With paper "A4", the box holds
    // "The printer's default" with empty data, then "A4", and "A4" is chosen.
    fillPaper(paper.isEmpty() ? QStringList() : QStringList { paper }, {}, QString(), paper);
    m_fontSize->setValue(settings.number(PrintSetting::FontSize));
    choose(m_header, settings.value(PrintSetting::Header));
    m_lineNumbers->setChecked(settings.flag(PrintSetting::LineNumbers));
    choose(m_longLines, settings.value(PrintSetting::CutLines));
}

// Starts from a fresh PrintSettings and sets every key from its control. This is what
// PrintSettingsChoice writes on OK and what the count uses.
PrintSettings PrintSettingsDialog::settings() const
{
    PrintSettings settings;
    settings.set(PrintSetting::Copies, QString::number(m_copies->value()));
    settings.set(PrintSetting::Sides, chosen(m_sides));
    settings.set(PrintSetting::OutputFace, chosen(m_outputFace));
    settings.set(PrintSetting::PagesPerSheet, chosen(m_pagesPerSheet));
    settings.set(PrintSetting::Orientation, chosen(m_orientation));
    settings.set(PrintSetting::Paper, chosen(m_paper));
    // Written with one decimal: 11 becomes "11.0" and 10.5 becomes "10.5".
    settings.set(PrintSetting::FontSize, QString::number(m_fontSize->value(), 'f', 1));
    settings.set(PrintSetting::Header, chosen(m_header));
    settings.set(PrintSetting::LineNumbers, m_lineNumbers->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.set(PrintSetting::CutLines, chosen(m_longLines));
    return settings;
}

QString PrintSettingsDialog::printer() const
{
    return m_printer->currentText();
}

QString PrintSettingsDialog::countText() const
{
    return m_countLine->text();
}

void PrintSettingsDialog::fillSides(const QStringList& sides, const QString& choice)
{
    // Signals are blocked, so clearing and refilling neither counts per item nor calls
    // showManualRow. showManualRow runs once at the end.
    const QSignalBlocker blocker(m_sides);
    m_sides->clear();
    // In the table's order, and only those the table knows; one-sided and
    // two-sided by hand every printer can print.
    for (const char* known : printSettingRow(PrintSetting::Sides).choices) {
        const QString value = QString::fromLatin1(known);
        // The table's order decides the order of the items. A value the printer gives that the
        // table lacks is never offered.
        if (value == OneSided || value == Manual || sides.contains(value))
            m_sides->addItem(sidesLabel(value), value);
    }
    // A choice no longer offered falls to the first item listed.
    choose(m_sides, choice);
    showManualRow();
}

void PrintSettingsDialog::showManualRow()
{
    // The face keeps its value while it does not count.
    const bool manual = chosen(m_sides) == Manual;
    // The face and the test page are only disabled, so the face's value is still read by
    // settings() and kept.
    m_outputFace->setEnabled(manual);
    m_testPage->setEnabled(manual);
}

// media and labels go together by index. An index with no label shows the media name.
void PrintSettingsDialog::fillPaper(
    const QStringList& media, const QStringList& labels, const QString& defaultMedia, const QString& choice)
{
    // Blocked like the sides box, so refilling neither counts nor emits a change per item.
    const QSignalBlocker blocker(m_paper);
    m_paper->clear();
    // The printer's default paper first: chosen, it adds no argument.
    const qsizetype defaultAt = media.indexOf(defaultMedia);
    // With media {A4, Letter}, labels {"A4 paper"} and default Letter, defaultAt is 1 and there is
    // no label 1, so the first item reads "Letter (default)". An empty default with no label reads
    // "The printer's default".
    const QString defaultLabel = defaultAt >= 0 && defaultAt < labels.size() ? labels[defaultAt] : defaultMedia;
    m_paper->addItem(
        defaultLabel.isEmpty() ? tr("The printer's default") : tr("%1 (default)").arg(defaultLabel), QString());
    for (qsizetype i = 0; i < media.size(); ++i) {
        // The default is skipped here, since the first item stands for it with empty data.
        if (media[i] != defaultMedia)
            m_paper->addItem(i < labels.size() ? labels[i] : media[i], media[i]);
    }
    // Choosing the default media maps to empty data. Choice "Letter" with default "Letter" selects
    // the first item, and settings() gives an empty Paper.
    choose(m_paper, choice == defaultMedia ? QString() : choice);
}

void PrintSettingsDialog::askPrinter()
{
    const QString printer = m_printer->currentText();
    if (printer.isEmpty())
        return;
    // Sides and paper stay disabled until the answer, so nothing is chosen from lists the printer
    // has not confirmed. The printer's name travels with the ask, so the answer can be matched to
    // it.
    m_sides->setEnabled(false);
    m_paper->setEnabled(false);
    m_printers.askCapabilities(printer, this,
        [this, printer](std::optional<PrinterCapabilities> capabilities) { applyCapabilities(printer, capabilities); });
}

void PrintSettingsDialog::applyCapabilities(
    const QString& printer, const std::optional<PrinterCapabilities>& capabilities)
{
    // An answer for a printer no longer chosen is left alone.
    if (printer != m_printer->currentText())
        return;
    // Enabled again before anything else, even when the server gave no answer.
    m_sides->setEnabled(true);
    m_paper->setEnabled(true);
    if (!capabilities) {
        addNote(tr("The print server did not say what %1 can do: two-sided and paper stay as they were.").arg(printer));
        return;
    }
    // Kept to compare with afterwards. fillSides and fillPaper block signals, so only this
    // comparison decides whether to count again.
    const PrintSettings before = settings();
    QString sides = chosen(m_sides);
    // One-sided and by hand are always kept. Any other sides value the printer lacks falls to
    // one-sided, with a note.
    if (!capabilities->sides.contains(sides) && sides != OneSided && sides != Manual) {
        addNote(sidesNote(printer, sides));
        sides = OneSided;
    }
    fillSides(capabilities->sides, sides);
    QString paper = chosen(m_paper);
    if (!paper.isEmpty() && !capabilities->media.contains(paper)) {
        addNote(paperNote(printer, paper));
        // An empty paper selects the printer's default item in fillPaper.
        paper.clear();
    }
    fillPaper(capabilities->media, capabilities->mediaLabels, capabilities->defaultMedia, paper);
    // The count goes on unless a setting fell back.
    if (settings() != before)
        scheduleCount();
}

void PrintSettingsDialog::addNote(const QString& note)
{
    // The same text is shown once. The notes stand on separate lines.
    if (m_notes.contains(note))
        return;
    m_notes << note;
    m_noteLine->setText(m_notes.join(QLatin1Char('\n')));
    m_noteLine->show();
}

void PrintSettingsDialog::scheduleCount()
{
    // The count in progress no longer fits what is shown: it is given up at
    // once, and one count follows however many changes came meanwhile.
    m_count.cancel();
    // The line reads "Counting" at once, even when a count is already scheduled.
    m_countLine->setText(tr("Counting the pages..."));
    if (m_countScheduled)
        return;
    m_countScheduled = true;
    // The zero timer runs after the current event. Every change made before then, such as each
    // control set in showSettings, leads to a single count.
    QTimer::singleShot(0, this, [this] {
        m_countScheduled = false;
        startCount();
    });
}

void PrintSettingsDialog::startCount()
{
    const PrintSettings run = settings();
    QList<PageCount::File> files;
    const int count = m_list.Count();
    files.reserve(count);
    // Positions run from 1 to Count(), as SettingsAt and PathAt are called here.
    for (int position = 1; position <= count; ++position) {
        const FileSettings own = m_list.SettingsAt(position);
        // A file's own settings lie over the run's. Its copies and whether it prints two-sided are
        // taken from the result.
        const PrintSettings file = own.over(run);
        files.append(PageCount::File { m_list.PathAt(position), own.pageArguments(), file.whole(PrintSetting::Copies),
            PageCount::isTwoSided(file) });
    }
    // The pages themselves: copies, sides and pages per sheet are counted
    // here, from the pages.
    PrintSettings layout = run;
    // Put back to their defaults, so the arguments describe single pages. Pages per sheet goes to
    // PageCount as a number, copies and sides per file.
    layout.reset(PrintSetting::Copies);
    layout.reset(PrintSetting::Sides);
    layout.reset(PrintSetting::PagesPerSheet);
    m_count.count(files, layout.arguments(), m_printer->currentText(), run.whole(PrintSetting::PagesPerSheet));
}

QString PrintSettingsDialog::namedFiles(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths.mid(0, NamedUncounted))
        names << QDir::toNativeSeparators(path);
    // With seven paths, the first five are named, followed by "and 2 more".
    if (paths.size() > NamedUncounted)
        names << tr("and %1 more").arg(paths.size() - NamedUncounted);
    return names.join(u", ");
}

void PrintSettingsDialog::showCount(const PageCount::Totals& totals)
{
    // Each arg fills the next %n in turn: files, then pages, then sheets.
    QString text = tr("%1 file(s), %2 page(s) on %3 sheet(s)").arg(totals.files).arg(totals.pages).arg(totals.sheets);
    if (!totals.uncounted.isEmpty())
        text += QLatin1Char('\n')
            + tr("Not counted (the text printer could not read them): %1").arg(namedFiles(totals.uncounted));
    // Read, but their pages are known only once the printer has run their
    // program: they are in neither the pages nor the sheets.
    if (!totals.unknown.isEmpty())
        text += QLatin1Char('\n')
            + tr("Pages not known (PostScript without page comments): %1").arg(namedFiles(totals.unknown));
    m_countLine->setText(text);
}
