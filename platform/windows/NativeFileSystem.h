// SPDX-License-Identifier: MIT
#pragma once

// The real file system of the system built for (see NativePlatform.h).
#include "platform/windows/WindowsFileSystem.h"

using NativeFileSystem = WindowsFileSystem;
