// SPDX-License-Identifier: MIT
#pragma once

// The text printer tells a file by its first bytes with the recogniser the
// window shares (its list marks the same files as documents).
#include "shared/FileKind.h"
