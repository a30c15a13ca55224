// SPDX-License-Identifier: MIT
// What a screen reader hears: every control of the window read through
// QAccessible, as an assistive technology reads it.

#include "base/CaptionProgressBar.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <memory>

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
