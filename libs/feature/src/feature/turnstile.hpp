// Turnstile: work runs in the order its tickets were taken. A ticket is taken where the order is decided
// (in a reduce, on the main thread) and carried into the effect; `co_await ticket.turn()` waits for every
// earlier ticket to be released. A ticket is released when its last copy goes (or by release()), so a ticket
// whose effect never starts, or ends early, gives its turn to the next one.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "feature/task.hpp"

namespace feature {

class Turnstile {
    struct Waiter {
        std::coroutine_handle<> handle;
        ContextPtr ctx;
        std::uint64_t cancelCallback = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    struct Shared : std::enable_shared_from_this<Shared> {
        std::mutex mutex;
        std::uint64_t issued = 0;
        std::uint64_t serving = 0;  // the ticket whose turn it is
        std::set<std::uint64_t> releasedEarly;
        std::map<std::uint64_t, Waiter> waiters;
        void release(std::uint64_t n);
        // False when the turn has come already.
        bool wait(std::uint64_t n, std::coroutine_handle<> h, ContextPtr ctx,
                  std::shared_ptr<std::atomic<bool>> cancelled);
    };

  public:
    class Ticket {
      public:
        std::uint64_t number() const { return state_->number; }
        // Gives up the turn now (or the place in line); later calls and the last copy's end do nothing.
        void release() const { state_->release(); }

        struct TurnAwaiter {
            std::shared_ptr<Shared> shared;
            std::uint64_t number;
            std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
            bool await_ready() noexcept { return false; }
            template <ContextPromise P>
            bool await_suspend(std::coroutine_handle<P> h) {
                return shared->wait(number, h, h.promise().ctx, cancelled);
            }
            // Throws Cancelled when the task was cancelled while it waited; the ticket stays held.
            void await_resume() const {
                if (cancelled->load()) throw Cancelled{};
            }
        };
        // `co_await ticket.turn()`: resumes once every earlier ticket is released.
        TurnAwaiter turn() const { return TurnAwaiter{state_->shared, state_->number}; }

      private:
        friend class Turnstile;
        struct State {
            std::shared_ptr<Shared> shared;
            std::uint64_t number;
            std::atomic<bool> released{false};
            void release() {
                if (!released.exchange(true)) shared->release(number);
            }
            ~State() { release(); }
        };
        explicit Ticket(std::shared_ptr<State> s) : state_(std::move(s)) {}
        std::shared_ptr<State> state_;
    };

    Turnstile() : shared_(std::make_shared<Shared>()) {}

    // The next ticket in line. Take tickets on one thread (the order of taking is the order of turns).
    Ticket take();

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace feature
