// AsyncStream<T>: an unbounded stream with one consumer. Values are yielded from any thread; the consumer
// `co_await stream.next()`s them on its own executor and gets nullopt at the end. The end comes when the
// producer finishes, when the consumer's task is cancelled, or when the consumer drops the stream; the
// termination callback runs once, at the first of these.
// Broadcast<T>: one producer side, any number of subscribers, each with its own AsyncStream.
#pragma once

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "feature/task.hpp"

namespace feature {

namespace detail {

template <class T>
struct StreamState {
    std::mutex mutex;
    std::deque<T> buffer;
    bool finished = false;
    std::function<void()> onTermination;
    // The waiting consumer, if any.
    std::coroutine_handle<> waiter;
    ContextPtr waiterCtx;
    std::optional<T>* slot = nullptr;
    std::uint64_t cancelCallback = 0;

    // Ends the stream; returns the termination callback to run outside the lock.
    std::function<void()> terminateLocked() {
        finished = true;
        buffer.clear();
        return std::exchange(onTermination, nullptr);
    }
};

}  // namespace detail

template <class T>
class AsyncStream {
  public:
    class Continuation {
      public:
        // Queues a value; false once the stream has ended (the value is dropped).
        bool yield(T value) const {
            std::coroutine_handle<> resume;
            ContextPtr ctx;
            std::uint64_t callback = 0;
            {
                std::lock_guard lock(state_->mutex);
                if (state_->finished) return false;
                if (state_->waiter) {
                    state_->slot->emplace(std::move(value));
                    resume = std::exchange(state_->waiter, {});
                    ctx = std::move(state_->waiterCtx);
                    callback = state_->cancelCallback;
                } else {
                    state_->buffer.push_back(std::move(value));
                    return true;
                }
            }
            if (ctx->cancel) ctx->cancel->removeCallback(callback);
            ctx->resume(resume);
            return true;
        }
        // Ends the stream after the values already queued.
        void finish() const {
            std::function<void()> termination;
            std::coroutine_handle<> resume;
            ContextPtr ctx;
            std::uint64_t callback = 0;
            {
                std::lock_guard lock(state_->mutex);
                if (state_->finished) return;
                state_->finished = true;
                termination = std::exchange(state_->onTermination, nullptr);
                if (state_->waiter) {
                    resume = std::exchange(state_->waiter, {});
                    ctx = std::move(state_->waiterCtx);
                    callback = state_->cancelCallback;
                }
            }
            if (termination) termination();
            if (resume) {
                if (ctx->cancel) ctx->cancel->removeCallback(callback);
                ctx->resume(resume);
            }
        }
        // Runs `fn` once when the stream ends in any way (at once when it has ended).
        void onTermination(std::function<void()> fn) const {
            {
                std::lock_guard lock(state_->mutex);
                if (!state_->finished) {
                    state_->onTermination = std::move(fn);
                    return;
                }
            }
            fn();
        }
        bool finished() const {
            std::lock_guard lock(state_->mutex);
            return state_->finished;
        }

      private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<detail::StreamState<T>> s) : state_(std::move(s)) {}
        std::shared_ptr<detail::StreamState<T>> state_;
    };

    // A new stream and the continuation that feeds it.
    static std::pair<AsyncStream, Continuation> make() {
        auto state = std::make_shared<detail::StreamState<T>>();
        return {AsyncStream(state), Continuation(state)};
    }

    // A stream that has ended already.
    static AsyncStream finished() {
        auto [stream, continuation] = make();
        continuation.finish();
        return std::move(stream);
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&&) noexcept = default;
    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;
    ~AsyncStream() {
        if (!state_) return;
        std::function<void()> termination;
        {
            std::lock_guard lock(state_->mutex);
            termination = state_->terminateLocked();
        }
        if (termination) termination();
    }

    struct NextAwaiter {
        std::shared_ptr<detail::StreamState<T>> state;
        std::optional<T> value;

        bool await_ready() noexcept { return false; }
        template <ContextPromise P>
        bool await_suspend(std::coroutine_handle<P> h) {
            // Only locals after the waiter is in place: another thread may resume the task at once.
            auto st = state;
            ContextPtr ctx = h.promise().ctx;
            std::function<void()> termination;
            {
                std::lock_guard lock(st->mutex);
                // A cancelled consumer takes nothing more, queued values neither: a producer that keeps
                // yielding faster than the consumer handles its values would keep it running for good.
                if (ctx->cancelled()) {
                    termination = st->terminateLocked();
                } else if (!st->buffer.empty()) {
                    value.emplace(std::move(st->buffer.front()));
                    st->buffer.pop_front();
                    return false;
                } else if (st->finished) {
                    return false;
                } else {
                    st->waiter = h;
                    st->waiterCtx = ctx;
                    st->slot = &value;
                    st->cancelCallback = 0;
                }
            }
            if (ctx->cancelled()) {
                if (termination) termination();
                return false;
            }
            if (ctx->cancel) {
                std::weak_ptr<detail::StreamState<T>> weak = st;
                auto id = ctx->cancel->onCancel([weak] {
                    if (auto s = weak.lock()) cancelWaiter(*s);
                });
                std::lock_guard lock(st->mutex);
                if (st->waiter == h) st->cancelCallback = id;
            }
            return true;
        }
        std::optional<T> await_resume() noexcept { return std::move(value); }
    };

    // `co_await stream.next()`: the next value, or nullopt once the stream has ended.
    NextAwaiter next() { return NextAwaiter{state_, std::nullopt}; }

    // The next value when one is queued now, else nullopt at once; for a consumer that takes together what
    // arrived while it was busy. Not while a `next()` waits.
    std::optional<T> poll() {
        std::lock_guard lock(state_->mutex);
        if (state_->buffer.empty()) return std::nullopt;
        std::optional<T> value(std::move(state_->buffer.front()));
        state_->buffer.pop_front();
        return value;
    }

  private:
    explicit AsyncStream(std::shared_ptr<detail::StreamState<T>> s) : state_(std::move(s)) {}

    // The consumer's task was cancelled while it waited: the stream ends and the wait returns nullopt.
    static void cancelWaiter(detail::StreamState<T>& state) {
        std::function<void()> termination;
        std::coroutine_handle<> resume;
        ContextPtr ctx;
        {
            std::lock_guard lock(state.mutex);
            if (!state.waiter) return;
            resume = std::exchange(state.waiter, {});
            ctx = std::move(state.waiterCtx);
            termination = state.terminateLocked();
        }
        if (termination) termination();
        ctx->resume(resume);
    }

    std::shared_ptr<detail::StreamState<T>> state_;
};

template <class T>
class Broadcast {
  public:
    // A stream of the values yielded from now on; it leaves the broadcast when it ends.
    AsyncStream<T> subscribe() {
        auto [stream, continuation] = AsyncStream<T>::make();
        std::lock_guard lock(mutex_);
        if (finished_) {
            continuation.finish();
        } else {
            subscribers_.push_back(continuation);
        }
        return std::move(stream);
    }
    void yield(const T& value) {
        std::vector<typename AsyncStream<T>::Continuation> live;
        {
            std::lock_guard lock(mutex_);
            std::erase_if(subscribers_, [](const auto& c) { return c.finished(); });
            live = subscribers_;
        }
        for (auto& c : live) c.yield(value);
    }
    void finish() {
        std::vector<typename AsyncStream<T>::Continuation> all;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            all.swap(subscribers_);
        }
        for (auto& c : all) c.finish();
    }
    std::size_t subscribers() const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (auto& c : subscribers_) n += c.finished() ? 0 : 1;
        return n;
    }

  private:
    mutable std::mutex mutex_;
    bool finished_ = false;
    std::vector<typename AsyncStream<T>::Continuation> subscribers_;
};

}  // namespace feature
