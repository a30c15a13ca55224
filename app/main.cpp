// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "app/Form1.h"
#include "base/Settings.h"
#include "platform/NativePlatform.h"
#include "platform/Signals.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

int answer(const CommandLine& commandLine)
{
    std::fputs(commandLine.output().toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.errors().toLocal8Bit().constData(), stderr);
    return commandLine.exitCode().value_or(0);
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer on a terminal, with no display needed.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> option = CommandLine::answerOnlyOption(raw))
        return answer(CommandLine({ raw.value(0), *option }, QString()));

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmark"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.quillmark"));

    // A wrong option ends the program before the window opens.
    const CommandLine commandLine(QApplication::arguments(), QDir::currentPath());
    if (commandLine.exitCode())
        return answer(commandLine);

    NativePlatform system(Settings::Application, Settings::Section);
    Form1 form(system.platform());
    // Closing the window ends the program at once, also in the middle of a
    // run or a scan: every setting has been written when it changed.
    form.setEndProgram([] { std::_Exit(0); });
    onTerminationSignal(&form, [&form] {
        form.prepareToEnd();
        std::_Exit(0);
    });

    form.Form_Load();
    form.show();
    // Files and folders named on the command line join the list as a drop.
    commandLine.addToList(*form.listView(), *system.platform().dialogs);
    return QApplication::exec();
}
