// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SettingsStore.h"

#include <QString>

// The current user's part of the registry: the key
// HKEY_CURRENT_USER\Software\<application>\<section>, one string value
// (REG_SZ) per setting under the setting's own name, where QSettings in its
// native format on Windows keeps them too. A write is flushed to disk before
// set() returns; a value that does not change is not written at all. A value
// of another type reads as absent and is never overwritten.
class RegistrySettingsStore final : public SettingsStore {
public:
    RegistrySettingsStore(const QString& application, const QString& section);

    QString get(const QString& key, const QString& defaultValue) override;
    void set(const QString& key, const QString& value) override;

    // The key's path below HKEY_CURRENT_USER.
    const QString& keyPath() const { return m_keyPath; }

private:
    QString m_keyPath;
};
