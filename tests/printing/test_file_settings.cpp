// SPDX-License-Identifier: MIT
// "Settings for This File..." on the list's row menu: the dialog opened from
// the menu with real widgets, what OK, Cancel and "As for the Run" store on
// the row, a page list refused with the reason in the dialog, the row's mark
// and words; and the preview's text printer started with the run's settings
// and the row's own (fake processes). Built alone over the list, its view, a
// printer drop-down and the fakes; and once through the window, whose
// preview reads the run's settings from the settings file.

#include "printing/FilePreview.h"
#include "printing/FileSettingsDialog.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/filelist/ListParts.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// Registers FileSettings with the meta-type system, so previewArguments_data can use it as a
// column type and QFETCH can read it back.
Q_DECLARE_METATYPE(FileSettings)

namespace {

// The menu entry's text ends in a single ellipsis character, not three dots; pick and the menu
// checks compare against it letter for letter.
const QString SettingsCommand = QStringLiteral("Settings for This File\u2026");

// The objects one test needs: the list parts it inherits, a printer drop-down, the run's settings
// and the preview built over them. init makes a fresh set for each test and cleanup destroys it.
struct Parts : ListParts {
    // Two printers with the second one chosen, so a preview names "Beta" after -d, as
    // previewArguments checks.
    QComboBox printerChoice { &host };
    // The preview reads this through the lambda passed at construction. A test can therefore
    // replace it after the preview exists, and the next preview uses the new value.
    PrintSettings run;
    std::unique_ptr<FilePreview> preview;

    Parts()
    {
        printerChoice.addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
        printerChoice.setCurrentIndex(1);
        // The preview gets the list, its view, the drop-down, the pointer and every fake. It also
        // gets a function that returns the current run settings, not a copy taken now.
        preview = std::make_unique<FilePreview>(list(), *view(), printerChoice, pointer, fake.processes, fake.dialogs,
            fake.desktop, fake.files, fake.programFolder, [this] { return run; });
        // The view only signals that a menu was asked for. This connection hands the request to
        // the preview, which opens the row menu.
        QObject::connect(view(), &FileListView::contextMenuAsked, view(),
            [this](bool byKeyboard, const QPoint& point, const QPoint& globalPoint) {
                preview->ListView1_ContextMenu(byKeyboard, point, globalPoint);
            });
        // The text printer "writes" the PDF named after --pdf.
        fake.processes.onStart = [](const FakeProcesses::Started& started) {
            // indexOf gives -1 when there is no --pdf, and value(0) then names the first argument.
            // The at >= 0 check is what keeps the fake from writing to that name.
            const qsizetype at = started.args.indexOf(QStringLiteral("--pdf"));
            QFile pdf(started.args.value(at + 1));
            // Writing a PDF header leaves a real file at the path the text printer was given, for
            // the preview to open.
            if (at >= 0 && pdf.open(QIODevice::WriteOnly))
                pdf.write("%PDF-1.4\n");
        };
    }
};

// A right click on a row, as the window system follows it with a context
// menu event.
void rightClick(FileListView& view, int position)
{
    // position counts rows from 1, as the list's SettingsAt does, while the model counts from 0.
    // The click lands in the middle of that row.
    const QPoint point = view.visualRect(view.model()->index(position - 1, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, point);
    // Built with the Mouse reason and the row's point in both viewport and global coordinates.
    // sendEvent delivers it at once, before rightClick returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &event);
}

QMenu* shownMenu(QWidget& view)
{
    // The menu is found by object name among the view's children. A menu that is created but
    // hidden, or already closed, yields null, so QTRY_VERIFY keeps polling.
    QMenu* menu = view.findChild<QMenu*>(QStringLiteral("ListMenu"));
    return menu && menu->isVisible() ? menu : nullptr;
}

// Picks the menu's entry of that text with the mouse; false when there is
// none or it is disabled.
bool pick(QMenu* menu, const QString& text)
{
    // A null menu, which is what shownMenu returns when none is showing, counts as a failed pick
    // rather than a crash.
    if (!menu)
        return false;
    for (QAction* action : menu->actions()) {
        // Only an enabled entry with exactly this text is clicked. A disabled one is passed over,
        // so pick gives false for a greyed entry just as for a missing one.
        if (action->text() == text && action->isEnabled()) {
            // A real click at the centre of the entry's rectangle, so the menu triggers the action
            // the way a user's choice would.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// What the dialog showed and what was done in it, once it is answered.
struct Answered {
    bool opened = false;
    QString file;
    // Stays -1 until the dialog has been read, so a test that never reaches the dialog cannot
    // mistake it for a real count.
    int copies = -1;
    // The spin box's shown text, which may be words in place of the number; okStoresTheChoices
    // finds "As for the run" here on a fresh row.
    QString copiesText;
    QString pages;
    QString sides;
    bool problemShown = false;
    QString problem;
    // Read just after OK is clicked. True means OK refused the input and left the dialog up.
    bool stillOpenAfterOk = false;
    QString pagesDescription; // what a screen reader hears of the pages field then
};

// Queues the answer to the dialog that the next menu pick opens: the steps
// fill it in, then the button named finish is clicked.
void answerDialog(Answered& answered, std::function<void(FileSettingsDialog&)> fill, const QString& finish)
{
    // The zero timer fires once control reaches an event loop, which is the open dialog's while it
    // is modal. The answer must therefore be queued before the pick or settingsForRow call that
    // opens it. The direct settingsForRow calls check opened right after returning, without
    // waiting. answered is captured by reference, so it must live until then.
    QTimer::singleShot(0, [&answered, fill = std::move(fill), finish] {
        auto* dialog = qobject_cast<FileSettingsDialog*>(QApplication::activeModalWidget());
        // If no dialog of this type is the modal widget when the timer fires, nothing is recorded.
        // opened then stays false and the test's check on it fails.
        if (!dialog)
            return;
        answered.opened = true;
        // These reads record what the dialog shows as it opens, before fill changes anything.
        answered.file = dialog->findChild<QLabel*>(QStringLiteral("file"))->text();
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        answered.copies = copies->value();
        answered.copiesText = copies->text();
        answered.pages = dialog->findChild<QLineEdit*>(QStringLiteral("pages"))->text();
        answered.sides = dialog->findChild<QComboBox*>(QStringLiteral("sides"))->currentText();
        fill(*dialog);
        // "ok, then cancel" also clicks OK and records the outcome, but it expects the dialog to
        // survive the click. The cancel below then closes it.
        if (finish == QLatin1String("ok") || finish == QLatin1String("ok, then cancel")) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
            // Read right after the click, while a refused dialog is still open.
            auto* problem = dialog->findChild<QLabel*>(QStringLiteral("problem"));
            answered.problemShown = problem->isVisible();
            answered.problem = problem->text();
            answered.stillOpenAfterOk = dialog->isVisible();
            answered.pagesDescription = dialog->findChild<QLineEdit*>(QStringLiteral("pages"))->accessibleDescription();
        }
        // After "ok" the dialog is left as it is. After any other finish, Cancel closes whatever
        // is still showing, so the modal loop ends and the test resumes.
        if (finish != QLatin1String("ok") && dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    });
}

void type(QWidget* widget, const QString& text)
{
    // A line edit is emptied by select-all and Backspace before the new text is typed.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->selectAll();
    }
    QTest::keyClicks(widget, text);
}

// Builds a FileSettings from its three parts. std::nullopt for copies or sides, and an empty pages
// string, are what a fresh row holds: "as for the run".
FileSettings settings(std::optional<int> copies, const QString& pages, std::optional<QString> sides)
{
    FileSettings made;
    made.copies = copies;
    made.pages = pages;
    made.sides = std::move(sides);
    return made;
}

} // namespace

class TestFileSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandIsLastOnTheMenu();
    void okStoresTheChoices();
    void okStoresTwoSidedByHand();
    void badPageListIsRefused_data();
    void badPageListIsRefused();
    void cancelStoresNothing();
    void asForTheRunClearsThem();
    void notWhileBusy();
    void previewArguments_data();
    void previewArguments();
    void windowReadsRunSettingsForPreview_data();
    void windowReadsRunSettingsForPreview();

private:
    // Rebuilt by init before each test and destroyed by cleanup after it, so no row settings or
    // fake records carry over from one test to the next.
    std::unique_ptr<Parts> m_parts;
};

void TestFileSettings::init()
{
    // start must succeed before the rows are filled. The two paths become list rows 1 and 2.
    m_parts = std::make_unique<Parts>();
    QVERIFY(m_parts->start());
    m_parts->fill({ QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt") });
}

void TestFileSettings::cleanup()
{
    m_parts.reset();
}

void TestFileSettings::commandIsLastOnTheMenu()
{
    rightClick(*m_parts->view(), 1);
    // Polls until the preview holds a menu for the clicked row.
    QTRY_VERIFY(m_parts->preview->menu());
    QStringList texts;
    for (QAction* action : m_parts->preview->menu()->actions())
        texts << action->text();
    // Comparing the exact list fixes both the entries and their order, with the settings command
    // last.
    QCOMPARE(
        texts, (QStringList { QStringLiteral("Preview"), QStringLiteral("Open Containing Folder"), SettingsCommand }));
}

void TestFileSettings::okStoresTheChoices()
{
    Parts& parts = *m_parts;
    Answered answered;
    // Queued before the right click, so it is already waiting when the pick opens the dialog.
    answerDialog(
        answered,
        [](FileSettingsDialog& dialog) {
            auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
            type(copies, QStringLiteral("3"));
            type(dialog.findChild<QLineEdit*>(QStringLiteral("pages")), QStringLiteral("1-3, 7"));
            auto* sides = dialog.findChild<QComboBox*>(QStringLiteral("sides"));
            // findText picks the item by its shown text. What gets stored is the print option
            // "two-sided-long-edge", not this text.
            sides->setCurrentIndex(sides->findText(QStringLiteral("Long edge")));
        },
        QStringLiteral("ok"));
    rightClick(*parts.view(), 2);
    QTRY_VERIFY(shownMenu(*parts.view()));
    QVERIFY(pick(shownMenu(*parts.view()), SettingsCommand));
    QTRY_VERIFY(answered.opened);
    QCOMPARE(answered.file, QStringLiteral("/data/b.txt"));
    // A fresh row shows words in place of a copy count, an empty page list, and the sides choice
    // "As for the run".
    QCOMPARE(answered.copiesText, QStringLiteral("As for the run"));
    QCOMPARE(answered.pages, QString());
    QCOMPARE(answered.sides, QStringLiteral("As for the run"));
    QVERIFY(!answered.stillOpenAfterOk);

    // The typed "1-3, 7" is stored without its space. Row 2 holds the settings while row 1 stays
    // empty.
    QCOMPARE(parts.list().SettingsAt(2), settings(3, QStringLiteral("1-3,7"), QStringLiteral("two-sided-long-edge")));
    QVERIFY(parts.list().SettingsAt(1).isEmpty());
    // The mark and the words are there; the row's text is still the path.
    const QModelIndex row = parts.list().index(1, 0);
    QVERIFY(!row.data(Qt::DecorationRole).isNull());
    QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("/data/b.txt"));
    // The spoken form writes the range with an en dash and puts back the space after the comma.
    QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(),
        QStringLiteral("3 copies, pages 1\u20133, 7, two-sided, long edge"));

    // Opened again, the dialog shows what the row holds.
    Answered again;
    answerDialog(
        again, [](FileSettingsDialog&) {}, QStringLiteral("cancel"));
    // Called directly rather than through the menu. It returns only after the queued answer has
    // cancelled the dialog, so again is filled in by then.
    parts.preview->settingsForRow(2);
    QVERIFY(again.opened);
    QCOMPARE(again.copies, 3);
    QCOMPARE(again.pages, QStringLiteral("1-3,7"));
    QCOMPARE(again.sides, QStringLiteral("Long edge"));
}

void TestFileSettings::okStoresTwoSidedByHand()
{
    // Two-sided by hand is a file's own choice too, offered after the
    // printer's; the row says it in words.
    Parts& parts = *m_parts;
    // The exact text of the by-hand choice; findText needs it letter for letter.
    const QString byHand = QStringLiteral("Manually (turn the stack over)");
    QStringList offered;
    Answered answered;
    answerDialog(
        answered,
        [&offered, &byHand](FileSettingsDialog& dialog) {
            auto* sides = dialog.findChild<QComboBox*>(QStringLiteral("sides"));
            for (int i = 0; i < sides->count(); ++i)
                offered << sides->itemText(i);
            sides->setCurrentIndex(sides->findText(byHand));
        },
        QStringLiteral("ok"));
    rightClick(*parts.view(), 1);
    QTRY_VERIFY(shownMenu(*parts.view()));
    QVERIFY(pick(shownMenu(*parts.view()), SettingsCommand));
    QTRY_VERIFY(answered.opened);
    // The whole list is compared in order, so any added, dropped or moved choice fails the test.
    QCOMPARE(offered, (QStringList { "As for the run", "Off", "Long edge", "Short edge", byHand }));
    QVERIFY(!answered.stillOpenAfterOk);
    // Only sides is set, stored as "manual". Copies stay unset and pages stay empty.
    QCOMPARE(parts.list().SettingsAt(1), settings(std::nullopt, QString(), QStringLiteral("manual")));
    QVERIFY(parts.list().SettingsAt(2).isEmpty());
    const QModelIndex row = parts.list().index(0, 0);
    QVERIFY(!row.data(Qt::DecorationRole).isNull());
    QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("two-sided by hand"));
    // The tool tip carries the same words as the accessible description.
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("two-sided by hand"));

    // Opened again, the dialog shows it.
    Answered again;
    answerDialog(
        again, [](FileSettingsDialog&) {}, QStringLiteral("cancel"));
    parts.preview->settingsForRow(1);
    QVERIFY(again.opened);
    QCOMPARE(again.sides, byHand);
    // Cancelling the second dialog left the stored value as it was.
    QCOMPARE(parts.list().SettingsAt(1).sides, std::optional<QString>(QStringLiteral("manual")));
}

void TestFileSettings::badPageListIsRefused_data()
{
    QTest::addColumn<QString>("pages");
    // Each row is typed over an emptied field and must be refused. The rows cover page zero,
    // words, an unfinished list or range, another separator, a space followed by extra options,
    // and an eight-digit number.
    QTest::newRow("page zero") << "0";
    QTest::newRow("letters") << "all";
    QTest::newRow("trailing comma") << "1-3,";
    QTest::newRow("range without start") << "-3";
    QTest::newRow("semicolon") << "1;2";
    QTest::newRow("option injected") << "1 -o sides=two-sided-long-edge";
    QTest::newRow("too long a number") << "12345678";
}

void TestFileSettings::badPageListIsRefused()
{
    QFETCH(QString, pages);
    Parts& parts = *m_parts;
    // Two copies are stored first, so the later check can prove that the refused OK and the Cancel
    // changed nothing.
    const FileSettings before = settings(2, QString(), std::nullopt);
    parts.list().SetSettingsAt(1, before);
    Answered answered;
    answerDialog(
        answered,
        [pages](FileSettingsDialog& dialog) { type(dialog.findChild<QLineEdit*>(QStringLiteral("pages")), pages); },
        QStringLiteral("ok, then cancel"));
    rightClick(*parts.view(), 1);
    QTRY_VERIFY(shownMenu(*parts.view()));
    QVERIFY(pick(shownMenu(*parts.view()), SettingsCommand));
    QTRY_VERIFY(answered.opened);
    // OK took nothing: the dialog stayed, saying why.
    QVERIFY(answered.stillOpenAfterOk);
    QVERIFY(answered.problemShown);
    // The message quotes the refused text and gives "1-3,7" as a form that would be accepted.
    QVERIFY2(answered.problem.contains(QStringLiteral("\"%1\" is not a list of pages").arg(pages)),
        qPrintable(answered.problem));
    QVERIFY2(answered.problem.contains(QStringLiteral("1-3,7")), qPrintable(answered.problem));
    // The field's accessible description is set to the same message, so a screen reader hears it
    // on the field itself.
    QCOMPARE(answered.pagesDescription, answered.problem);
    QCOMPARE(parts.list().SettingsAt(1), before);
    // The refusal is shown only inside the dialog; no separate message box went through the fake
    // dialogs.
    QVERIFY(parts.fake.dialogs.messages.isEmpty());
}

void TestFileSettings::cancelStoresNothing()
{
    Parts& parts = *m_parts;
    Answered answered;
    answerDialog(
        answered, [](FileSettingsDialog& dialog) { type(dialog.findChild<QSpinBox*>("copies"), "4"); },
        QStringLiteral("cancel"));
    parts.preview->settingsForRow(1);
    QVERIFY(answered.opened);
    // No row holds settings after Cancel, even though "4" had been typed as the copy count.
    QCOMPARE(parts.list().settingsCount(), 0);
    QVERIFY(parts.list().index(0, 0).data(Qt::DecorationRole).isNull());
}

void TestFileSettings::asForTheRunClearsThem()
{
    Parts& parts = *m_parts;
    // Row 1 starts with two copies, page 4 and one-sided printing; its mark shows that settings
    // are set.
    parts.list().SetSettingsAt(1, settings(2, QStringLiteral("4"), QStringLiteral("one-sided")));
    QVERIFY(!parts.list().index(0, 0).data(Qt::DecorationRole).isNull());
    Answered answered;
    answerDialog(
        answered,
        [](FileSettingsDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("asForTheRun")), Qt::LeftButton);
        },
        QStringLiteral("ok"));
    parts.preview->settingsForRow(1);
    QVERIFY(answered.opened);
    // The dialog opens on those values, with one-sided shown as "Off".
    QCOMPARE(answered.copies, 2);
    QCOMPARE(answered.sides, QStringLiteral("Off"));
    // The button followed by OK leaves the row with no settings at all. The row leaves the count,
    // loses its mark and description, and shows only its path.
    QVERIFY(parts.list().SettingsAt(1).isEmpty());
    QCOMPARE(parts.list().settingsCount(), 0);
    QVERIFY(parts.list().index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(parts.list().index(0, 0).data(Qt::AccessibleDescriptionRole).isNull());
    QCOMPARE(parts.list().index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("/data/a.txt"));
}

void TestFileSettings::notWhileBusy()
{
    // A run takes each file's settings as it starts: while one runs, the
    // command waits.
    Parts& parts = *m_parts;
    // The busy pointer mode stands for a run in progress.
    parts.pointer.setMode(WindowPointer::Mode::Busy);
    rightClick(*parts.view(), 1);
    QTRY_VERIFY(parts.preview->menu());
    // Only the settings entry is checked; the other entries are not required to change.
    for (QAction* action : parts.preview->menu()->actions()) {
        if (action->text() == SettingsCommand)
            QVERIFY(!action->isEnabled());
    }
    // The menu is closed and the pointer restored so nothing is left open for cleanup.
    parts.preview->menu()->close();
    parts.pointer.setMode(WindowPointer::Mode::Default);
}

void TestFileSettings::previewArguments_data()
{
    // The run's settings as "Key=value" pairs, and the row's own.
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<FileSettings>("own");
    QTest::addColumn<QStringList>("options");
    // With nothing set on either side, no options come before --pdf.
    QTest::newRow("defaults: today's command line") << QStringList() << FileSettings() << QStringList();
    // The run's layout keys become the number-up option and three text-printer flags. Their order
    // in the output is fixed and does not follow the order of the keys.
    QTest::newRow("the run's layout") << QStringList {
        "FontSize=8", "Header=listing", "LineNumbers=1", "PagesPerSheet=2"
    } << FileSettings() << QStringList { "-o", "number-up=2", "--font-size=8", "--header=listing", "--line-numbers" };
    // A copy count of 2 brings collate=true with it. Sides go through as a print option, and pages
    // come last after -P.
    QTest::newRow("the row's own") << QStringList()
                                   << settings(2, QStringLiteral("1-3,7"), QStringLiteral("two-sided-long-edge"))
                                   << QStringList { "-n", "2", "-o", "collate=true", "-o", "sides=two-sided-long-edge",
                                          "-P", "1-3,7" };
    // The row's one copy and one-sided choice override the run's 4 copies and short-edge sides, so
    // neither -n nor a sides option appears. The run's orientation and paper still pass through as
    // options.
    QTest::newRow("the row's own over the run's")
        << QStringList { "Copies=4", "Sides=two-sided-short-edge", "Orientation=landscape", "Paper=A5" }
        << settings(1, QString(), QStringLiteral("one-sided")) << QStringList { "-o", "landscape", "-o", "media=A5" };
    // The row leaves copies unset, so the run's 4 copies apply. The row's open range "2-" is
    // passed as it is.
    QTest::newRow("the run's where the row has none")
        << QStringList { "Copies=4", "CutLines=1" } << settings(std::nullopt, QStringLiteral("2-"), std::nullopt)
        << QStringList { "-n", "4", "-o", "collate=true", "--cut-lines", "-P", "2-" };
}

void TestFileSettings::previewArguments()
{
    QFETCH(QStringList, run);
    QFETCH(FileSettings, own);
    QFETCH(QStringList, options);
    Parts& parts = *m_parts;
    // Looks up each key in the pairs. section from field 1 onwards keeps everything after the
    // first '=', so "Header=a=b" gives "a=b". A key that is absent gives std::nullopt.
    parts.run = PrintSettings::read([&run](const QString& key) -> std::optional<QString> {
        for (const QString& pair : std::as_const(run)) {
            if (pair.section(QLatin1Char('='), 0, 0) == key)
                return pair.section(QLatin1Char('='), 1);
        }
        return std::nullopt;
    });
    // The settings go to list row 2, /data/b.txt, which is the row previewed below.
    parts.list().SetSettingsAt(2, own);
    // printArguments gives the options alone; the started command line below wraps them.
    QCOMPARE(parts.preview->printArguments(2), options);

    rightClick(*parts.view(), 2);
    QTRY_VERIFY(shownMenu(*parts.view()));
    QVERIFY(pick(shownMenu(*parts.view()), QStringLiteral("Preview")));
    // Waiting for the opened URL shows that the preview ran all the way, process included.
    QTRY_COMPARE(parts.fake.desktop.openedUrls.size(), 1);
    QCOMPARE(parts.fake.processes.started.size(), 1);
    const FakeProcesses::Started started = parts.fake.processes.started.first();
    // The text printer is expected in the program folder that the fakes provide.
    QCOMPARE(started.program, parts.fake.programFolder + QStringLiteral("/quillmark-print"));
    const QStringList args = started.args;
    QCOMPARE(args.mid(0, 2), (QStringList { "-d", "Beta" }));
    QCOMPARE(args.mid(2, options.size()), options);
    // Besides the -d pair and the options there are four more arguments: --pdf, the PDF's path,
    // "--" and the file.
    QCOMPARE(args.size(), 2 + options.size() + 4);
    QCOMPARE(args[2 + options.size()], QStringLiteral("--pdf"));
    // "--" before the path stops a file name that starts with a dash from being read as an option.
    QCOMPARE(args.mid(args.size() - 2), (QStringList { "--", "/data/b.txt" }));
    QVERIFY(parts.fake.dialogs.messages.isEmpty());
}

void TestFileSettings::windowReadsRunSettingsForPreview_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("options");
    // With nothing stored, the row's own page 5 is the only option.
    QTest::newRow("nothing stored") << QStringList() << QStringList { "-P", "5" };
    QTest::newRow("stored settings") << QStringList { "FontSize=12", "Header=none",
        "Copies=2" } << QStringList { "-n", "2", "-o", "collate=true", "--font-size=12", "--header=none", "-P", "5" };
    // Each stored value is invalid for its key and is dropped: a size that is not a number, a
    // quoted header, a paper name carrying extra words, and zero copies.
    QTest::newRow("values not valid are the defaults")
        << QStringList { "FontSize=nan", "Header=\"x\"", "Paper=A4 -o x", "Copies=0" } << QStringList { "-P", "5" };
}

void TestFileSettings::windowReadsRunSettingsForPreview()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, options);
    // The parts built by init are dropped, so only the window and its platform are live in this
    // test.
    m_parts.reset();
    FakePlatform fake;
    // Each "Key=value" pair goes into the fake settings file that the window reads.
    for (const QString& pair : std::as_const(stored))
        fake.settings.values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    fake.processes.onStart = [](const FakeProcesses::Started& started) {
        QFile pdf(started.args.value(started.args.indexOf(QStringLiteral("--pdf")) + 1));
        if (pdf.open(QIODevice::WriteOnly))
            pdf.write("%PDF-1.4\n");
    };
    // The window is built over the whole fake platform, so its preview takes the run's settings
    // from fake.settings.
    const std::unique_ptr<Form1> window = startWindow(fake.platform());
    window->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    // Only pages are set on the row, so every other option expected comes from the settings file.
    window->fileList().SetSettingsAt(1, settings(std::nullopt, QStringLiteral("5"), std::nullopt));
    // Counted before the preview, so processes that the window starts on its own are not mistaken
    // for the text printer.
    const int startedBefore = int(fake.processes.started.size());
    FileListView& view = *window->listView();
    rightClick(view, 1);
    QTRY_VERIFY(shownMenu(view));
    QVERIFY(pick(shownMenu(view), QStringLiteral("Preview")));
    QTRY_COMPARE(fake.desktop.openedUrls.size(), 1);
    QCOMPARE(fake.processes.started.size(), startedBefore + 1);
    const QStringList args = fake.processes.started.last().args;
    const qsizetype pdf = args.indexOf(QStringLiteral("--pdf"));
    QVERIFY(pdf >= 0);
    // After the printer named, if any, come the settings' arguments.
    const qsizetype from = args.value(0) == QLatin1String("-d") ? 2 : 0;
    // Everything between the printer pair and --pdf must match the expected options exactly.
    QCOMPARE(args.mid(from, pdf - from), options);
}

QTEST_MAIN(TestFileSettings)
#include "test_file_settings.moc"
