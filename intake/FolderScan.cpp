// SPDX-License-Identifier: MIT
#include "intake/FolderScan.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "platform/Failure.h"
#include "shared/ControlCharacter.h"

#include <QCoreApplication>
#include <QFile>
#include <utility>

namespace {

const QString ScanProcedure = QStringLiteral("Marrowby2021/08/31.AddFolder.GetSubDirectories2016");

// Folder attribute values that keep a folder and its subtree out of the scan:
// hidden + system + directory, and the same on a link.
constexpr int ExcludedFolder = FileSystem::Hidden | FileSystem::System | FileSystem::Directory;
constexpr int ExcludedLinkedFolder = ExcludedFolder | FileSystem::ReparsePoint;

// A hidden file with the archive bit and nothing else: left out of folder intakes.
constexpr int HiddenArchive = FileSystem::Archive | FileSystem::Hidden;

// Folders kept open so that their sub-folders open relative to them; beyond
// this many, a folder is opened by its whole path instead.
constexpr int MaxKeptFolders = 256;

// Pending window events run this often while the scan walks the tree.
constexpr qint64 EventIntervalMs = 5;

// Whether a path reaches the system's limit, in bytes of its file-name
// encoding. A UTF-16 code unit takes at most three bytes, so most paths are
// judged without encoding them.
bool reachesPathLimit(const QString& path)
{
    return path.size() * 3 >= FileSystem::PathLimit && QFile::encodeName(path).size() >= FileSystem::PathLimit;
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

bool isExcluded(const QString& folder, int attributes)
{
    return !IsRootFolder(folder) && (attributes == ExcludedFolder || attributes == ExcludedLinkedFolder);
}

// Access denied or not found: the folder leaves the list.
bool leavesTheList(int number)
{
    return number == Failure::PermissionDenied || number == Failure::PathNotFound;
}

bool hasVanished(int number)
{
    return number == Failure::PathNotFound || number == Failure::FileNotFound;
}

} // namespace

FolderScan::FolderScan(FileSystem& files, Dialogs& dialogs, QString pattern, QString procedure)
    : m_files(files)
    , m_dialogs(dialogs)
    , m_pattern(std::move(pattern))
    , m_procedure(std::move(procedure))
{
}

FolderScan::~FolderScan()
{
    for (qsizetype node = 0; node < static_cast<qsizetype>(m_nodes.size()); ++node)
        closeNode(node);
}

void FolderScan::pendingEvents()
{
    if (m_filePhase || m_sinceEvents.elapsed() < EventIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceEvents.restart();
}

void FolderScan::closeNode(qsizetype node)
{
    Node& n = m_nodes[node];
    if (n.handle == FileSystem::NoFolder)
        return;
    m_files.closeFolder(n.handle);
    n.handle = FileSystem::NoFolder;
    n.pendingChildren = 0;
    --m_openHandles;
}

FileSystem::Folder FolderScan::openNode(qsizetype node)
{
    const Node& n = m_nodes[node];
    const FileSystem::Folder parent = n.parent >= 0 ? m_nodes[n.parent].handle : FileSystem::NoFolder;
    const FileSystem::Folder handle = m_files.openFolder(n.path, parent, n.name);
    ++m_openHandles;
    return handle;
}

// The parent folder has one child fewer to open through it.
void FolderScan::keepOrClose(qsizetype node, int children)
{
    Node& n = m_nodes[node];
    if (children > 0 && m_openHandles <= MaxKeptFolders) {
        n.pendingChildren = children;
        return;
    }
    closeNode(node);
}

bool FolderScan::firstVisit(FileSystem::Folder handle)
{
    const FileSystem::Identity identity = m_files.identityOf(handle);
    const QPair<quint64, quint64> key(identity.device, identity.inode);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key, true);
    return true;
}

void FolderScan::countUndecodable(qsizetype node, const FileSystem::Listing& listing)
{
    if (listing.undecodableFiles > 0) {
        if (m_undecodable == 0)
            m_undecodableWhere = m_nodes[node].path;
        m_undecodable += listing.undecodableFiles;
    }
}

void FolderScan::noteFolderLeftOut(const QString& parent, int count)
{
    if (count <= 0)
        return;
    if (m_foldersLeftOut == 0)
        m_foldersLeftOutWhere = parent;
    m_foldersLeftOut += count;
}

// The tests of the intake's file loop, made once per file while its folder
// is open: a name beginning with "~" is left out untested; a file must pass
// the open test, and a hidden one (only those can have the value 34) must not
// be a hidden archive file. A file that vanishes before its attributes are
// read is noted and left out; any other failure of that read is kept for the
// file loop to report where the file would have been taken.
void FolderScan::decideFiles(qsizetype node, FileSystem::Folder handle, std::vector<FileSystem::Entry>& files)
{
    FolderFiles decided;
    const QString& folderPath = m_nodes[node].path;
    for (FileSystem::Entry& file : files) {
        pendingEvents();
        if (file.name.startsWith(QLatin1Char('~')))
            continue;
        // A row no program could open by its path is not added: it is
        // counted and said.
        if (folderPath.size() + file.name.size() >= FileSystem::PathLimit / 3
            && reachesPathLimit(folderPath + file.name)) {
            if (m_tooLongFiles++ == 0)
                m_tooLongWhere = folderPath;
            continue;
        }
        if (!m_files.canOpenFileIn(handle, file))
            continue;
        if (file.hidden) {
            try {
                if (m_files.attributesIn(handle, file.name) == HiddenArchive)
                    continue;
            } catch (const Failure& failure) {
                if (hasVanished(failure.number()))
                    noteVanished(failure, m_fileLine);
                else
                    decided.failures.push_back(failure);
                continue;
            }
        }
        decided.names.append(std::move(file.name));
    }
    Node& n = m_nodes[node];
    // Each row will be the folder's path (at most as long as here) and a name.
    if (m_list && !m_filePhase && !decided.names.isEmpty()) {
        qsizetype units = decided.names.size() * n.path.size();
        for (const QString& name : std::as_const(decided.names))
            units += name.size();
        m_list->prepareAppend(decided.names.size(), units);
    }
    n.files = std::move(decided);
    n.decided = true;
}

// Opens and recognises one folder, decides its files and (when list is true)
// lists its sub-folders. New sub-folders are appended to children.
FolderScan::Visit FolderScan::visit(qsizetype node, bool list, std::vector<qsizetype>& children, bool tooLong)
{
    FileSystem::Folder handle = FileSystem::NoFolder;
    try {
        handle = openNode(node); // 112
    } catch (const Failure& failure) {
        return leavesTheList(failure.number()) ? Visit::Removed : Visit::Kept;
    }
    m_nodes[node].handle = handle;
    pendingEvents(); // 114
    bool first = true;
    try {
        first = firstVisit(handle);
    } catch (const Failure&) {
    }
    const bool takeFiles = !m_pattern.isEmpty();
    if (!first || (!list && !takeFiles && !tooLong)) {
        closeNode(node);
        return first ? Visit::Kept : Visit::Removed;
    }

    FileSystem::Listing listing;
    try {
        listing = m_files.readFolder(handle, m_pattern); // 118
    } catch (const Failure& failure) {
        closeNode(node);
        // A folder only opened for its files keeps its place: the file loop
        // lists it again and reports what fails then.
        return !list || !leavesTheList(failure.number()) ? Visit::Kept : Visit::Removed;
    }
    // A listing that broke off is not all of the folder's files: the file
    // loop lists the folder again, as it would have anyway, unless the
    // folder leaves the list.
    const bool leaves = list && listing.failure != 0 && leavesTheList(listing.failure);
    const QString parentPath = m_nodes[node].path;
    if (listing.failure == 0 || leaves) {
        countUndecodable(node, listing);
        // Sub-folders that cannot be reached by a path are left out with
        // everything in them: said, not silently.
        if (list || tooLong)
            noteFolderLeftOut(parentPath, listing.undecodableFolders);
        if (tooLong && !list)
            noteFolderLeftOut(parentPath, int(listing.folders.size()));
    }
    if (takeFiles && listing.failure == 0)
        decideFiles(node, handle, listing.files);
    if (!list) {
        closeNode(node);
        return Visit::Kept;
    }
    int made = 0;
    for (const FileSystem::Entry& entry : listing.folders) {
        pendingEvents(); // 120
        const QString& name = entry.name;
        // A sub-folder whose whole path reaches the limit is still appended
        // (the file system opens it relative to its parent); only its own
        // sub-folders are not listed.
        if (reachesPathLimit(name)) { // 124
            noteFolderLeftOut(parentPath);
            continue;
        }
        if (HasUnsafeChars(name)) { // 126
            noteFolderLeftOut(parentPath);
            continue;
        }
        if (name.contains(QLatin1Char('?'))) { // 128
            noteFolderLeftOut(parentPath);
            continue;
        }
        if (name == QLatin1String(".") || name == QLatin1String("..")) // 130
            continue;
        Node child; // 132, 134
        child.path = parentPath + name + QLatin1Char('/');
        child.name = name;
        child.parent = node;
        child.hidden = entry.hidden;
        m_nodes.push_back(std::move(child));
        children.push_back(static_cast<qsizetype>(m_nodes.size()) - 1);
        ++made;
    }
    keepOrClose(node, made);
    // 138 to 148: a folder that denies access or vanishes part-way leaves the
    // list; the sub-folders found before stay. Any other failure just ends
    // the listing.
    return leaves ? Visit::Removed : Visit::Listed;
}

void FolderScan::scanFolders(FolderList& folders, bool recurse, int fileLine, FileList* list)
{
    m_fileLine = fileLine;
    m_list = list;
    // A new scan: the folders of the last one are done with; the folders
    // already met stay known.
    for (qsizetype node = 0; node < static_cast<qsizetype>(m_nodes.size()); ++node)
        closeNode(node);
    m_nodes.clear();
    m_order.clear();
    m_filePhase = false;
    m_sinceEvents.start();

    Guard guard(m_dialogs, ScanProcedure);
    FolderList result;
    std::vector<qsizetype> order;
    std::vector<qsizetype> next;

    // The start entries are never tested for inclusion: one that is no
    // folder, too long or excluded stays in the list, unlisted.
    for (const QString& entry : std::as_const(folders)) { // 106
        Node start;
        start.path = entry;
        m_nodes.push_back(std::move(start));
        const qsizetype node = static_cast<qsizetype>(m_nodes.size()) - 1;
        Visit visited = Visit::Kept;
        guard.step(108, [&] {
            int attributes = 0;
            try {
                attributes = m_files.attributes(entry);
            } catch (const Failure&) {
                return;
            }
            if ((attributes & FileSystem::Directory) == 0)
                return;
            const bool tooLong = reachesPathLimit(entry);
            const bool list = !tooLong && !isExcluded(entry, attributes); // 110, 116
            visited = visit(node, list, next, tooLong && !isExcluded(entry, attributes));
        });
        if (visited != Visit::Removed) {
            result.append(entry);
            order.push_back(node);
        }
    }

    // Level by level: each sub-folder is opened once, relative to its parent,
    // and appended when it qualifies. Only a hidden folder can carry an
    // excluded attribute value, so only those are read.
    std::vector<qsizetype> level;
    while (!next.empty()) { // 150
        level.swap(next);
        next.clear();
        for (const qsizetype node : level) { // 152
            Visit visited = Visit::Removed;
            guard.step(154, [&] {
                const Node& n = m_nodes[node];
                if (n.hidden) {
                    try {
                        if (isExcluded(n.path, m_files.attributes(n.path))) // 158
                            return;
                    } catch (const Failure&) {
                        return;
                    }
                }
                const bool tooLong = reachesPathLimit(n.path);
                visited = visit(node, recurse && !tooLong, next, recurse && tooLong);
            });
            // This child is done with its parent's open folder.
            const qsizetype parent = m_nodes[node].parent;
            if (parent >= 0 && m_nodes[parent].handle != FileSystem::NoFolder && --m_nodes[parent].pendingChildren <= 0)
                closeNode(parent);
            if (visited != Visit::Removed) { // 160
                result.append(m_nodes[node].path);
                order.push_back(node);
            }
        }
    }
    folders = std::move(result);
    m_order = std::move(order);
}

FolderFiles FolderScan::filesIn(qsizetype position, int line)
{
    if (!m_filePhase) {
        // The scan is done with its folders.
        m_filePhase = true;
        for (qsizetype node = 0; node < static_cast<qsizetype>(m_nodes.size()); ++node)
            closeNode(node);
    }
    const qsizetype node = m_order.at(position);
    if (m_nodes[node].decided) {
        m_nodes[node].decided = false;
        return std::exchange(m_nodes[node].files, {});
    }

    // Not listed by the scan (a start entry it did not open, a listing that
    // broke off): listed and tested now.
    const QString path = m_nodes[node].path;
    FileSystem::Folder handle = FileSystem::NoFolder;
    try {
        handle = m_files.openFolder(path, FileSystem::NoFolder, m_nodes[node].name);
    } catch (const Failure& failure) {
        if (!hasVanished(failure.number()))
            throw;
        noteVanished(failure, line);
        return {};
    }
    struct Closer {
        FileSystem& files;
        FileSystem::Folder handle;
        ~Closer() { files.closeFolder(handle); }
    } closer { m_files, handle };
    FileSystem::Listing listing = m_files.readFolder(handle, m_pattern);
    if (listing.failure != 0)
        throw Failure(listing.failure, QStringLiteral("%1: %2").arg(listing.failureText, path));
    countUndecodable(node, listing);
    decideFiles(node, handle, listing.files);
    m_nodes[node].decided = false;
    return std::exchange(m_nodes[node].files, {});
}

void FolderScan::noteVanished(const Failure& failure, int line)
{
    if (m_vanished++ == 0) {
        m_vanishedLine = line;
        m_vanishedText = failure.description();
    }
}

void FolderScan::noteUndecodable(const QString& where)
{
    if (m_undecodable++ == 0)
        m_undecodableWhere = where;
}

void FolderScan::showGatheredReports()
{
    if (m_vanished > 0) {
        QString text = m_vanishedText;
        if (m_vanished > 1) {
            const int more = m_vanished - 1;
            text += QStringLiteral("\r\n")
                + QCoreApplication::translate("FolderScan", "(and %n more like it in this scan)", nullptr, more);
        }
        ShowErrorReport(m_dialogs, m_procedure, m_vanishedLine, text);
        m_vanished = 0;
    }
    if (m_undecodable > 0) {
        msgBox(m_dialogs,
            QCoreApplication::translate("FolderScan",
                "%n file(s) not added: their names are not valid text in the system's file-name encoding, so "
                "they cannot be listed under their own names.\r\nThe first is in: %1",
                nullptr, m_undecodable)
                .arg(m_undecodableWhere));
        m_undecodable = 0;
    }
    if (m_tooLongFiles > 0) {
        msgBox(m_dialogs,
            QCoreApplication::translate("FolderScan",
                "%1 file(s) not added: their full paths are longer than the system allows (%2 bytes).\r\n"
                "The first is in: %3")
                .arg(m_tooLongFiles)
                .arg(FileSystem::PathLimit)
                .arg(m_tooLongWhere));
        m_tooLongFiles = 0;
    }
    if (m_foldersLeftOut > 0) {
        msgBox(m_dialogs,
            QCoreApplication::translate("FolderScan",
                "%1 folder(s) not added, nor anything in them: their names are not valid text in the "
                "system's file-name encoding or hold \"?\" or control characters, or their paths are "
                "longer than the system allows.\r\nThe first is in: %2")
                .arg(m_foldersLeftOut)
                .arg(m_foldersLeftOutWhere));
        m_foldersLeftOut = 0;
    }
}

void GetSubDirectories2016(FolderList& folders, bool recurse, FileSystem& files, Dialogs& dialogs)
{
    FolderScan scan(files, dialogs);
    scan.scanFolders(folders, recurse);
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
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (isControlCharacter(code) || code == u'?' || code == 0xFFFD)
            return true;
    }
    // A lone surrogate has no file-name bytes.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (name[i].isSurrogate())
            return true;
    }
    return false;
}

QStringList GetFilesInFolder(FileSystem& files, QString folder, const QString& pattern)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const FileSystem::Folder handle = files.openFolder(folder, FileSystem::NoFolder, QString());
    struct Closer {
        FileSystem& files;
        FileSystem::Folder handle;
        ~Closer() { files.closeFolder(handle); }
    } closer { files, handle };
    const FileSystem::Listing listing = files.readFolder(handle, pattern);
    if (listing.failure != 0)
        throw Failure(listing.failure, QStringLiteral("%1: %2").arg(listing.failureText, folder));
    QStringList names;
    names.reserve(static_cast<qsizetype>(listing.files.size()));
    for (const FileSystem::Entry& file : listing.files) {
        if (files.canOpenFileIn(handle, file))
            names.append(file.name);
    }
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
