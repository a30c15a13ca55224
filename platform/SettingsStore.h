// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

// The per-user settings store: text values under a key, in the program's one
// application entry and section. Writes are durable when set() returns; a
// write that cannot be made durable throws Failure and leaves the stored
// values as they were.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString get(const QString& key, const QString& defaultValue) = 0;
    // Hands look the key's text as the UTF-8 bytes the store keeps it in, for
    // a long value that is only to be looked at, and answers true; answers
    // false, without calling look, where the store cannot do that without
    // decoding it (get() gives the text then). An absent key is empty.
    virtual bool lookAtUtf8(const QString& key, const std::function<void(QByteArrayView)>& look)
    {
        Q_UNUSED(key);
        Q_UNUSED(look);
        return false;
    }
    virtual void set(const QString& key, const QString& value) = 0;
};
