// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "BuildInfo.h"
#include "base/MsgBox.h"
#include "filelist/FileListView.h"

#include <QCommandLineParser>
#include <QDir>
#include <QMimeData>
#include <QUrl>

CommandLine::CommandLine(const QStringList& arguments, const QString& currentFolder)
{
    QCommandLineParser parser;
    // "-name.txt" is one unknown option, not the letters n, a, m, e, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Prints many text files in one run. Files and folders named here are added to the list as if they "
        "had been dropped on it: a folder adds every file in it and in its sub-folders."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files and folders to add to the list."),
        QStringLiteral("[FILE|FOLDER...]"));

    const QString program = QStringLiteral("quillmark");
    if (!parser.parse(arguments)) {
        m_errors = program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n')
            + QStringLiteral("Try 'quillmark --help' for more information.\n");
        m_exitCode = 2;
        return;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The help names the program as it is called, not as its file is.
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, usageEnd, QStringLiteral("Usage: quillmark [options] [FILE|FOLDER...]"));
        m_output = text;
        m_exitCode = 0;
        return;
    }
    if (parser.isSet(version)) {
        m_output = program + QLatin1Char(' ') + QStringLiteral(QUILLMARK_VERSION) + QLatin1Char('\n');
        m_exitCode = 0;
        return;
    }

    const QDir current(currentFolder);
    const QStringList names = parser.positionalArguments();
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        if (name.contains(QChar::ReplacementCharacter)) {
            m_unreadable << name;
            continue;
        }
        m_paths << QDir::cleanPath(current.absoluteFilePath(name));
    }
}

std::optional<QString> CommandLine::answerOnlyOption(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        for (const char* option : { "-h", "--help", "-v", "--version" }) {
            if (argument == QLatin1String(option))
                return argument;
        }
    }
    return std::nullopt;
}

void CommandLine::addToList(FileListView& list, Dialogs& dialogs) const
{
    if (!m_paths.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& path : m_paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData data;
        data.setUrls(urls);
        Q_EMIT list.dropped(&data);
    }
    if (!m_unreadable.isEmpty()) {
        QString text = QStringLiteral("These names from the command line are not valid file names on this system "
                                      "and were not added:");
        for (const QString& name : m_unreadable)
            text += QLatin1Char('\n') + name;
        msgBox(dialogs, text);
    }
}
