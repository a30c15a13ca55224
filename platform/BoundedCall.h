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

class QObject;

namespace BoundedCallDetail {
// Runs work on a thread, waits up to ms with window events; false when the
// bound passed first.
bool runWithin(int ms, std::function<void()> work);
// Runs work on a thread and returns at once; then(true) comes from the event
// loop when it is done, then(false) when ms passed first; never once context
// is gone.
void runLater(int ms, QObject* context, std::function<void()> work, std::function<void(bool)> then);
} // namespace BoundedCallDetail

// The call on a thread of its own, without waiting for it: then gets its
// result from the event loop, or nullopt when it failed or the bound passed
// first.
template <class Result>
void runBoundedLater(
    int ms, QObject* context, std::function<Result()> call, std::function<void(std::optional<Result>)> then)
{
    auto outcome = std::make_shared<std::optional<Result>>();
    BoundedCallDetail::runLater(
        ms, context,
        [outcome, call = std::move(call)] {
            try {
                *outcome = call();
            } catch (...) {
                // A failed call answers as one that gave no answer.
            }
        },
        [outcome, then = std::move(then)](bool done) { then(done ? *outcome : std::nullopt); });
}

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
