// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Who makes the program, and where users reach them.
namespace Vendor {
inline const QString ProductName = QStringLiteral("Quillmark");
inline const QString HomePage = QStringLiteral("https://quillmark.example.org/");
inline const QString SupportEmail = QStringLiteral("support@quillmark.example.org");
} // namespace Vendor
