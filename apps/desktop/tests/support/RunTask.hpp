// Runs a task to its end on the test's thread (its blocking calls on the worker pool) and gives its result
// or rethrows its failure.
#pragma once

#include <feature/executor.hpp>
#include <feature/task.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// This thread's executor, never destroyed: a worker may still be inside post() (its notify) when the
// task's last job has already run here, also after this thread has ended.
inline feature::ManualExecutor& testExecutor() {
    thread_local feature::ManualExecutor* mine = [] {
        static std::mutex mutex;
        static auto* all = new std::vector<feature::ManualExecutor*>();
        auto* executor = new feature::ManualExecutor();
        std::lock_guard lock(mutex);
        all->push_back(executor);
        return executor;
    }();
    return *mine;
}

template <class T>
T runTask(feature::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    feature::ManualExecutor& main = testExecutor();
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
