// SPDX-License-Identifier: MIT
#pragma once

// The running program's real services on Linux. The build puts this folder on
// the program's include path; the Windows build puts platform/windows/ there.
#include "platform/LinuxPlatform.h"

using NativePlatform = LinuxPlatform;
