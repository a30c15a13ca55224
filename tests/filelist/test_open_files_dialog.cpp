// SPDX-License-Identifier: MIT
// The real Qt file-open dialog behind Add Text File(s): a user picks several
// files in it (typing their names, as the dialog allows), cancels it, or picks
// more than the result buffer holds.

#include "platform/QtDialogs.h"
#include "tests/filelist/ListWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

QFileDialog* openFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Once the dialog is open: go to folder, type the names and press Open; or
// press Cancel when names is empty. What the live dialog showed is kept.
struct DialogUser {
    QString folder;
    QStringList names;
    QString title;
    QStringList filters;
    bool readOnly = false;
    bool answered = false;

    void answerNextDialog()
    {
        QTimer::singleShot(0, qApp, [this] { answer(); });
    }

    void answer()
    {
        QFileDialog* dialog = openFileDialog();
        if (!dialog) {
            QTimer::singleShot(10, qApp, [this] { answer(); });
            return;
        }
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        answered = true;
        if (names.isEmpty() || !buttons || !nameEdit) {
            dialog->reject();
            return;
        }
        // As a user does: show all files, go to the folder, wait until its
        // files are listed, type the names and press Open.
        dialog->selectNameFilter(QStringLiteral("All Files (*)"));
        dialog->setDirectory(folder);
        auto* files = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const bool listed
            = files && QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) >= names.size(); });
        if (!listed) {
            dialog->reject();
            return;
        }
        nameEdit->setFocus();
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        QTest::keyClicks(nameEdit, quoted.join(QLatin1Char(' ')));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject(); // the dialog refused the names: leave it
    }
};

} // namespace

class TestOpenFilesDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void pickSeveralFiles();
    void pickOneFile();
    void cancel();
    void selectionLargerThanBuffer();

private:
    void makeFiles(const QStringList& names);
    QTemporaryDir m_folder;
};

void TestOpenFilesDialog::init()
{
    QVERIFY(m_folder.isValid());
}

void TestOpenFilesDialog::makeFiles(const QStringList& names)
{
    for (const QString& name : names) {
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text\n");
    }
}

void TestOpenFilesDialog::pickSeveralFiles()
{
    makeFiles({ QStringLiteral("a.txt"), QStringLiteral("b c.txt"), QStringLiteral("-d.log") });
    QtDialogs qtDialogs;
    ListWindow window;
    Platform platform = window.fake.platform();
    platform.dialogs = &qtDialogs;
    QVERIFY(window.start(&platform));

    DialogUser user;
    user.folder = m_folder.path();
    user.names = QStringList { "b c.txt", "-d.log", "a.txt" };
    user.answerNextDialog();
    window.click(1);

    QVERIFY(user.answered);
    QCOMPARE(user.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(user.filters, (QStringList { QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)") }));
    QVERIFY(user.readOnly);
    // Each file once, in whichever order the dialog lists its selection.
    QStringList expected { m_folder.filePath("b c.txt"), m_folder.filePath("-d.log"), m_folder.filePath("a.txt") };
    QStringList rows = window.rows();
    rows.sort();
    expected.sort();
    QCOMPARE(rows, expected);
}

void TestOpenFilesDialog::pickOneFile()
{
    makeFiles({ QStringLiteral("only.txt") });
    QtDialogs dialogs;
    DialogUser user;
    user.folder = m_folder.path();
    user.names = QStringList { "only.txt" };
    user.answerNextDialog();
    Dialogs::OpenFilesRequest request;
    request.title = QStringLiteral("Pick");
    request.filter = QStringLiteral("Text Files (*.txt)|*.txt|");
    request.maxFileSize = 30000;
    QCOMPARE(dialogs.openFiles(request), m_folder.filePath("only.txt"));
}

void TestOpenFilesDialog::cancel()
{
    QtDialogs qtDialogs;
    ListWindow window;
    Platform platform = window.fake.platform();
    platform.dialogs = &qtDialogs;
    QVERIFY(window.start(&platform));

    DialogUser user;
    user.answerNextDialog();
    window.click(1);

    QVERIFY(user.answered);
    QCOMPARE(window.list().Count(), 0);
    QCOMPARE(window.fake.dialogs.messages.size(), 0);
}

void TestOpenFilesDialog::selectionLargerThanBuffer()
{
    makeFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    QtDialogs dialogs;
    DialogUser user;
    user.folder = m_folder.path();
    user.names = QStringList { "a.txt", "b.txt" };
    user.answerNextDialog();
    Dialogs::OpenFilesRequest request;
    request.filter = QStringLiteral("All Files (*.*)|*.*|");
    // Room for the folder and one name only.
    request.maxFileSize = static_cast<int>(m_folder.path().size()) + 8;
    try {
        dialogs.openFiles(request);
        QFAIL("the selection fitted");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::BufferTooSmall));
    }
    QVERIFY(user.answered);
}

QTEST_MAIN(TestOpenFilesDialog)
#include "test_open_files_dialog.moc"
