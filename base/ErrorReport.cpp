// SPDX-License-Identifier: MIT
#include "base/ErrorReport.h"

#include "base/Vendor.h"

#include <QCoreApplication>

QString errorReportText(const QString& procedure, int line, const QString& description)
{
    return description + QStringLiteral("\r\n")
        + QCoreApplication::translate("ErrorReport", "in %1 at line %2").arg(procedure, QString::number(line))
        + QStringLiteral("\r\r")
        + QCoreApplication::translate("ErrorReport", "Please email screenshot of this message to %1")
              .arg(Vendor::SupportEmail);
}

void ShowErrorReport(Dialogs& dialogs, const QString& procedure, int line, const QString& description)
{
    // Every report is a warning with only an OK button, captioned "Application Error".
    dialogs.message(errorReportText(procedure, line, description),
        QCoreApplication::translate("ErrorReport", "Application Error"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}
