// SPDX-License-Identifier: MIT
#include "platform/Terminal.h"

#include "shared/windows/WideText.h"

#include <io.h>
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

// The console behind a stream, if it writes to one.
HANDLE consoleOf(std::FILE* stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

} // namespace

void useStartingConsole()
{
    const bool output = given(STD_OUTPUT_HANDLE);
    const bool errors = given(STD_ERROR_HANDLE);
    if (output && errors)
        return;
    // The parent's console, if it has one; a program started from Explorer
    // or a shortcut has none to attach to and writes nowhere, as before.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!errors)
        std::freopen("CONOUT$", "w", stderr);
}

void writeToTerminal(std::FILE* stream, const QString& text)
{
    if (text.isEmpty())
        return;
    std::fflush(stream);
    // A console takes the text as it is, whatever its code page; bytes in
    // the OEM code page would turn every accented letter into another one.
    if (const HANDLE console = consoleOf(stream)) {
        const std::wstring wide = wideText(text);
        DWORD written = 0;
        WriteConsoleW(console, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
