// SPDX-License-Identifier: MIT
#include "base/ErrorReport.h"

#include "base/Vendor.h"

QString errorReportText(const QString& procedure, int line, const QString& description)
{
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + procedure + QLatin1Char(' ')
        + QStringLiteral("at line ") + QString::number(line) + QStringLiteral("\r\r")
        + QStringLiteral("Please email screenshot of this message to ") + Vendor::SupportEmail;
}

void ShowErrorReport(Dialogs& dialogs, const QString& procedure, int line, const QString& description)
{
    dialogs.message(errorReportText(procedure, line, description), QStringLiteral("Application Error"),
        Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}
