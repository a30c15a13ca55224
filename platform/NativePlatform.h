// SPDX-License-Identifier: MIT
#pragma once

// The running program's real services, and its real file system, for the
// system the build is for. The build names them: on Linux LinuxPlatform and
// LinuxFileSystem (platform/LinuxPlatform.h), on Windows WindowsPlatform and
// WindowsFileSystem (platform/windows/WindowsPlatform.h).
#include QUILLMARK_NATIVE_PLATFORM_HEADER

using NativePlatform = QUILLMARK_NATIVE_PLATFORM;
using NativeFileSystem = QUILLMARK_NATIVE_FILE_SYSTEM;
