// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsFailure.h"

#include "shared/windows/WideText.h"

#include <windows.h>

Failure windowsFailure(unsigned long code, const QString& path)
{
    // Access, sharing and lock errors become "Permission denied: path"; the second group becomes
    // "Path not found: path". Neither text keeps the system code.
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Failure(Failure::PermissionDenied, QStringLiteral("Permission denied: %1").arg(path));
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
        return Failure(Failure::PathNotFound, QStringLiteral("Path not found: %1").arg(path));
    default:
        break;
    }
    const QString reason = QStringLiteral("%1 (Windows error %2)").arg(windowsErrorText(code)).arg(code);
    // Only CRC, I/O device and general failures count as device errors; every other code falls to
    // PathFileAccessError. Both keep the system text and number, e.g. "reason (Windows error N):
    // path".
    const int number = code == ERROR_CRC || code == ERROR_IO_DEVICE || code == ERROR_GEN_FAILURE
        ? Failure::DeviceIOError
        : Failure::PathFileAccessError;
    return Failure(number, QStringLiteral("%1: %2").arg(reason, path));
}
