// SPDX-License-Identifier: MIT
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// On Windows the user's temporary folder (%TEMP%, in the user's own
// profile) is private already; the folder is made there by QTemporaryDir.

PrivateFolder::PrivateFolder(const QString& tag)
{
    QString name = root() + QStringLiteral("/quillmark-%1-").arg(QCoreApplication::applicationPid());
    if (!tag.isEmpty())
        name += tag + QLatin1Char('-');
    QTemporaryDir made(name + QStringLiteral("XXXXXX"));
    if (!made.isValid()) {
        m_error = made.errorString();
        return;
    }
    made.setAutoRemove(false);
    m_path = QFile::encodeName(made.path());
}

PrivateFolder::~PrivateFolder()
{
    remove();
}

QString PrivateFolder::path() const
{
    return QFile::decodeName(m_path);
}

bool PrivateFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    const bool removed = QDir(QFile::decodeName(m_path)).removeRecursively();
    m_path.clear();
    return removed;
}

QString PrivateFolder::root()
{
    return QDir::tempPath();
}

void PrivateFolder::removeLeftovers()
{
}
