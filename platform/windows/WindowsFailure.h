// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Failure.h"

#include <QString>

// The failure for a Windows error code met on path: 70 for denied access, 76
// for a path that is not there, 57 for a device error and 75 for anything
// else, the code kept in the description.
Failure windowsFailure(unsigned long code, const QString& path);
