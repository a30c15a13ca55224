// SPDX-License-Identifier: MIT
// What a screen reader hears: every control of the window read through
// QAccessible, as an assistive technology reads it.

#include "base/CaptionProgressBar.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace {

// The names of the list's children from the first on, as a screen reader
// walks them, with their roles.
QStringList childNames(QAccessibleInterface* list, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child && child->role() == role)
            names << child->text(QAccessible::Name);
    }
    return names;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private:
    QAccessibleInterface* control(const QString& name) const
    {
        QWidget* widget = name == QLatin1String("Form1") ? m_form.get() : m_form->findChild<QWidget*>(name);
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;

private Q_SLOTS:
    void init()
    {
        m_fake = std::make_unique<FakePlatform>();
        m_fake->printers.queues = { QStringLiteral("Office_Laser"), QStringLiteral("Reception_Inkjet") };
        m_fake->printers.defaultQueue = QStringLiteral("Office_Laser");
        m_form = startWindow(m_fake->platform());
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
        m_fake.reset();
    }

    // Each control is named by its caption, or for the controls without one
    // by the label it sits under: never by its current value or a symbol.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("ListView1") << "Text File(s)" << QAccessible::List;
        QTest::newRow("ProgressBar1") << "Progress Bar" << QAccessible::ProgressBar;
        QTest::newRow("Frame1") << "Select Printer" << QAccessible::Grouping;
        QTest::newRow("PushButton3") << "Move Up" << QAccessible::Button;
        QTest::newRow("PushButton5") << "Move Down" << QAccessible::Button;
        QTest::newRow("PushButton1") << "Add Text File(s)" << QAccessible::Button;
        QTest::newRow("PushButton4") << "Add All Text Files In Folder" << QAccessible::Button;
        QTest::newRow("PushButton2") << "Start Printing" << QAccessible::Button;
        QTest::newRow("PushButton6") << "Clear List" << QAccessible::Button;
        QTest::newRow("PushButton7") << "Load Sample/Example Files" << QAccessible::Button;
        QTest::newRow("Frame2") << "Pause Option" << QAccessible::Grouping;
        QTest::newRow("PushButton8") << "Pause help" << QAccessible::Button;
        QTest::newRow("Form1") << "Quillmark" << QAccessible::Client;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QAccessibleInterface* accessible = control(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), role);
    }

    // A drop-down is read as its label and its current choice. Qt on Linux
    // gives a drop-down's current choice as its name and its label as a
    // "labelled by" relation, which is how screen readers there find it;
    // the name set for other platforms is the same label.
    void dropDownsAreReadAsLabelAndChoice_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("choice");
        QTest::newRow("Combo1") << "Select Printer"
                                << "Office_Laser";
        QTest::newRow("Combo2") << "Pause Option"
                                << "5 seconds";
    }

    void dropDownsAreReadAsLabelAndChoice()
    {
        QFETCH(QString, label);
        QFETCH(QString, choice);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QAccessibleInterface* accessible = control(name);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::ComboBox);
        QCOMPARE(accessible->text(QAccessible::Value), choice);
        QStringList labels;
        const auto relations = accessible->relations(QAccessible::Label);
        for (const auto& relation : relations)
            labels << relation.first->text(QAccessible::Name);
        QCOMPARE(labels, QStringList { label });
        QCOMPARE(m_form->findChild<QWidget*>(name)->accessibleName(), label);
    }

    void listTooltipIsItsDescription()
    {
        QCOMPARE(control(QStringLiteral("ListView1"))->text(QAccessible::Description),
            QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and out "
                           "of window to reveal full names."));
    }

    // The list's rows as a screen reader reads them: the header first, then
    // one list item a row in list order, named by the path shown, the
    // selected row marked selected; the list is also a table of one column.
    void rowsAreReadInOrder()
    {
        FileList& list = m_form->fileList();
        const QStringList paths { "/home/u/b.txt", "/home/u/a \"quoted\" name.txt", "/srv/c.log" };
        for (const QString& path : paths)
            list.AppendPath(path);
        list.SelectAt(2);
        QAccessibleInterface* accessible = control(QStringLiteral("ListView1"));
        QVERIFY(accessible);

        QAccessibleInterface* header = accessible->child(0);
        QVERIFY(header);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Text File(s)"));
        QCOMPARE(childNames(accessible, QAccessible::ListItem), paths);
        for (int row = 0; row < paths.size(); ++row) {
            QAccessibleInterface* item = accessible->child(row + 1);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(accessible->indexOfChild(item), row + 1);
            QCOMPARE(item->parent(), accessible);
            QCOMPARE(item->state().selected, row == 1);
            QVERIFY(item->state().selectable);
            QVERIFY(!item->rect().isEmpty());
            QCOMPARE(accessible->childAt(item->rect().center().x(), item->rect().center().y()), item);
        }
        // The scroll bars stay where a screen reader found them before.
        const int count = accessible->childCount();
        QCOMPARE(count, 1 + 3 + 2);
        QCOMPARE(accessible->child(count - 2)->object(), m_form->listView()->verticalScrollBar());
        QCOMPARE(accessible->child(count - 1)->object(), m_form->listView()->horizontalScrollBar());

        QAccessibleTableInterface* table = accessible->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 1);
        QCOMPARE(table->columnDescription(0), QStringLiteral("Text File(s)"));
        QCOMPARE(table->selectedRows(), QList<int> { 1 });
        QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), paths[2]);
        QAccessibleTableCellInterface* cell = table->cellAt(1, 0)->tableCellInterface();
        QVERIFY(cell && cell->isSelected());
        QCOMPARE(cell->rowIndex(), 1);
        QCOMPARE(cell->columnHeaderCells().value(0), header);
    }

    // Rows made for a screen reader follow the list as it changes.
    void rowsFollowTheList()
    {
        FileList& list = m_form->fileList();
        for (const char* path : { "/one.txt", "/two.txt", "/three.txt" })
            list.AppendPath(QString::fromLatin1(path));
        QAccessibleInterface* accessible = control(QStringLiteral("ListView1"));
        QCOMPARE(childNames(accessible, QAccessible::ListItem), (QStringList { "/one.txt", "/two.txt", "/three.txt" }));

        list.RemoveAt(1);
        list.InsertPathAt(2, QStringLiteral("/new.txt"));
        list.SetPathAt(1, QStringLiteral("/renamed.txt"));
        list.AppendPath(QStringLiteral("/last.txt"));
        QCOMPARE(childNames(accessible, QAccessible::ListItem),
            (QStringList { "/renamed.txt", "/new.txt", "/three.txt", "/last.txt" }));
        list.Clear();
        QCOMPARE(childNames(accessible, QAccessible::ListItem), QStringList());
        QCOMPARE(accessible->childCount(), 3);
    }

    // A row with print settings of its own is described by them in words;
    // its name stays the path, and the words go with the settings and move
    // with the row's file.
    void rowSettingsAreItsDescription()
    {
        FileList& list = m_form->fileList();
        for (const char* path : { "/one.txt", "/two.txt", "/three.txt" })
            list.AppendPath(QString::fromLatin1(path));
        QAccessibleInterface* accessible = control(QStringLiteral("ListView1"));
        QCOMPARE(accessible->child(2)->text(QAccessible::Description), QString());

        FileSettings settings;
        settings.copies = 2;
        settings.pages = QStringLiteral("1-3");
        list.SetSettingsAt(2, settings);
        QAccessibleInterface* row = accessible->child(2);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("/two.txt"));
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("2 copies, pages 1\u20133"));
        QCOMPARE(accessible->tableInterface()->cellAt(1, 0)->text(QAccessible::Description),
            QStringLiteral("2 copies, pages 1\u20133"));
        QCOMPARE(accessible->child(1)->text(QAccessible::Description), QString());

        settings = {};
        settings.sides = QStringLiteral("two-sided-long-edge");
        list.SetSettingsAt(2, settings);
        QCOMPARE(accessible->child(2)->text(QAccessible::Description), QStringLiteral("two-sided, long edge"));

        // Move Up takes the words along with the file.
        list.SelectAt(2);
        QTest::mouseClick(m_form->pushButton(3), Qt::LeftButton);
        QCOMPARE(childNames(accessible, QAccessible::ListItem), (QStringList { "/two.txt", "/one.txt", "/three.txt" }));
        QCOMPARE(accessible->child(1)->text(QAccessible::Description), QStringLiteral("two-sided, long edge"));
        QCOMPARE(accessible->child(2)->text(QAccessible::Description), QString());

        list.SetSettingsAt(1, {});
        QCOMPARE(accessible->child(1)->text(QAccessible::Description), QString());
        QCOMPARE(accessible->child(1)->text(QAccessible::Name), QStringLiteral("/two.txt"));
    }

    // The row that is current (by click or key) is the list's focused
    // child, which a screen reader reads when the focus moves.
    void currentRowIsTheFocusedChild()
    {
        FileList& list = m_form->fileList();
        for (const char* path : { "/home/u/b.txt", "/home/u/a.txt", "/home/u/c.txt" })
            list.AppendPath(QString::fromLatin1(path));
        FileListView* view = m_form->listView();
        QAccessibleInterface* accessible = control(QStringLiteral("ListView1"));
        m_form->activateWindow();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(accessible->focusChild(), nullptr);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        QAccessibleInterface* focused = accessible->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("/home/u/a.txt"));
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);

        QTest::keyClick(view, Qt::Key_Down);
        focused = accessible->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("/home/u/c.txt"));
        QVERIFY(focused->state().focused && focused->state().selected);
        QVERIFY(!accessible->child(2)->state().selected);
        QCOMPARE(list.SelectedPosition(), std::optional<int>(3));
    }

    // A screen reader can make a row the current, selected one.
    void rowCanBeSelectedByAssistiveTechnology()
    {
        FileList& list = m_form->fileList();
        for (const char* path : { "/one.txt", "/two.txt" })
            list.AppendPath(QString::fromLatin1(path));
        QAccessibleInterface* row = control(QStringLiteral("ListView1"))->child(2);
        QVERIFY(row->actionInterface());
        QCOMPARE(row->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::setFocusAction() });
        row->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(list.SelectedPosition(), std::optional<int>(2));
        QVERIFY(row->state().selected);
    }

    // The bar's caption is what it says: the file being printed.
    void progressCaptionIsTheValueText()
    {
        auto* bar = m_form->progressBar();
        QAccessibleInterface* accessible = control(QStringLiteral("ProgressBar1"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Progress Bar"));
        bar->setValue(33);
        bar->setCaption(QStringLiteral("Processing: 100% sure.txt"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Processing: 100% sure.txt"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress Bar"));
        QVERIFY(accessible->valueInterface());
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), 33);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
