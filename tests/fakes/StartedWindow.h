// SPDX-License-Identifier: MIT
#pragma once

// The main window for the tests and benchmarks that drive it whole: the one
// door from outside the program to app/. startWindow builds it as the
// program starts it: over the given platform (usually the fakes), its
// start-up run, shown and on screen. What the program sets up between
// building the window and its start-up (how it ends, the signals that end
// it) goes in beforeLoad.

#include "app/Form1.h"

#include <functional>
#include <memory>

std::unique_ptr<Form1> startWindow(const Platform& platform, const std::function<void(Form1&)>& beforeLoad = {});
