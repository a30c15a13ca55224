#include "app/Form1.h"
#include "base/Settings.h"
#include "platform/LinuxPlatform.h"
#include "platform/Signals.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmark"));
    QApplication::setDesktopFileName(QStringLiteral("quillmark"));

    LinuxPlatform system(Settings::Application, Settings::Section);
    Form1 form(system.platform());
    // Closing the window ends the program at once, also in the middle of a
    // run or a scan: every setting has been written when it changed.
    form.setEndProgram([] { std::_Exit(0); });
    OnTerminationSignal(&form, [&form] {
        form.prepareToEnd();
        std::_Exit(0);
    });

    form.Form_Load();
    form.show();
    return QApplication::exec();
}
