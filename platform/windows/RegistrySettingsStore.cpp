// SPDX-License-Identifier: MIT
#include "platform/windows/RegistrySettingsStore.h"

#include "platform/Failure.h"
#include "shared/windows/WideText.h"

#include <optional>
#include <vector>
#include <windows.h>

namespace {

// What the value holds: its text, nothing when it is absent, an error code
// when it cannot be read or is no text.
struct ValueRead {
    // Set only for an existing REG_SZ value.
    std::optional<QString> text;
    // ERROR_SUCCESS both for text and for an absent value.
    LSTATUS status = ERROR_SUCCESS;
    // The value exists with another type, such as REG_DWORD or REG_EXPAND_SZ.
    bool otherType = false;
};

ValueRead readValue(const std::wstring& keyPath, const std::wstring& name)
{
    ValueRead result;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        // Asks for any type, unexpanded, to learn the type and size without reading the data.
        LSTATUS status = RegGetValueW(
            HKEY_CURRENT_USER, keyPath.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND)
            return result;
        if (status != ERROR_SUCCESS) {
            result.status = status;
            return result;
        }
        // Other types, REG_EXPAND_SZ and REG_MULTI_SZ included, stop here: get() gives the default
        // and set() refuses them.
        if (type != REG_SZ) {
            result.otherType = true;
            return result;
        }
        // Two characters to spare for a terminator the stored string may lack.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2);
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegGetValueW(
            HKEY_CURRENT_USER, keyPath.c_str(), name.c_str(), RRF_RT_REG_SZ, &type, buffer.data(), &size);
        if (status == ERROR_MORE_DATA)
            continue; // it grew meanwhile
        if (status == ERROR_FILE_NOT_FOUND)
            return result;
        if (status != ERROR_SUCCESS) {
            result.status = status;
            return result;
        }
        result.text = QString::fromWCharArray(buffer.data());
        return result;
    }
    // Every round was lost to a growing value: reported as ERROR_MORE_DATA, so get() falls back to
    // the default.
    result.status = ERROR_MORE_DATA;
    return result;
}

} // namespace

// Built once; every call works below this path.
RegistrySettingsStore::RegistrySettingsStore(const QString& application, const QString& section)
    : m_keyPath(QStringLiteral("Software\\") + application + QLatin1Char('\\') + section)
{
}

QString RegistrySettingsStore::get(const QString& key, const QString& defaultValue)
{
    const ValueRead read = readValue(wideText(m_keyPath), wideText(key));
    // Absent, unreadable and non-text values all give defaultValue.
    return read.text ? *read.text : defaultValue;
}

void RegistrySettingsStore::set(const QString& key, const QString& value)
{
    const std::wstring keyPath = wideText(m_keyPath);
    const std::wstring name = wideText(key);
    const QString where = QStringLiteral("HKEY_CURRENT_USER\\%1\\%2").arg(m_keyPath, key);
    // Read first, to leave non-text values alone and to skip writes that change nothing.
    const ValueRead current = readValue(keyPath, name);
    if (current.otherType)
        throw Failure(
            Failure::PermissionDenied, QStringLiteral("The setting %1 holds no text and is left as it is.").arg(where));
    // The same text is already stored: no write and no flush.
    if (current.text && *current.text == value)
        return;
    HKEY handle = nullptr;
    // Creates the key path when it does not exist yet.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
        KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &handle, nullptr);
    if (status == ERROR_SUCCESS) {
        const std::wstring text = wideText(value);
        // The size in bytes includes the terminating null.
        status = RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        // Durable when set() returns, as a write to the settings must be.
        if (status == ERROR_SUCCESS)
            status = RegFlushKey(handle);
        RegCloseKey(handle);
    }
    // An open, write or flush failure each throw the same Failure, with Windows' error text.
    if (status != ERROR_SUCCESS)
        throw Failure(Failure::PermissionDenied,
            QStringLiteral("The setting %1 cannot be written: %2").arg(where, windowsErrorText(status)));
}
