// SPDX-License-Identifier: MIT
#pragma once

// The real file system of the system built for (see NativePlatform.h).
#include "platform/LinuxFileSystem.h"

using NativeFileSystem = LinuxFileSystem;
