// One call that may fail with a failure of its own kind, awaited with the failure as a value instead of a
// try/catch around each call:
//
//     std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(folders,
//     store.folders());
//
// `into` takes the call's value when it succeeds and is left as it was when it fails. Any other exception
// (a cancellation, say) passes through.
#pragma once

#include "feature/task.hpp"

#include <optional>
#include <utility>

namespace feature {

// Awaits `awaitable`, dropping its value; the Failure it threw, if any.
template <class Failure, class Awaitable>
Task<std::optional<Failure>> attempt(Awaitable awaitable) {
    std::optional<Failure> failed;
    try {
        (void)co_await std::move(awaitable);
    } catch (const Failure& failure) {
        failed = failure;
    }
    co_return failed;
}

// Awaits `awaitable` into `into`; the Failure it threw, if any.
template <class Failure, class Into, class Awaitable>
Task<std::optional<Failure>> attempt(Into& into, Awaitable awaitable) {
    std::optional<Failure> failed;
    try {
        into = co_await std::move(awaitable);
    } catch (const Failure& failure) {
        failed = failure;
    }
    co_return failed;
}

}  // namespace feature
