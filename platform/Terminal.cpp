// SPDX-License-Identifier: MIT
#include "platform/Terminal.h"

// Empty: the standard streams already lead where the program was started.
void useStartingConsole()
{
}

void writeToTerminal(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
