// SPDX-License-Identifier: MIT
#pragma once

// The main window for the tests and benchmarks that drive it whole: the one
// door from outside the program to app/. StartWindow builds it as the
// program starts it: over the given platform (usually the fakes), its
// start-up run, shown and on screen.

#include "app/Form1.h"

#include <memory>

std::unique_ptr<Form1> StartWindow(const Platform& platform);
