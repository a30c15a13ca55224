// SPDX-License-Identifier: MIT
// A whole program that makes one print run and ends, for the tests that kill
// it in the middle (SIGKILL, SIGTERM) or fill its temporary folder: the real
// window, platform, text printer and print server, wired as the program
// wires them; only its message boxes print their text on stdout instead
// (CR shown as "\r") and answer at once.
//
//   run_probe [--two-sided=down|up] [--hold-question] PRINTER_POSITION FILE...
//   run_probe --resume PRINTER_POSITION
//
// With --resume it starts as the program does after a crash, answers Yes to
// the offer to take up the run left behind, prints what that added to the
// list or the run it took up, and ends ("run ended", or "nothing to take
// up"). --two-sided prints two-sided by hand with that output face; the
// question to turn the stack over is answered OK, or with --hold-question
// never answered: the probe waits there to be killed.

#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/LinuxPlatform.h"
#include "platform/Signals.h"
#include "printing/PrintRun.h"
#include "printing/RunResume.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    int first = 1;
    QString face;
    bool holdQuestion = false;
    for (; first < argc; ++first) {
        const QByteArray option(argv[first]);
        if (option.startsWith("--two-sided="))
            face = QString::fromLatin1(option.mid(12));
        else if (option == "--hold-question")
            holdQuestion = true;
        else
            break;
    }
    if (first >= argc)
        return 2;
    const bool resume = QByteArray(argv[first]) == "--resume";
    if (resume && argc != first + 2)
        return 2;
    LinuxPlatform system(Settings::Application, Settings::Section);
    FakePlatform fake;
    fake.recordChoices(QString::fromLocal8Bit(argv[resume ? first + 1 : first]));
    if (!face.isEmpty()) {
        fake.settings.values.insert(QStringLiteral("Sides"), QStringLiteral("manual"));
        fake.settings.values.insert(QStringLiteral("OutputFace"), face);
    }
    if (resume)
        fake.dialogs.answers.assign(8, Dialogs::Answer::Yes);
    fake.dialogs.onMessage = [&fake, holdQuestion](const FakeDialogs::Message& message) {
        QString text = message.text;
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        std::printf("message: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        if (message.buttons != Dialogs::Buttons::OkCancel)
            return;
        // The stack is turned over at once, or never.
        while (holdQuestion)
            QThread::sleep(60);
        fake.dialogs.answers.push_front(Dialogs::Answer::Ok);
    };
    const Platform platform = fake.overSystem(system.platform());

    // As the program sets it up: the window ends the process, and so do the
    // termination signals once the user's printer options are back.
    const std::unique_ptr<Form1> window = startWindow(platform, [resume](Form1& form) {
        if (resume)
            QObject::connect(form.runResume(), &RunResume::done, &form, [&form] {
                // A run that turns the stack over is taken up as a run.
                if (form.printRun().running())
                    return;
                if (form.fileList().Count() == 0) {
                    std::printf("nothing to take up\n");
                    std::fflush(stdout);
                    // Perhaps before the event loop runs: it ends the loop once it does.
                    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                    return;
                }
                form.pushButton(2)->click();
            });
        form.setEndProgram([] { std::_Exit(0); });
        Form1* const ending = &form;
        onTerminationSignal(&form, [ending] {
            ending->prepareToEnd();
            std::_Exit(0);
        });
    });
    Form1& form = *window;
    for (int i = first + 1; i < argc && !resume; ++i)
        form.fileList().AppendPath(QString::fromLocal8Bit(argv[i]));
    QObject::connect(&form.printRun(), &PrintRun::finished, &form, [] {
        std::printf("run ended\n");
        std::fflush(stdout);
        QApplication::quit();
    });
    if (!resume)
        QTimer::singleShot(0, &form, [&form] {
            std::printf("starting\n");
            std::fflush(stdout);
            form.pushButton(2)->click();
        });
    return QApplication::exec();
}
