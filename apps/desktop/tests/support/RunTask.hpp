// Runs a task to its end on the test's thread (its blocking calls on the worker pool) and gives its result
// or rethrows its failure.
#pragma once

#include <feature/executor.hpp>
#include <feature/task.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

template <class T>
T runTask(feature::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    feature::ManualExecutor main;
    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &main;
    ctx->cancel = feature::CancelState::make();
    auto shared = std::make_shared<feature::Task<T>>(std::move(task));
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    feature::spawn(
        ctx,
        [shared, &result]() -> feature::Task<void> {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(*shared);
            } else {
                result.emplace(co_await std::move(*shared));
            }
        },
        [&](std::exception_ptr e) {
            error = e;
            done = true;
        });
    if (!main.runUntil([&] { return done; }, timeout)) throw std::runtime_error("task did not finish");
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}
