// SPDX-License-Identifier: MIT
#include "platform/Terminal.h"

#include "shared/windows/WideText.h"

#include <windows.h>

namespace {

// A standard handle the program was given: a file, a pipe or a console. A
// window program started from Explorer, or from a console without
// redirection, has none.
bool given(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console a standard handle writes to, if it is one.
HANDLE consoleOf(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

// Points a missing standard handle, and the C runtime's stream for it, at
// the console.
void toConsole(DWORD which, std::FILE* stream)
{
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    SetStdHandle(which, console);
    // The runtime's stream too, for whatever else writes there; writeToTerminal
    // needs only the handle (Wine's runtime cannot reopen a stream it never
    // had).
    std::freopen("CONOUT$", "w", stream);
}

} // namespace

void useStartingConsole()
{
    const bool output = given(STD_OUTPUT_HANDLE);
    const bool errors = given(STD_ERROR_HANDLE);
    if (output && errors)
        return;
    // The parent's console, if it has one; a program started from Explorer
    // or a shortcut has none to attach to and writes nowhere, as before. A
    // program that has a console already (Wine gives one to a window
    // program started from a console program) writes to that.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return;
    if (!output)
        toConsole(STD_OUTPUT_HANDLE, stdout);
    if (!errors)
        toConsole(STD_ERROR_HANDLE, stderr);
}

void writeToTerminal(std::FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return;
    std::fflush(stream);
    // A console takes the text as it is, whatever its code page; bytes in
    // the OEM code page would turn every accented letter into another one.
    if (const HANDLE console = consoleOf(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {
        const std::wstring wide = wideText(text);
        DWORD written = 0;
        WriteConsoleW(console, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
