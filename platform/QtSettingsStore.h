#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

// The INI file $XDG_CONFIG_HOME/<application>.conf, one group per section.
// A damaged or unreadable file reads as empty (every key gives its default)
// and is never overwritten: writes fail instead, so no earlier value is lost.
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore(const QString& application, const QString& section);

    QString get(const QString& key, const QString& defaultValue) override;
    void set(const QString& key, const QString& value) override;

    QString fileName() const;
    // Empty while the file is readable; otherwise why it is not.
    QString problem() const;

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_section;
};
