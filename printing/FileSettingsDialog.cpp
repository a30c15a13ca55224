// SPDX-License-Identifier: MIT
#include "printing/FileSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The two-sided choices as the dialog names them, by the table's values.
QString sidesName(const QString& value)
{
    // A value that none of these match is shown as the table spells it.
    if (value == QLatin1String("one-sided"))
        return FileSettingsDialog::tr("Off");
    if (value == QLatin1String("two-sided-long-edge"))
        return FileSettingsDialog::tr("Long edge");
    if (value == QLatin1String("two-sided-short-edge"))
        return FileSettingsDialog::tr("Short edge");
    if (value == QLatin1String(PrintSettings::ManualTwoSided))
        return FileSettingsDialog::tr("Manually (turn the stack over)");
    return value;
}

} // namespace

// m_settings starts as the given settings, so settings() returns them unchanged after Cancel.
FileSettingsDialog::FileSettingsDialog(const QString& path, const FileSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FileSettingsDialog"));
    setWindowTitle(tr("Settings for This File"));

    auto* file = new QLabel(path, this);
    file->setObjectName(QStringLiteral("file"));
    file->setTextFormat(Qt::PlainText);
    file->setWordWrap(true);

    // One below the table's least number of copies stands for the run's.
    const PrintSettingRow& copiesRow = printSettingRow(PrintSetting::Copies);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("copies"));
    // With a table minimum of 1 the box starts at 0, and 0 shows "As for the run" instead of a
    // number.
    m_copies->setRange(int(copiesRow.minimum) - 1, int(copiesRow.maximum));
    m_copies->setSpecialValueText(tr("As for the run"));
    // A file with no copies of its own opens on that special value.
    m_copies->setValue(settings.copies.value_or(m_copies->minimum()));

    m_pages = new QLineEdit(settings.pages, this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setPlaceholderText(tr("All pages"));
    m_pages->setToolTip(tr("Empty for all pages, or pages and ranges such as 1-3,7"));

    m_sides = new QComboBox(this);
    m_sides->setObjectName(QStringLiteral("sides"));
    // Item 0 carries no data and stands for the run; each later item carries its table value as
    // data, which chosen() reads back.
    m_sides->addItem(tr("As for the run"));
    for (const char* choice : printSettingRow(PrintSetting::Sides).choices) {
        const QString value = QString::fromLatin1(choice);
        m_sides->addItem(sidesName(value), value);
    }
    // findData gives -1 for a value the table does not list; clamping it to 0 shows "As for the
    // run", and OK then leaves sides unset.
    m_sides->setCurrentIndex(settings.sides ? std::max(0, m_sides->findData(*settings.sides)) : 0);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    // It stays hidden until chosen() finds a page list that is not one.
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("&Copies:"), m_copies);
    form->addRow(tr("&Pages:"), m_pages);
    form->addRow(tr("&Two-sided:"), m_sides);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // A reset-role button does not close the dialog; only its clicked signal, connected below,
    // acts.
    QPushButton* reset = buttons->addButton(tr("As for the &Run"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("asForTheRun"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FileSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FileSettingsDialog::reject);
    connect(reset, &QPushButton::clicked, this, &FileSettingsDialog::asForTheRun);
    // A mended list takes the word away.
    connect(m_pages, &QLineEdit::textEdited, this, [this] {
        m_problem->hide();
        m_pages->setAccessibleDescription(QString());
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

void FileSettingsDialog::asForTheRun()
{
    // The minimum is the special value, so chosen() then leaves copies unset.
    m_copies->setValue(m_copies->minimum());
    m_pages->clear();
    m_sides->setCurrentIndex(0);
    m_problem->hide();
    m_pages->setAccessibleDescription(QString());
}

std::optional<FileSettings> FileSettingsDialog::chosen()
{
    FileSettings settings;
    // Only a value above the minimum becomes the file's own copies.
    if (m_copies->value() != m_copies->minimum())
        settings.copies = m_copies->value();
    // A page list holds no blanks: "1-3, 7" is "1-3,7".
    QString pages = m_pages->text();
    // Text of only blanks becomes empty, which means all pages.
    pages.remove(QRegularExpression(QStringLiteral("\\s")));
    // An empty list is not checked: it stands for all pages.
    if (!pages.isEmpty() && !FileSettings::isPageList(pages)) {
        m_problem->setText(tr("\"%1\" is not a list of pages. Write page numbers from 1 and ranges, separated by "
                              "commas, such as 1-3,7 or 10-; or leave it empty for all pages.")
                               .arg(m_pages->text()));
        m_problem->show();
        // The focus goes back to the list, where a screen reader reads why.
        m_pages->setAccessibleDescription(m_problem->text());
        m_pages->setFocus(Qt::OtherFocusReason);
        m_pages->selectAll();
        // accept() returns early on nullopt, so the dialog stays open.
        return std::nullopt;
    }
    // The stored list has no blanks; empty still means all pages.
    settings.pages = pages;
    // Index 0 leaves sides unset, so the run's choice applies.
    if (m_sides->currentIndex() > 0)
        settings.sides = m_sides->currentData().toString();
    return settings;
}

void FileSettingsDialog::accept()
{
    // chosen() shows the problem and moves focus as it checks, so it is called only here.
    const std::optional<FileSettings> settings = chosen();
    if (!settings)
        return;
    m_settings = *settings;
    // The dialog closes only once the new settings are stored.
    QDialog::accept();
}
