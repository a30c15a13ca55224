// SPDX-License-Identifier: MIT
// Starts a program as a Command Prompt starts a window program: in a console
// of its own (made here), with no standard handles handed over, waits for
// it, then reads back what the console shows. Prints "exit N" and the
// console's lines (UTF-8) on its own standard output, which it keeps.
//   console_probe PROGRAM [ARG...]
#include <string>
#include <windows.h>

namespace {

void write(HANDLE to, const std::wstring& text)
{
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc < 2) {
        write(report, L"usage: console_probe PROGRAM [ARG...]\n");
        return 2;
    }
    FreeConsole();
    if (!AllocConsole()) {
        write(report, L"no console: " + std::to_wstring(GetLastError()) + L"\n");
        return 1;
    }
    const HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i)
        command += L" \"" + std::wstring(argv[i]) + L"\"";
    // No standard handles at all, as Windows starts a window program from a
    // console without redirection (Wine would otherwise hand the console's
    // over): the program has the console to attach to and nothing else.
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        write(report, L"not started: " + std::to_wstring(GetLastError()) + L"\n");
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        write(report, L"console not readable: " + std::to_wstring(GetLastError()) + L"\n");
        return 1;
    }
    std::wstring text = L"exit " + std::to_wstring(code) + L"\n";
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(info.dwSize.X), COORD { 0, row }, &read);
        line.resize(read);
        while (!line.empty() && line.back() == L' ')
            line.pop_back();
        text += line + L"\n";
    }
    write(report, text);
    return 0;
}
