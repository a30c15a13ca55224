// SPDX-License-Identifier: MIT
#include "base/Settings.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// One row of the key table: the key, its name in the store and its default text.
struct KeyInfo {
    Settings::Key key;
    const char* name;
    const char* defaultValue;
};

// Combo1 has no default of its own: its reader passes one.
constexpr KeyInfo Keys[] = {
    { Settings::Key::Combo1, "Combo1", "" },
    { Settings::Key::Combo2, "Combo2", "5" },
    { Settings::Key::Extension, "Extension", "txt" },
    { Settings::Key::LastFolder, "LastFolder", "" },
    { Settings::Key::Snapshot, "Snapshot", "" },
    { Settings::Key::PrinterName, "PrinterName", "" },
};

// A linear search over the six rows; a key missing from the table gets the first row (Combo1),
// whose default is empty.
const KeyInfo& info(Settings::Key key)
{
    for (const KeyInfo& entry : Keys) {
        if (entry.key == key)
            return entry;
    }
    return Keys[0];
}

} // namespace

QString Settings::name(Key key)
{
    return QString::fromLatin1(info(key).name);
}

QString Settings::defaultValue(Key key)
{
    return QString::fromLatin1(info(key).defaultValue);
}

QString Settings::read(Key key) const
{
    // With nothing stored, read(Key::Extension) gives "txt" and read(Key::Combo2) gives "5".
    return read(key, defaultValue(key));
}

QString Settings::read(Key key, const QString& defaultValue) const
{
    return m_store.get(name(key), defaultValue);
}

bool Settings::lookAtUtf8(Key key, const std::function<void(QByteArrayView)>& look) const
{
    return m_store.lookAtUtf8(name(key), look);
}

void Settings::write(Key key, const QString& value)
{
    m_store.set(name(key), value);
}

std::optional<QString> Settings::stored(const QString& key) const
{
    // The store answers an absent key with the default it is given: a key
    // that answers two different defaults with each of them is absent.
    static const QString first = QStringLiteral("\x01absent");
    static const QString second = QStringLiteral("\x02absent");
    const QString value = m_store.get(key, first);
    if (value == first && m_store.get(key, second) == second)
        return std::nullopt;
    // A stored text equal to the first probe answers the second probe with itself, so it is
    // returned as stored rather than taken for absent.
    return value;
}

PrintSettings Settings::readPrintSettings(QStringList* replaced) const
{
    // Absence reaches the print settings' reader as nullopt, not as an empty text, so it can tell
    // an absent key from one stored empty.
    return PrintSettings::read([this](const QString& key) { return stored(key); }, replaced);
}

void Settings::writePrintSettings(const PrintSettings& settings)
{
    settings.write([this](const QString& key, const QString& value) { m_store.set(key, value); },
        [this](const QString& key) { return stored(key); });
}

qint16 Settings::toWholeNumber(const QString& text)
{
    bool ok = false;
    // Blanks around the number are trimmed; an empty or non-numeric text fails to parse, and "inf"
    // or "nan" parse but are turned away as not finite.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Failure(Failure::TypeMismatch, QCoreApplication::translate("Failure", "Type mismatch"));
    // Rounding follows the current rounding mode, half to even by default: "2.5" gives 2, "3.5"
    // gives 4.
    const double rounded = std::nearbyint(value);
    // The range is checked after rounding: "32767.4" gives 32767, while "32767.5" rounds to 32768
    // and throws Overflow.
    if (rounded < -32768.0 || rounded > 32767.0)
        throw Failure(Failure::Overflow, QCoreApplication::translate("Failure", "Overflow"));
    return static_cast<qint16>(rounded);
}
