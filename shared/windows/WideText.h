// SPDX-License-Identifier: MIT
#pragma once

// Program text as the Windows calls take and give it, and the system's words
// for its error codes: shared by the Windows program and its text printer.

#include <QString>
#include <string>

// The text as a NUL-terminated UTF-16 string.
std::wstring wideText(const QString& text);
// A path for the Windows calls: "\" separators, and the "\\?\" form for a
// drive path too long for the classic limit.
std::wstring widePath(const QString& path);
QString fromWide(const wchar_t* text, qsizetype length = -1);

// True when the system code page (the ANSI code page) carries every
// character of the text, so a program that works in it sees the same name.
bool fitsCodePage(const QString& text);

// The system's description of an error code, on one line.
QString windowsErrorText(unsigned long code);
