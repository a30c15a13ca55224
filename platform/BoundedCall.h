// SPDX-License-Identifier: MIT
#pragma once

// Runs a blocking call on a thread of its own while the window's events keep
// running, and gives up on it after a bound: a print server that hangs
// (stopped, overloaded) must never freeze the window. A call given up on is
// left to end by itself; its result is dropped.

#include "platform/Failure.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace BoundedCallDetail {
// Runs work on a thread, waits up to ms with window events; false when the
// bound passed first.
bool runWithin(int ms, std::function<void()> work);
} // namespace BoundedCallDetail

template <class Result> Result runBounded(int ms, const QString& whatTimedOut, std::function<Result()> call)
{
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
    const bool done = BoundedCallDetail::runWithin(ms, [outcome, call = std::move(call)] {
        try {
            outcome->value = call();
        } catch (...) {
            outcome->failure = std::current_exception();
        }
    });
    if (!done)
        throw Failure(Failure::DeviceUnavailable, whatTimedOut);
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    return std::move(*outcome->value);
}
