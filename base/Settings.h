// SPDX-License-Identifier: MIT
#pragma once

// The program's remembered choices: one table of keys with their defaults,
// over the per-user store (application "Vellorin", section "Quillmark").
// Values are texts; positions are converted on reading.

#include "platform/SettingsStore.h"
#include "shared/PrintSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

class Settings {
public:
    // PrinterName keeps the chosen printer's name beside its position
    // (Combo1), so that a changed printer list still finds that printer.
    enum class Key { Combo1, Combo2, Extension, LastFolder, Snapshot, PrinterName };

    static inline const QString Application = QStringLiteral("Vellorin");
    static inline const QString Section = QStringLiteral("Quillmark");

    explicit Settings(SettingsStore& store)
        : m_store(store)
    {
    }

    static QString name(Key key);
    static QString defaultValue(Key key);

    // The stored text, or the key's default from the table.
    QString read(Key key) const;
    // The stored text, or the given default.
    QString read(Key key, const QString& defaultValue) const;
    // Hands look the stored text as UTF-8 bytes where the store keeps it so
    // (true); false, without calling look, where it must be read as text.
    bool lookAtUtf8(Key key, const std::function<void(QByteArrayView)>& look) const;
    // Stores the text at once; throws Failure when it cannot be stored.
    void write(Key key, const QString& value);

    // The print settings kept in the program's section under the keys of
    // their table (shared/PrintSettings): an absent key is the default, and a
    // stored value that is not valid gives the default with its key in
    // replaced.
    PrintSettings readPrintSettings(QStringList* replaced = nullptr) const;
    // Writes only the keys whose value differs from what is stored; the
    // other keys and sections stay as they are. Throws Failure when one
    // cannot be stored.
    void writePrintSettings(const PrintSettings& settings);

    // Text to a 16-bit whole number: blanks around it are allowed, a fraction
    // is rounded half to even; throws Failure TypeMismatch for a text that is
    // not a number and Overflow outside -32768..32767.
    static qint16 toWholeNumber(const QString& text);

private:
    // The stored text of a key, nullopt when the key is absent.
    std::optional<QString> stored(const QString& key) const;

    SettingsStore& m_store;
};
