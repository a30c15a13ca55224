// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Resources.h"

class QtResources final : public Resources {
public:
    bool isPlainFile(const QString& path) override;
    QCursor loadPointer(const QString& path) override;
    QString loadSkin(const QString& path) override;

    // Throws Failure when text is not a well-formed style sheet (not UTF-8,
    // holds NUL characters or unbalanced braces).
    static QString checkedStyleSheet(const QByteArray& bytes, const QString& path);
};
