// SPDX-License-Identifier: MIT
// A whole program that makes one print run and ends, for the tests that kill
// it in the middle (SIGKILL, SIGTERM) or fill its temporary folder: the real
// window, platform, text printer and print server, wired as the program
// wires them; only its message boxes print their text on stdout instead
// (CR shown as "\r") and answer at once.
//
//   run_probe PRINTER_POSITION FILE...

#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/LinuxPlatform.h"
#include "platform/Signals.h"
#include "printing/PrintRun.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    LinuxPlatform system(Settings::Application, Settings::Section);
    FakePlatform fake;
    fake.recordChoices(QString::fromLocal8Bit(argv[1]));
    fake.dialogs.onMessage = [](const FakeDialogs::Message& message) {
        QString text = message.text;
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        std::printf("message: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    };
    const Platform platform = fake.overSystem(system.platform());

    // As the program sets it up: the window ends the process, and so do the
    // termination signals once the user's printer options are back.
    const std::unique_ptr<Form1> window = startWindow(platform, [](Form1& form) {
        form.setEndProgram([] { std::_Exit(0); });
        Form1* const ending = &form;
        onTerminationSignal(&form, [ending] {
            ending->prepareToEnd();
            std::_Exit(0);
        });
    });
    Form1& form = *window;
    for (int i = 2; i < argc; ++i)
        form.fileList().AppendPath(QString::fromLocal8Bit(argv[i]));
    QObject::connect(&form.printRun(), &PrintRun::finished, &form, [] {
        std::printf("run ended\n");
        std::fflush(stdout);
        QApplication::quit();
    });
    QTimer::singleShot(0, &form, [&form] { form.pushButton(2)->click(); });
    return QApplication::exec();
}
