// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsFileSystem.h"

#include "platform/Failure.h"
#include "platform/NaturalOrder.h"
#include "platform/windows/WindowsFailure.h"
#include "shared/windows/WideText.h"

#include <algorithm>
#include <windows.h>

namespace {

// Adds a separator only when the folder lacks one: "C:/" with "a" gives "C:/a", and "C:/x" with
// "a" gives "C:/x/a".
QString joined(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Every share mode: asking must never stop another program from using it.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One pass of the system's wildcard search; calls take for each entry but
// "." and "..". Returns the error that broke it off, 0 when none (no match
// at all is no error).
template <typename Take> DWORD search(const QString& pattern, Take take)
{
    // FindExInfoBasic skips short names, and the large fetch asks for more entries per call.
    WIN32_FIND_DATAW data {};
    const std::wstring wide = widePath(pattern);
    HANDLE find = FindFirstFileExW(
        wide.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A pattern that matches nothing fails at once with "not found" or "no more files"; both
        // count as a search without error.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : error;
    }
    DWORD error = 0;
    do {
        const QString name = QString::fromWCharArray(data.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            take(name, data.dwFileAttributes);
    } while (FindNextFileW(find, &data));
    // The loop ends when FindNextFileW fails; its error is read before FindClose, so a normal end
    // (ERROR_NO_MORE_FILES) gives 0 and anything else is passed back.
    error = GetLastError();
    FindClose(find);
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

} // namespace

WindowsFileSystem::~WindowsFileSystem()
{
    // Closes the handle of each folder still open; closeFolder erases its entry, so no handle is
    // closed twice.
    for (auto& [id, folder] : m_folders)
        CloseHandle(folder.handle);
}

bool WindowsFileSystem::fileExists(const QString& path)
{
    // A name outside the code page counts as missing. Folders exist here too, since
    // GetFileAttributesExW succeeds for them.
    if (path.isEmpty() || !fitsCodePage(path))
        return false;
    WIN32_FILE_ATTRIBUTE_DATA data {};
    return GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data);
}

int WindowsFileSystem::attributes(const QString& path)
{
    // An empty path and a name outside the code page both fall in the "path not found" group of
    // windowsFailure.
    if (path.isEmpty())
        throw windowsFailure(ERROR_FILE_NOT_FOUND, path);
    if (!fitsCodePage(path))
        throw windowsFailure(ERROR_INVALID_NAME, path);
    const DWORD value = GetFileAttributesW(widePath(path).c_str());
    if (value == INVALID_FILE_ATTRIBUTES)
        throw windowsFailure(GetLastError(), path);
    return static_cast<int>(value);
}

bool WindowsFileSystem::canOpenFile(const QString& path)
{
    if (path.isEmpty() || !fitsCodePage(path))
        return false;
    // Opened for reading, as the text printer will open it: a folder, a
    // device, a missing file and one the user may not read all answer false.
    HANDLE file = CreateFileW(
        widePath(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info {};
    // FILE_TYPE_DISK rules out pipes, consoles and character devices; the attribute check rules
    // out a folder.
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    return regular;
}

QByteArray WindowsFileSystem::readStart(const QString& path, qsizetype bytes)
{
    // Returns empty for an empty path, a count of 0 or below, a name outside the code page, or a
    // file that cannot be opened.
    if (path.isEmpty() || bytes <= 0 || !fitsCodePage(path))
        return {};
    HANDLE file = CreateFileW(
        widePath(path).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    QByteArray head;
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // One ReadFile of at most bytes: asking 512 of a 100-byte file keeps 100, and a failed
        // read keeps nothing.
        head.resize(bytes);
        DWORD got = 0;
        if (!ReadFile(file, head.data(), DWORD(bytes), &got, nullptr))
            got = 0;
        head.truncate(got);
    }
    CloseHandle(file);
    return head;
}

QString WindowsFileSystem::pathOf(Folder folder, const QString& name) const
{
    const auto found = m_folders.find(folder);
    // An unknown folder id leaves the name as given, so it is taken as a path of its own.
    return found == m_folders.end() ? name : joined(found->second.path, name);
}

FileSystem::Folder WindowsFileSystem::openFolder(const QString& path, Folder parent, const QString& name)
{
    // The path comes from the parent's stored path when that parent is open, else from path;
    // errors always name the path argument.
    const QString full = parent != NoFolder && m_folders.count(parent) ? pathOf(parent, name) : path;
    if (!fitsCodePage(full))
        throw windowsFailure(ERROR_INVALID_NAME, path);
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; the handle is held,
    // sharing everything, until closeFolder or destruction.
    HANDLE handle = CreateFileW(widePath(full).c_str(), FILE_LIST_DIRECTORY, ShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw windowsFailure(GetLastError(), path);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        throw windowsFailure(ERROR_DIRECTORY, path);
    }
    // Ids grow from m_next and are never reused within one object.
    const Folder id = m_next++;
    m_folders[id] = OpenFolder { full, handle };
    return id;
}

void WindowsFileSystem::closeFolder(Folder folder)
{
    const auto found = m_folders.find(folder);
    // An unknown or already closed id is ignored, so closing twice does nothing.
    if (found == m_folders.end())
        return;
    CloseHandle(found->second.handle);
    m_folders.erase(found);
}

FileSystem::Identity WindowsFileSystem::identityOf(Folder folder)
{
    const auto found = m_folders.find(folder);
    BY_HANDLE_FILE_INFORMATION info {};
    if (found == m_folders.end() || !GetFileInformationByHandle(found->second.handle, &info))
        throw windowsFailure(found == m_folders.end() ? ERROR_INVALID_HANDLE : GetLastError(), QString());
    // Volume serial plus the 64-bit file index, high part shifted: high 1 and low 2 give
    // 0x100000002.
    return Identity { info.dwVolumeSerialNumber,
        (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

FileSystem::Listing WindowsFileSystem::readFolder(Folder folder, const QString& pattern)
{
    Listing listing;
    const auto found = m_folders.find(folder);
    if (found == m_folders.end()) {
        // An unknown id yields a listing that carries a failure instead of throwing.
        listing.failure = Failure::PathFileAccessError;
        listing.failureText = windowsErrorText(ERROR_INVALID_HANDLE);
        return listing;
    }
    const QString& path = found->second.path;
    const auto fail = [&](DWORD error) {
        // Only the first error is kept; the entries found before or after it are still returned.
        if (error && !listing.failure) {
            listing.failure = windowsFailure(error, path).number();
            listing.failureText = windowsErrorText(error);
        }
    };
    // Sub-folders (links to folders included) from a search for every name.
    fail(search(joined(path, QStringLiteral("*")), [&](const QString& name, DWORD attributes) {
        // A folder whose name the code page cannot carry is left out with its tree.
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && fitsCodePage(name))
            listing.folders.push_back(Entry { name, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, false });
    }));
    // Files from the system's own wildcard search.
    if (!pattern.isEmpty()) {
        // A second search with the caller's pattern finds files; folders are skipped, and names
        // outside the code page are only counted.
        fail(search(joined(path, pattern), [&](const QString& name, DWORD attributes) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                return;
            if (!fitsCodePage(name)) {
                ++listing.undecodableFiles;
                return;
            }
            // Reparse points and devices are listed but marked as not regular.
            const bool regular = !(attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
            listing.files.push_back(Entry { name, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0, regular });
        }));
    }
    // Both lists are sorted after both searches, so the system's own order never shows.
    NaturalOrder::sort(listing.folders);
    NaturalOrder::sort(listing.files);
    return listing;
}

bool WindowsFileSystem::canOpenFileIn(Folder folder, const Entry& file)
{
    return canOpenFile(pathOf(folder, file.name));
}

// Like canOpenFileIn, goes through pathOf, so an unknown folder makes name a path of its own.
int WindowsFileSystem::attributesIn(Folder folder, const QString& name)
{
    return attributes(pathOf(folder, name));
}
