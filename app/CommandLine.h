// SPDX-License-Identifier: MIT
#pragma once

// The arguments of `quillmark`. --help and --version answer on the terminal
// and end the program before any window opens; every other argument names a
// file or folder that joins the list once the window is up, exactly as if it
// had been dropped on the list.

#include <QString>
#include <QStringList>
#include <optional>

class Dialogs;
class FileListView;

class CommandLine {
public:
    // arguments: the program's name, then its arguments, with Qt's own
    // options (-platform, -style, ...) already taken out. Relative names are
    // taken from currentFolder.
    CommandLine(const QStringList& arguments, const QString& currentFolder);

    // The first --help or --version (or -h, -v) before any "--" among raw
    // arguments: those are answered before the window system is started, so
    // that they work on a terminal without a display.
    static std::optional<QString> answerOnlyOption(const QStringList& arguments);

    // The raw arguments without the options the window system takes for
    // itself (-platform NAME, -style NAME, -reverse, ...), as QApplication
    // will take them out: what is left can be judged before it starts.
    static QStringList withoutWindowSystemOptions(const QStringList& arguments);

    // The longest line --help prints.
    static constexpr int HelpWidth = 80;

    // Set when the program ends at once (--help, --version, a wrong option);
    // what it prints is in output() (standard output) or errors().
    std::optional<int> exitCode() const { return m_exitCode; }
    QString output() const { return m_output; }
    QString errors() const { return m_errors; }

    // The files and folders to add, as absolute paths, in the order given.
    QStringList paths() const { return m_paths; }
    // Arguments whose bytes do not decode as a name of this system: they
    // cannot be opened, so they are not added but shown to the user.
    QStringList unreadableNames() const { return m_unreadable; }

    // Drops the paths on the list, then tells the user about the names that
    // could not be read.
    void addToList(FileListView& list, Dialogs& dialogs) const;

private:
    std::optional<int> m_exitCode;
    QString m_output;
    QString m_errors;
    QStringList m_paths;
    QStringList m_unreadable;
};
