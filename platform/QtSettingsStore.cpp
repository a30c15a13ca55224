#include "platform/QtSettingsStore.h"

#include "platform/Failure.h"

#include <QFileInfo>

QtSettingsStore::QtSettingsStore(const QString& application, const QString& section)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, application))
    , m_section(section)
{
}

QString QtSettingsStore::fileName() const
{
    return m_settings->fileName();
}

QString QtSettingsStore::problem() const
{
    switch (m_settings->status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("The settings file %1 cannot be read or written.").arg(fileName());
    case QSettings::FormatError:
        return QStringLiteral("The settings file %1 is damaged.").arg(fileName());
    }
    return {};
}

QString QtSettingsStore::get(const QString& key, const QString& defaultValue)
{
    if (m_settings->status() != QSettings::NoError)
        return defaultValue;
    const QVariant value = m_settings->value(m_section + QLatin1Char('/') + key);
    return value.isValid() ? value.toString() : defaultValue;
}

void QtSettingsStore::set(const QString& key, const QString& value)
{
    // QSettings rewrites the whole file from what it parsed; writing over a
    // file it could not parse would drop every value it failed to read.
    if (m_settings->status() != QSettings::NoError)
        throw Failure(Failure::PermissionDenied, problem() + QStringLiteral(" The setting was not saved."));
    m_settings->setValue(m_section + QLatin1Char('/') + key, value);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        const QString why = problem();
        // A fresh object clears the error, so that a later change is tried
        // again; Qt keeps this one pending and saves it with that change.
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 m_settings->organizationName());
        throw Failure(Failure::PermissionDenied, why + QStringLiteral(" The setting was not saved."));
    }
}
