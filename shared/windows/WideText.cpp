// SPDX-License-Identifier: MIT
#include "shared/windows/WideText.h"

#include <QDir>
#include <windows.h>

// Qt keeps text as UTF-16 and a Windows wchar_t is 16 bits, so the units are copied as they are;
// the length is passed explicitly and std::wstring supplies the terminating NUL.
std::wstring wideText(const QString& text)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::wstring widePath(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    // Only a "X:\..." drive path gets the long form; UNC and relative paths are left as given. A
    // 250-character path such as "C:\...\x.txt" reaches MAX_PATH - 12 (248) and becomes
    // "\\?\C:\...\x.txt".
    const bool drivePath = native.size() >= 3 && native.at(1) == QLatin1Char(':') && native.at(2) == QLatin1Char('\\');
    if (drivePath && native.size() >= MAX_PATH - 12)
        native.prepend(QStringLiteral("\\\\?\\"));
    return wideText(native);
}

QString fromWide(const wchar_t* text, qsizetype length)
{
    if (!text)
        return {};
    return length < 0 ? QString::fromWCharArray(text) : QString::fromWCharArray(text, length);
}

bool fitsCodePage(const QString& text)
{
    if (text.isEmpty())
        return true;
    // A text of ASCII characters alone needs no system call.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return true;
    const std::wstring wide = wideText(text);
    BOOL usedDefault = FALSE;
    // With no output buffer, the call returns the number of bytes needed. WC_NO_BEST_FIT_CHARS
    // stops a character from being swapped for a look-alike, so any unmapped character sets
    // usedDefault.
    const int bytes = WideCharToMultiByte(
        CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
    return bytes > 0 && !usedDefault;
}

QString windowsErrorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // simplified() turns the line breaks in the system's text into single blanks, giving one line.
    QString text = length ? QString::fromWCharArray(buffer, length).simplified() : QString();
    if (buffer)
        LocalFree(buffer);
    // When the system gives no words for the code, the message names the number, such as "Windows
    // error 5".
    if (text.isEmpty())
        text = QStringLiteral("Windows error %1").arg(code);
    return text;
}
