#include "intake/FolderScan.h"

#include "base/ControlCharacter.h"
#include "base/ErrorReport.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <optional>

namespace {

const QString ScanProcedure = QStringLiteral("Marrowby2021/08/31.AddFolder.GetSubDirectories2016");

// Folder attribute values that keep a folder and its subtree out of the scan:
// hidden + system + directory, and the same on a link.
constexpr int ExcludedFolder = FileSystem::Hidden | 4 | FileSystem::Directory;
constexpr int ExcludedLinkedFolder = ExcludedFolder | FileSystem::ReparsePoint;

void ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

qsizetype NativeLength(const QString& path)
{
    return QFile::encodeName(path).size();
}

bool IsRootFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    for (const QChar c : folder) {
        if (c != QLatin1Char('/'))
            return false;
    }
    return true;
}

bool IsListed(const QString& folder, int attributes)
{
    return IsRootFolder(folder) || (attributes != ExcludedFolder && attributes != ExcludedLinkedFolder);
}

// What one scan knows about the folders it has met. Every level of the scan
// tests the folders of all deeper levels again (step 4 of each nested call);
// their attributes are read from the system once per scan and remembered.
//
// It also keeps the folders on the way down to each listed folder, by device
// and inode, so that a link leading back to one of them is not walked into
// again. Without this a link to an ancestor is followed until the path limit,
// and two such links in one folder make the walk grow exponentially.
class ScanMemory {
public:
    explicit ScanMemory(FileSystem& files)
        : m_files(files)
    {
    }

    // The folder's attribute value; a failure to read it is not remembered.
    int attributes(const QString& folder)
    {
        const auto known = m_attributes.constFind(folder);
        if (known != m_attributes.constEnd())
            return *known;
        const int value = m_files.attributes(folder);
        m_attributes.insert(folder, value);
        return value;
    }

    bool isFolder(const QString& folder)
    {
        try {
            return (attributes(folder) & FileSystem::Directory) != 0;
        } catch (...) {
            return false;
        }
    }

    // True when the sub-folder at path is the parent folder itself or one of
    // the folders above it.
    bool leadsBack(const QString& parent, const QString& path)
    {
        const std::optional<FileSystem::Identity> target = m_files.identity(path);
        if (!target)
            return false;
        QString prefix = parent.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
        if (!prefix.isEmpty() && identityOf(prefix) == target)
            return true;
        for (const QStringView part : QStringView(parent).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
                prefix += QLatin1Char('/');
            prefix += part;
            if (identityOf(prefix) == target)
                return true;
        }
        return false;
    }

private:
    std::optional<FileSystem::Identity> identityOf(const QString& folder)
    {
        const auto known = m_identities.constFind(folder);
        if (known != m_identities.constEnd())
            return *known;
        const std::optional<FileSystem::Identity> identity = m_files.identity(folder);
        m_identities.insert(folder, identity);
        return identity;
    }

    FileSystem& m_files;
    QHash<QString, int> m_attributes;
    QHash<QString, std::optional<FileSystem::Identity>> m_identities;
};

// One level of the scan: lists the sub-folders of every entry of folders,
// scans the level below in one nested call, then appends the qualifying
// folders of all deeper levels to folders.
void ScanLevel(FolderList& folders, bool recurse, FileSystem& files, Dialogs& dialogs, ScanMemory& memory)
{
    Guard guard(dialogs, ScanProcedure);
    FolderList subFolders; // 104

    qsizetype position = 0; // 106
    while (position < folders.size()) {
        const QString folder = folders.at(position);
        if (!guard.test(108, [&] { return memory.isFolder(folder); })) {
            ++position;
            continue;
        }
        if (guard.test(110, [&] { return NativeLength(folder) >= FileSystem::PathLimit; })) {
            ++position;
            continue;
        }

        bool removed = false;
        try {
            const int attributes = memory.attributes(folder); // 112
            ProcessPendingEvents(); // 114
            if (IsListed(folder, attributes)) { // 116
                const QStringList names = files.subFolders(folder); // 118
                for (const QString& name : names) {
                    ProcessPendingEvents(); // 120
                    if (NativeLength(name) >= FileSystem::PathLimit) // 124
                        continue;
                    if (HasUnsafeChars(name)) // 126
                        continue;
                    if (name.contains(QLatin1Char('?'))) // 128
                        continue;
                    if (name == QLatin1String(".") || name == QLatin1String("..")) // 130
                        continue;
                    const QString path = folder + name + QLatin1Char('/'); // 132
                    if (memory.leadsBack(folder, path))
                        continue;
                    subFolders.append(path); // 134
                }
            }
        } catch (const Failure& failure) {
            // 138 to 148: a folder that denies access or has vanished leaves
            // the list (its first entry with this exact text); the sub-folders
            // found before the failure stay. Any other failure just ends the
            // listing of this folder.
            if (failure.number() == Failure::PermissionDenied || failure.number() == Failure::PathNotFound) {
                const qsizetype found = folders.indexOf(folder);
                if (found >= 0) {
                    folders.removeAt(found);
                    removed = found <= position;
                }
            }
        } catch (const std::exception&) {
        }
        if (!removed)
            ++position;
    }

    if (recurse && !subFolders.isEmpty())
        guard.step(150, [&] { ScanLevel(subFolders, true, files, dialogs, memory); });

    for (const QString& subFolder : std::as_const(subFolders)) { // 152
        if (!guard.test(154, [&] { return memory.isFolder(subFolder); }))
            continue;
        guard.step(156, [&] { ProcessPendingEvents(); });
        if (guard.test(158, [&] { return IsListed(subFolder, memory.attributes(subFolder)); }))
            guard.step(160, [&] { folders.append(subFolder); });
    }
}

} // namespace

void GetSubDirectories2016(FolderList& folders, bool recurse, FileSystem& files, Dialogs& dialogs)
{
    ScanMemory memory(files);
    ScanLevel(folders, recurse, files, dialogs, memory);
}

bool IsFolder(FileSystem& files, const QString& path)
{
    try {
        return (files.attributes(path) & FileSystem::Directory) != 0;
    } catch (...) {
        return false;
    }
}

bool HasUnsafeChars(const QString& name)
{
    for (const char32_t code : name.toUcs4()) {
        if (IsControlCharacter(code) || code == U'?' || code == 0xFFFD)
            return true;
        if (code >= 0xD800 && code <= 0xDFFF) // a lone surrogate has no file-name bytes
            return true;
    }
    return false;
}

QStringList GetFilesInFolder(FileSystem& files, QString folder, const QString& pattern)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QStringList names;
    names.reserve(100);
    const QStringList found = files.findFiles(folder, pattern);
    for (const QString& name : found) {
        if (!CanOpenFile(files, folder + name))
            continue;
        if (names.size() == names.capacity())
            names.reserve(names.capacity() + 50);
        names.append(name);
    }
    names.squeeze();
    return names;
}

bool CanOpenFile(FileSystem& files, const QString& path)
{
    try {
        return files.canOpenFile(path);
    } catch (...) {
        return false;
    }
}
