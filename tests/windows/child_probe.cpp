// SPDX-License-Identifier: MIT
// A child for the process tests: writes its arguments (after the first two),
// one per line in UTF-8, to the file named by its first argument, writes two
// lines on its error output and one on its standard output, and exits with the status its second argument
// names; "crash" ends it with an access violation, "wait" after ten seconds.

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <windows.h>
// After windows.h, which it needs:
#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(list[i]);
    LocalFree(list);
    if (arguments.size() < 3)
        return 100;
    QFile out(arguments.at(1));
    if (!out.open(QIODevice::WriteOnly))
        return 101;
    for (qsizetype i = 3; i < arguments.size(); ++i)
        out.write(arguments.at(i).toUtf8() + '\n');
    out.close();
    std::fputs("first line\nthe last line\n\n", stderr);
    std::fflush(stderr);
    std::fputs("request id is Alpha-7 (1 page(s))\n", stdout);
    std::fflush(stdout);
    const QString how = arguments.at(2);
    if (how == QLatin1String("crash"))
        RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    if (how == QLatin1String("wait"))
        Sleep(10000);
    return how.toInt();
}
