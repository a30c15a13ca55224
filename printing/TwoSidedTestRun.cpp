// SPDX-License-Identifier: MIT
#include "printing/TwoSidedTestRun.h"

#include "base/MsgBox.h"
#include "platform/PrivateFolder.h"
#include "printing/PrintRun.h"
#include "printing/TwoSidedPlan.h"
#include "printing/TwoSidedTestPage.h"

#include <QComboBox>
#include <QFile>

TwoSidedTestRun::TwoSidedTestRun(PrintRun& run, const QComboBox& pauseChoice, Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_run(run)
    , m_pauseChoice(pauseChoice)
    , m_dialogs(dialogs)
{
    // The run has ended and its text printers with it: the file can go.
    connect(&m_run, &PrintRun::finished, this, [this] { m_folder.reset(); });
}

TwoSidedTestRun::~TwoSidedTestRun() = default;

void TwoSidedTestRun::print(const QString& printer, const PrintSettings& shown)
{
    // Refusing here also keeps a test page's folder from being replaced, and so deleted, while its
    // own run still reads it.
    if (m_run.running()) {
        msgBox(m_dialogs, tr("A print run is in progress. Print the test page once it has ended."));
        return;
    }
    // A fresh folder is made for each print; one kept from an earlier test page is released when
    // replaced.
    m_folder = std::make_unique<PrivateFolder>(QStringLiteral("test-page"));
    const QString path = m_folder->path() + QStringLiteral("/Two-sided test page.txt");
    QFile file(path);
    // NewOnly makes the open fail if the file already exists. A folder error is reported in
    // preference to the file's own error.
    if (!m_folder->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || file.write(TwoSidedTestPage::text()) < 0 || !file.flush()) {
        msgBox(m_dialogs,
            tr("The test page cannot be written: %1")
                .arg(m_folder->isValid() ? file.errorString() : m_folder->errorString()));
        // The folder is dropped at once on failure, since no run will use it.
        m_folder.reset();
        return;
    }
    file.close();
    PrintSettings settings = TwoSidedTestPage::settingsFor(shown);
    // Sides is forced to manual two-sided whatever the dialog shows, so twoSidedByHand always
    // returns steps here.
    settings.set(PrintSetting::Sides, QString::fromLatin1(PrintSettings::ManualTwoSided));
    PrintRequest request;
    request.paths = QStringList { path };
    request.options = settings.arguments();
    request.printer = printer;
    request.pauseEntry = m_pauseChoice.currentText();
    // One file with no own settings gives two steps: its fronts, then its backs, reversed when the
    // output face is "up".
    request.steps = twoSidedByHand(settings, 1, {});
    m_run.start(request);
}
