// Task<T>: a lazy coroutine. Nothing runs until it is awaited (or spawned); its result or exception passes
// to the awaiter. An awaited task inherits its awaiter's context: the executor it resumes on, the executor
// of blocking calls, the cancellation state and the task locals (dependencies, dismiss).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "feature/cancel.hpp"
#include "feature/executor.hpp"

namespace feature {

struct TaskLocals;  // dependencies.hpp

namespace detail {
TaskLocals*& currentTaskLocals();
}

// Sets the current task locals for the thread while it lives.
class LocalsScope {
  public:
    explicit LocalsScope(TaskLocals* locals) : saved_(detail::currentTaskLocals()) {
        detail::currentTaskLocals() = locals;
    }
    ~LocalsScope() { detail::currentTaskLocals() = saved_; }
    LocalsScope(const LocalsScope&) = delete;
    LocalsScope& operator=(const LocalsScope&) = delete;

  private:
    TaskLocals* saved_;
};

struct TaskContext {
    Executor* executor = nullptr;  // where the task resumes after waiting
    Executor* blocking = nullptr;  // where blocking calls run; the shared worker pool when null
    std::shared_ptr<CancelState> cancel;
    std::shared_ptr<TaskLocals> locals;  // owned by one effect's task

    // Resumes `h` on the task's executor with its locals set.
    void resume(std::coroutine_handle<> h) const {
        executor->post([h, locals = locals] {
            LocalsScope scope(locals.get());
            h.resume();
        });
    }
    bool cancelled() const { return cancel && cancel->cancelled(); }
};

using ContextPtr = std::shared_ptr<TaskContext>;

template <class P>
concept ContextPromise = requires(P& p) {
    { p.ctx } -> std::convertible_to<ContextPtr>;
};

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    ContextPtr ctx;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct ValuePromise : PromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct ValuePromise<void> : PromiseBase {
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::ValuePromise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }

    struct Awaiter {
        Handle h;
        bool await_ready() noexcept { return false; }
        template <ContextPromise P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiter) noexcept {
            h.promise().continuation = awaiter;
            h.promise().ctx = awaiter.promise().ctx;
            return h;
        }
        T await_resume() { return h.promise().take(); }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

  private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {

// The outermost coroutine of a spawned task: owns the task maker (so a lambda's captures live as long as
// the task) and destroys itself at the end.
struct RootTask {
    struct promise_type {
        ContextPtr ctx;
        RootTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> h;
};

inline RootTask runRoot(std::function<Task<void>()> make, std::function<void(std::exception_ptr)> done) {
    std::exception_ptr error;
    try {
        co_await make();
    } catch (...) {
        error = std::current_exception();
    }
    // The maker's captures go before `done` reports the end (a turnstile ticket is released first).
    make = nullptr;
    if (done) done(error);
}

}  // namespace detail

// Starts `make()` on the context's executor (never inline). `done` runs on that executor at the end, with
// the exception the task ended with, if any.
inline void spawn(ContextPtr ctx, std::function<Task<void>()> make,
                  std::function<void(std::exception_ptr)> done = {}) {
    auto root = detail::runRoot(std::move(make), std::move(done));
    root.h.promise().ctx = ctx;
    ctx->resume(root.h);
}

// Starts a task that no caller's cancellation reaches, on `executor`. Failures other than cancellation are
// reported as issues.
void detach(Executor& executor, std::function<Task<void>()> make);

namespace detail {

template <class Fn>
using BlockingResult = std::invoke_result_t<Fn&>;

template <class Fn>
struct BlockingAwaiter {
    Fn fn;
    std::conditional_t<std::is_void_v<BlockingResult<Fn>>, bool, std::optional<BlockingResult<Fn>>> result{};
    std::exception_ptr error;

    bool await_ready() noexcept { return false; }
    template <ContextPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        ContextPtr ctx = h.promise().ctx;
        Executor& where = ctx->blocking ? *ctx->blocking : WorkerPool::shared();
        where.post([this, h, ctx] {
            try {
                if constexpr (std::is_void_v<BlockingResult<Fn>>) {
                    fn();
                } else {
                    result.emplace(fn());
                }
            } catch (...) {
                error = std::current_exception();
            }
            ctx->resume(h);
        });
    }
    BlockingResult<Fn> await_resume() {
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<BlockingResult<Fn>>) return std::move(*result);
    }
};

struct CancellationCheck {
    bool value = false;
    bool await_ready() noexcept { return false; }
    template <ContextPromise P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        value = h.promise().ctx && h.promise().ctx->cancelled();
        return false;
    }
    bool await_resume() noexcept { return value; }
};

struct ContextRead {
    ContextPtr ctx;
    bool await_ready() noexcept { return false; }
    template <ContextPromise P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        ctx = h.promise().ctx;
        return false;
    }
    ContextPtr await_resume() noexcept { return std::move(ctx); }
};

template <class T>
struct DetachedAwaiter {
    std::function<Task<T>()> make;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;

    bool await_ready() noexcept { return false; }
    template <ContextPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        ContextPtr outer = h.promise().ctx;
        auto inner = std::make_shared<TaskContext>(*outer);
        inner->cancel = CancelState::make();
        spawn(
            inner,
            [this]() -> Task<void> {
                if constexpr (std::is_void_v<T>) {
                    co_await make();
                } else {
                    result.emplace(co_await make());
                }
            },
            [this, h, outer](std::exception_ptr e) {
                error = e;
                outer->resume(h);
            });
    }
    T await_resume() {
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return std::move(*result);
    }
};

}  // namespace detail

// gcc 12 destroys a lambda temporary with non-trivial captures inside a co_await expression from a bad
// copy. The calls below therefore take such a callable only by name (an lvalue); a temporary must be
// trivially copyable (no captures, or captures of pointers and numbers).
#define FEATURE_NAMED_CALLABLE_NOTE                                                                  \
    "name this callable before co_await (auto call = [...]{...}; co_await blocking(call);): gcc 12 " \
    "mishandles lambda temporaries with non-trivial captures inside co_await"

// `co_await blocking(fn)`: runs `fn` on the worker pool (the test store's manual executor in tests) and
// resumes on the task's executor with its result. A call under way runs to its end even when cancelled.
template <class Fn>
auto blocking(Fn& fn) {
    return detail::BlockingAwaiter<std::remove_const_t<Fn>>{fn, {}, {}};
}
template <class Fn>
requires(!std::is_lvalue_reference_v<Fn>) auto blocking(Fn&& fn) {
    static_assert(std::is_trivially_copyable_v<Fn>, FEATURE_NAMED_CALLABLE_NOTE);
    return detail::BlockingAwaiter<Fn>{std::move(fn), {}, {}};
}

// `co_await isCancelled()`: whether the current task's cancellation was requested.
inline detail::CancellationCheck isCancelled() {
    return {};
}

// `co_await currentContext()`: the running task's context.
inline detail::ContextRead currentContext() {
    return {};
}

// `co_await detached(make)`: runs `make()` to its end even when the awaiting task is cancelled meanwhile
// (a save that must finish when its page closes), and then resumes the awaiter.
template <class Make>
auto detached(Make& make) {
    using T = typename std::invoke_result_t<Make&>::promise_type;
    using R = decltype(std::declval<T&>().take());
    return detail::DetachedAwaiter<R>{std::function<Task<R>()>(make), {}, {}};
}
template <class Make>
requires(!std::is_lvalue_reference_v<Make>) auto detached(Make&& make) {
    static_assert(std::is_trivially_copyable_v<Make>, FEATURE_NAMED_CALLABLE_NOTE);
    return detached(make);
}

}  // namespace feature
