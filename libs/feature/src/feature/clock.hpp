// Clocks that measure durations. The live continuous clock keeps counting while the computer sleeps
// (CLOCK_BOOTTIME); the test clock moves only when a test advances it and wakes its sleepers in deadline
// order. A cancelled sleep ends at once by throwing Cancelled.
#pragma once

#include <atomic>
#include <chrono>
#include <coroutine>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "feature/task.hpp"

namespace feature {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::nanoseconds;  // since the clock's own origin

// Seconds as a floating-point number, the way durations arrive from the domain.
inline Duration seconds(double s) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

class Clock;

namespace detail {

struct Sleeper {
    Instant deadline{};
    std::uint64_t order = 0;  // breaks ties among equal deadlines: first asleep, first woken
    std::coroutine_handle<> handle;
    ContextPtr ctx;
    std::atomic<bool> claimed{false};  // set by whichever of waking and cancelling comes first
    bool cancelled = false;
    std::atomic<std::uint64_t> cancelCallback{0};
};

}  // namespace detail

class Clock : public std::enable_shared_from_this<Clock> {
  public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;

    struct SleepAwaiter {
        std::shared_ptr<Clock> clock;
        Instant deadline;
        std::shared_ptr<detail::Sleeper> sleeper;

        bool await_ready() const noexcept { return false; }
        template <ContextPromise P>
        bool await_suspend(std::coroutine_handle<P> h) {
            return clock->suspend(deadline, h, h.promise().ctx, sleeper);
        }
        void await_resume() const {
            if (sleeper && sleeper->cancelled) throw Cancelled{};
        }
    };

    // `co_await clock->sleep(d)`; throws Cancelled when the task is cancelled before the deadline.
    SleepAwaiter sleep(Duration d) { return SleepAwaiter{shared_from_this(), sleepBase() + d, nullptr}; }
    SleepAwaiter sleepUntil(Instant deadline) { return SleepAwaiter{shared_from_this(), deadline, nullptr}; }

  protected:
    virtual Instant sleepBase() const { return now(); }
    // Adds a sleeper; wake(s) must be called once its deadline is reached.
    virtual void add(std::shared_ptr<detail::Sleeper> s) = 0;
    virtual void remove(const detail::Sleeper& s) = 0;
    // Resumes a sleeper unless its cancellation came first.
    static bool wake(const std::shared_ptr<detail::Sleeper>& s);

  private:
    // False when the task need not suspend (deadline passed, or already cancelled and handled).
    bool suspend(Instant deadline, std::coroutine_handle<> h, const ContextPtr& ctx,
                 std::shared_ptr<detail::Sleeper>& out);
    std::atomic<std::uint64_t> order_{0};
};

// The system's continuous clock: CLOCK_BOOTTIME, served by one timer thread.
class ContinuousClock final : public Clock {
  public:
    ContinuousClock();
    ~ContinuousClock() override;
    Instant now() const override;
    static std::shared_ptr<ContinuousClock> live();

  protected:
    void add(std::shared_ptr<detail::Sleeper> s) override;
    void remove(const detail::Sleeper& s) override;

  private:
    struct Timer;
    std::unique_ptr<Timer> timer_;
};

// Moves only when advanced. Advancing wakes each sleeper whose deadline is reached in deadline order, and
// lets the woken tasks run (on a manual executor) before the next one, so a sleep they start inside the
// advanced span is woken in its turn.
class TestClock final : public Clock {
  public:
    explicit TestClock(Instant start = Instant{0}) : now_(start) {}
    Instant now() const override;
    void advance(Duration by);
    void advanceTo(Instant to);
    // Advances to the last deadline of the sleepers now waiting.
    void run();
    std::size_t sleepers() const;

  protected:
    void add(std::shared_ptr<detail::Sleeper> s) override;
    void remove(const detail::Sleeper& s) override;

  private:
    mutable std::mutex mutex_;
    Instant now_;
    std::multimap<std::pair<Instant, std::uint64_t>, std::shared_ptr<detail::Sleeper>> sleepers_;
};

// The test value of the continuous clock: reports "ContinuousClock.now" and "ContinuousClock.sleep" as
// unimplemented; its sleeps end at once.
class UnimplementedClock final : public Clock {
  public:
    Instant now() const override;

  protected:
    Instant sleepBase() const override { return Instant{0}; }
    void add(std::shared_ptr<detail::Sleeper> s) override;
    void remove(const detail::Sleeper&) override {}
};

}  // namespace feature
