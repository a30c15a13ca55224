// SPDX-License-Identifier: MIT
#pragma once

// The running program's real services on Windows. The Windows build puts this
// folder on the program's include path in place of platform/linux/.
#include "platform/windows/WindowsPlatform.h"

using NativePlatform = WindowsPlatform;
