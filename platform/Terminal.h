// SPDX-License-Identifier: MIT
#pragma once

// Where --help, --version and a wrong option are answered: standard output
// and standard error, as the program was started with them (a terminal, a
// file, a pipe).

#include <QString>
#include <cstdio>

// Makes standard output and standard error reach the console of the command
// that started the program where they reach nothing yet: a Windows window
// program gets no console of its own, so it writes to its parent's (a
// Command Prompt or PowerShell) when there is one, and keeps a file or pipe
// it was given. On Linux they are always there: nothing to do.
void useStartingConsole();

// Writes text to stream (stdout or stderr) and flushes it: as Unicode to a
// Windows console, otherwise in the system's 8-bit encoding.
void writeToTerminal(std::FILE* stream, const QString& text);
