// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "BuildInfo.h"
#include "base/MsgBox.h"
#include "filelist/FileListView.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace {

// Breaks a paragraph into lines of at most width characters, at blanks.
QString wrapped(const QString& paragraph, int width)
{
    // Splits on single blanks and skips empty pieces, so a run of blanks becomes one. A word goes
    // on a new line only when a blank plus the word would pass width. A word longer than width
    // stays whole on a line of its own. Example with width 10 and "aaaa bbbb cc": "aaaa bbbb" is 9
    // long, and adding " cc" would make 12, so "cc" starts the second line.
    QString text;
    qsizetype lineLength = 0;
    const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // The lineLength > 0 test keeps a line's first word from ever being preceded by a break,
        // so an overlong word never leaves an empty line above it.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

} // namespace

// Ends in exactly one of three states: a parse error (exit code 2, text in errors), help or
// version (exit code 0, text in output), or no exit code with the names sorted into paths and
// unreadable names.
CommandLine::CommandLine(const QStringList& arguments, const QString& currentFolder)
{
    QCommandLineParser parser;
    // "-name.txt" is one unknown option, not the letters n, a, m, e, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser prints the description as it is: it is broken into lines
    // here so that the help fits a terminal in every language.
    parser.setApplicationDescription(
        wrapped(QCoreApplication::translate("CommandLine",
                    "Prints many text files in one run. Files and folders named here are added to the list as if they "
                    "had been dropped on it: a folder adds every file in it and in its sub-folders."),
            HelpWidth - 1));
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QCoreApplication::translate("CommandLine", "Show this help."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QCoreApplication::translate("CommandLine", "Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("files"),
        QCoreApplication::translate("CommandLine", "Files and folders to add to the list."),
        QStringLiteral("[FILE|FOLDER...]"));

    const QString program = QStringLiteral("quillmark");
    // parse() only reports and never exits, so an unknown option or a missing value comes back
    // here as errorText. The message always names the program "quillmark", whatever its file is
    // called.
    if (!parser.parse(arguments)) {
        m_errors = program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n')
            + QCoreApplication::translate("CommandLine", "Try 'quillmark --help' for more information.")
            + QLatin1Char('\n');
        m_exitCode = 2;
        return;
    }
    // Help is checked before version, so "--version --help" prints the help.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The help names the program as it is called, not as its file is.
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, usageEnd,
            QCoreApplication::translate("CommandLine", "Usage: %1")
                .arg(QStringLiteral("quillmark [options] [FILE|FOLDER...]")));
        m_output = text;
        m_exitCode = 0;
        return;
    }
    if (parser.isSet(version)) {
        // QStringLiteral needs a literal, so QUILLMARK_VERSION must expand to a string literal.
        m_output = program + QLatin1Char(' ') + QStringLiteral(QUILLMARK_VERSION) + QLatin1Char('\n');
        m_exitCode = 0;
        return;
    }

    // Relative names are taken from currentFolder, not from the process's working folder.
    // cleanPath removes "." and ".." steps. For example, "/home/u" with "../docs/a.txt" gives
    // "/home/docs/a.txt".
    const QDir current(currentFolder);
    const QStringList names = parser.positionalArguments();
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // The name is kept apart, in the order given, for the message that addToList shows.
        if (name.contains(QChar::ReplacementCharacter)) {
            m_unreadable << name;
            continue;
        }
        m_paths << QDir::cleanPath(current.absoluteFilePath(name));
    }
}

// Starts at 1 because argument 0 is the program. It stops at "--" so that a file named "-h" placed
// after it is not taken as an option. Only these exact spellings match, so "-hv" and "--help=x" do
// not.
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

QStringList CommandLine::withoutWindowSystemOptions(const QStringList& arguments)
{
    // Qt's own options, with one dash or two: those that take the next
    // argument as their value (or after "="), and those that stand alone.
    static const QStringList withValue { QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"), QStringLiteral("qwindowtitle"), QStringLiteral("title"),
        QStringLiteral("qwindowicon"), QStringLiteral("icon"), QStringLiteral("session"), QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("display"), QStringLiteral("name"), QStringLiteral("visual"),
        QStringLiteral("ncols"), QStringLiteral("cmap") };
    static const QStringList alone { QStringLiteral("reverse"), QStringLiteral("widgetcount"),
        QStringLiteral("testability"), QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync") };

    // As Qt does, every argument is looked at, also after "--".
    QStringList kept { arguments.value(0) };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Arguments without a dash, and "--" itself, are kept. The scan goes on after "--".
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept << argument;
            continue;
        }
        // Strips one or two dashes, so "-platform" and "--platform" are looked up under the same
        // name.
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (name.startsWith(QLatin1String("qmljsdebugger=")))
            continue;
        // Only style and stylesheet are also taken out in their "name=value" form. A form such as
        // "-platform=xcb" is kept.
        if (name.startsWith(QLatin1String("style=")) || name.startsWith(QLatin1String("stylesheet=")))
            continue;
        if (withValue.contains(name)) {
            // When the option is the last argument, this steps past the end and the loop ends.
            ++i; // and its value
            continue;
        }
        // Unknown options are kept, so the parser later reports them as errors.
        if (!alone.contains(name))
            kept << argument;
    }
    return kept;
}

// The paths go out through the list's dropped signal, so they take the same path as files dropped
// on the list. The QMimeData lives on the stack, so it is valid only while the signal's handlers
// run inside the emit.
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
        // Each rejected name goes on its own line under the sentence.
        for (const QString& name : m_unreadable)
            text += QLatin1Char('\n') + name;
        msgBox(dialogs, text);
    }
}
