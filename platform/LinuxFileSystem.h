#pragma once

#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QRegularExpression>
#include <chrono>

// The file system through POSIX calls. Listings come in natural order
// (case-insensitive, digits compared as numbers), as a file manager shows them.
class LinuxFileSystem final : public FileSystem {
public:
    LinuxFileSystem() = default;
    // A copy starts without the previous one's listed folder.
    LinuxFileSystem(const LinuxFileSystem& other);
    LinuxFileSystem& operator=(const LinuxFileSystem& other);
    ~LinuxFileSystem() override;

    // The failure for an errno value met on path: 70 for denied access, 76
    // for a path that is not there, 57 for an input/output error and 75 for
    // anything else, the errno value kept in the description.
    static Failure failureFor(int error, const QString& path);

    bool fileExists(const QString& path) override;
    int attributes(const QString& path) override;
    QStringList subFolders(const QString& folder) override;
    QStringList findFiles(const QString& folder, const QString& pattern) override;
    bool canOpenFile(const QString& path) override;
    std::optional<Identity> identity(const QString& path) override;

    // Case-insensitive wildcard match with "*" and "?"; "*.*" matches every
    // name, with or without a dot.
    static bool matchesPattern(const QString& name, const QString& pattern);

    // A wildcard pattern made ready once for matching many names.
    class Pattern {
    public:
        explicit Pattern(const QString& pattern);
        bool matches(const QString& name) const;

    private:
        bool m_everything = false;
        QRegularExpression m_expression;
    };

    // Natural order: case-insensitive, digits compared as numbers ("file2"
    // before "file10"); ties broken by the plain code units.
    static void sortNaturally(QStringList& names);
    // The program's own natural comparison, used when the locale's collator
    // does not sort naturally (as under the "C" locale): -1, 0 or 1.
    static int compareNaturally(const QString& a, const QString& b);
    // Whether the locale's collator is the one sorting.
    static bool sortsWithCollator();

private:
    // Where a path is looked up from: the folder last listed (by descriptor)
    // and the bare name, or the current folder and the whole path.
    struct Place {
        int folder;
        QByteArray name;
    };
    Place locate(const QString& path);
    template <class Take> void listFolder(const QString& folder, Take&& take);
    void rememberListedFolder(const QString& folder, int fd);
    void forgetListedFolder();
    bool listedFolderStillThere();

    // The folder listed last stays open, so that tests of its entries right
    // after the listing need not walk the whole path again.
    QByteArray m_listedPath;
    int m_listedFd = -1;
    Identity m_listedIdentity;
    std::chrono::steady_clock::time_point m_listedCheckedAt;
};
