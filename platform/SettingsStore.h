// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The per-user settings store: text values under a key, in the program's one
// application entry and section. Writes are durable when set() returns; a
// write that cannot be made durable throws Failure and leaves the stored
// values as they were.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString& key, const QString& defaultValue) = 0;
    virtual void set(const QString& key, const QString& value) = 0;
};
