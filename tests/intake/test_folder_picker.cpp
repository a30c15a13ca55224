// SPDX-License-Identifier: MIT
// The folder picker over the real Qt folder dialog: opened on the start
// folder, answered by a zero-delay timer queued before it opens.

#include "intake/FolderPicker.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Clicks the dialog's button of the given role, as the user would.
void clickButton(QFileDialog* dialog, QDialogButtonBox::ButtonRole role)
{
    // Looks up the dialog's button box. QVERIFY inside this void helper only returns from the
    // helper, but the running test is still marked failed, so nothing is clicked.
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == role) {
            // Clicking a disabled button does nothing, which would leave the dialog open until the
            // guard in pick() rejects it. Checking here makes that case fail at the button
            // instead.
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    // Reached only when the box holds no button with the asked role.
    QFAIL("no such button");
}

void accept(QFileDialog* dialog)
{
    clickButton(dialog, QDialogButtonBox::AcceptRole);
}

void reject(QFileDialog* dialog)
{
    clickButton(dialog, QDialogButtonBox::RejectRole);
}

} // namespace

class TestFolderPicker : public QObject {
    Q_OBJECT

private:
    // Runs the picker; answer() is called with the open dialog.
    QString pick(const QString& startFolder, std::function<void(QFileDialog*)> answer)
    {
        m_seenDirectory.clear();
        m_seenTitle.clear();
        // Queued before BrowseFolder opens the modal dialog. With zero delay it runs once the
        // dialog's own event loop is turning, so the dialog is then the active modal widget. If no
        // file dialog is active, nothing is recorded and answer() is not called.
        QTimer::singleShot(0, this, [this, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Read before answer() runs, because the answer may move the dialog to another folder.
            // The tests compare these with the start folder and the title.
            m_seenDirectory = dialog->directory().absolutePath();
            m_seenTitle = dialog->windowTitle();
            answer(dialog);
        });
        // Should the answer fail, the dialog is closed all the same.
        QTimer guard;
        guard.setSingleShot(true);
        // Ten seconds after start, this rejects whatever modal widget is active, so a failed or
        // skipped answer cannot leave BrowseFolder waiting forever. Destroying guard at the end of
        // pick() stops it.
        connect(&guard, &QTimer::timeout, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject");
        });
        guard.start(10000);
        QtDialogs dialogs;
        return BrowseFolder(dialogs, QStringLiteral("Please select folder:"), startFolder);
    }

    // Cleared at each pick, so a dialog that never appeared leaves both empty.
    QString m_seenDirectory;
    QString m_seenTitle;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void opensOnTheStartFolder()
    {
        const QString start = m_dir.path();
        // QTemporaryDir gives the path without an ending separator, and accepting unchanged must
        // give back exactly that string.
        QCOMPARE(pick(start, [](QFileDialog* dialog) { accept(dialog); }), start);
        QCOMPARE(m_seenDirectory, start);
        QCOMPARE(m_seenTitle, QStringLiteral("Please select folder:"));
    }

    void confirmsAnotherFolder()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("inner folder")));
        const QString inner = m_dir.path() + QStringLiteral("/inner folder");
        QCOMPARE(pick(m_dir.path(),
                     [inner](QFileDialog* dialog) {
                         dialog->setDirectory(inner);
                         accept(dialog);
                     }),
            inner);
    }

    void rootKeepsItsSeparator()
    {
        QCOMPARE(pick(m_dir.path(),
                     [](QFileDialog* dialog) {
                         // Root is the folder whose path is nothing but its separator. The result
                         // must stay "/" and must not lose it.
                         dialog->setDirectory(QStringLiteral("/"));
                         accept(dialog);
                     }),
            QStringLiteral("/"));
    }

    void cancelGivesEmpty_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("move");
        // Both a null start and a start that does not exist must still open the dialog, which the
        // opened flag proves.
        QTest::newRow("first use, no start folder") << QString() << false;
        QTest::newRow("start folder that no longer exists") << QStringLiteral("/no/such/folder") << false;
        QTest::newRow("after moving the selection") << QString() << true;
    }

    void cancelGivesEmpty()
    {
        QFETCH(QString, start);
        QFETCH(bool, move);
        const QString elsewhere = m_dir.path();
        // Set inside the answer, so an empty result is known to come from the cancel and not from
        // a dialog that never showed.
        bool opened = false;
        QCOMPARE(pick(start,
                     [&](QFileDialog* dialog) {
                         opened = true;
                         // Moving first checks that cancelling does not hand back the folder the
                         // dialog was showing.
                         if (move)
                             dialog->setDirectory(elsewhere);
                         reject(dialog);
                     }),
            QString());
        QVERIFY(opened);
    }
};

QTEST_MAIN(TestFolderPicker)
#include "test_folder_picker.moc"
