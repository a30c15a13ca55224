// SPDX-License-Identifier: MIT
#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "app/DesktopIdentity.h"
#include "app/Form1.h"
#include "app/Translations.h"
#include "base/Settings.h"
#include "platform/DataFolder.h"
#include "platform/NativePlatform.h"
#include "platform/Signals.h"
#include "platform/Terminal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

// The answer goes to the terminal the program was started from, also on
// Windows, where a window program has none of its own.
int answer(const CommandLine& commandLine)
{
    useStartingConsole();
    writeToTerminal(stdout, commandLine.output());
    writeToTerminal(stderr, commandLine.errors());
    return commandLine.exitCode().value_or(0);
}

} // namespace

int main(int argc, char* argv[])
{
    // --help, --version and a wrong option are answered before the window
    // system starts, so that they work on a terminal without a display.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const std::optional<QString> answerOnly = CommandLine::answerOnlyOption(raw);
    const QStringList ownArguments = CommandLine::withoutWindowSystemOptions(raw);
    if (answerOnly || CommandLine(ownArguments, QDir::currentPath()).exitCode()) {
        const QCoreApplication terminal(argc, argv);
        installTranslations(QLocale::system(),
            findDataFolder(QCoreApplication::applicationDirPath(), QStringLiteral(QUILLMARK_DATA_FROM_PROGRAM)));
        return answer(
            CommandLine(answerOnly ? QStringList { raw.value(0), *answerOnly } : ownArguments, QDir::currentPath()));
    }

    QApplication application(argc, argv);
    setDesktopIdentity();

    // Anything Qt's own option handling left that is still wrong ends the
    // program before the window opens.
    const CommandLine commandLine(QApplication::arguments(), QDir::currentPath());
    if (commandLine.exitCode())
        return answer(commandLine);

    NativePlatform system(Settings::Application, Settings::Section);
    // The window speaks the system's language where a translation exists.
    installTranslations(QLocale::system(), system.platform().dataFolder);
    Form1 form(system.platform());
    // Closing the window ends the program at once, also in the middle of a
    // run or a scan: every setting has been written when it changed.
    form.setEndProgram([] { std::_Exit(0); });
    onTerminationSignal(&form, [&form] {
        form.prepareToEnd();
        std::_Exit(0);
    });

    // The window is up before start-up asks the print server anything: its
    // questions are bounded and let window events run, so a server that
    // does not answer leaves a window that paints, not none at all.
    form.show();
    form.Form_Load();
    // Files and folders named on the command line join the list as a drop.
    commandLine.addToList(*form.listView(), *system.platform().dialogs);
    return QApplication::exec();
}
