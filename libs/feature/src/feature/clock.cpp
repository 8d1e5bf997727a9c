#include "feature/clock.hpp"

#include <pthread.h>
#include <time.h>
#include <condition_variable>
#include <thread>

#include "feature/issues.hpp"

namespace feature {

bool Clock::wake(const std::shared_ptr<detail::Sleeper>& s) {
    if (s->claimed.exchange(true)) return false;
    if (s->ctx->cancel) s->ctx->cancel->removeCallback(s->cancelCallback.load());
    s->ctx->resume(s->handle);
    return true;
}

bool Clock::suspend(Instant deadline, std::coroutine_handle<> h, const ContextPtr& ctx,
                    std::shared_ptr<detail::Sleeper>& out) {
    auto s = std::make_shared<detail::Sleeper>();
    out = s;
    if (ctx->cancelled()) {
        s->cancelled = true;
        return false;
    }
    s->deadline = deadline;
    s->order = order_.fetch_add(1);
    s->handle = h;
    s->ctx = ctx;
    // The cancellation callback may run on another thread at once; the sleeper is in place before.
    add(s);
    if (ctx->cancel) {
        std::weak_ptr<Clock> self = weak_from_this();
        std::weak_ptr<detail::Sleeper> weak = s;
        s->cancelCallback = ctx->cancel->onCancel([self, weak] {
            auto sl = weak.lock();
            if (!sl || sl->claimed.exchange(true)) return;
            sl->cancelled = true;
            if (auto c = self.lock()) c->remove(*sl);
            sl->ctx->resume(sl->handle);
        });
    }
    return true;
}

// MARK: continuous clock

struct ContinuousClock::Timer {
    std::mutex mutex;
    std::condition_variable wake;
    std::multimap<std::pair<Instant, std::uint64_t>, std::shared_ptr<detail::Sleeper>> sleepers;
    bool stopping = false;
    std::thread thread;
};

namespace {
Instant bootTime() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
}  // namespace

ContinuousClock::ContinuousClock() : timer_(std::make_unique<Timer>()) {
    timer_->thread = std::thread([t = timer_.get()] {
        std::unique_lock lock(t->mutex);
        while (!t->stopping) {
            auto now = bootTime();
            while (!t->sleepers.empty() && t->sleepers.begin()->first.first <= now) {
                auto s = t->sleepers.begin()->second;
                t->sleepers.erase(t->sleepers.begin());
                lock.unlock();
                wake(s);
                lock.lock();
            }
            // Waits on the monotonic clock stop during suspend; waking at least once a second notices a
            // deadline that passed while the computer slept.
            auto wait = std::chrono::nanoseconds(std::chrono::seconds(1));
            if (!t->sleepers.empty()) wait = std::min(wait, t->sleepers.begin()->first.first - now);
            t->wake.wait_for(lock, wait);
        }
    });
    pthread_setname_np(timer_->thread.native_handle(), "feature-clock");
}

ContinuousClock::~ContinuousClock() {
    {
        std::lock_guard lock(timer_->mutex);
        timer_->stopping = true;
    }
    timer_->wake.notify_all();
    timer_->thread.join();
}

Instant ContinuousClock::now() const {
    return bootTime();
}

std::shared_ptr<ContinuousClock> ContinuousClock::live() {
    static auto clock = std::make_shared<ContinuousClock>();
    return clock;
}

void ContinuousClock::add(std::shared_ptr<detail::Sleeper> s) {
    {
        std::lock_guard lock(timer_->mutex);
        timer_->sleepers.emplace(std::pair{s->deadline, s->order}, std::move(s));
    }
    timer_->wake.notify_all();
}

void ContinuousClock::remove(const detail::Sleeper& s) {
    std::lock_guard lock(timer_->mutex);
    timer_->sleepers.erase(std::pair{s.deadline, s.order});
}

// MARK: test clock

Instant TestClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t TestClock::sleepers() const {
    std::lock_guard lock(mutex_);
    return sleepers_.size();
}

void TestClock::add(std::shared_ptr<detail::Sleeper> s) {
    bool due;
    {
        std::lock_guard lock(mutex_);
        due = s->deadline <= now_;
        if (!due) sleepers_.emplace(std::pair{s->deadline, s->order}, s);
    }
    if (due) wake(s);
}

void TestClock::remove(const detail::Sleeper& s) {
    std::lock_guard lock(mutex_);
    sleepers_.erase(std::pair{s.deadline, s.order});
}

void TestClock::advance(Duration by) {
    advanceTo(now() + by);
}

void TestClock::advanceTo(Instant to) {
    for (;;) {
        std::shared_ptr<detail::Sleeper> next;
        {
            std::lock_guard lock(mutex_);
            if (sleepers_.empty() || sleepers_.begin()->first.first > to) break;
            next = sleepers_.begin()->second;
            sleepers_.erase(sleepers_.begin());
            now_ = std::max(now_, next->deadline);
        }
        if (wake(next)) next->ctx->executor->settle();
    }
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, to);
}

void TestClock::run() {
    Instant last;
    {
        std::lock_guard lock(mutex_);
        if (sleepers_.empty()) return;
        last = sleepers_.rbegin()->first.first;
    }
    advanceTo(last);
}

// MARK: unimplemented clock

Instant UnimplementedClock::now() const {
    reportIssue("Unimplemented: ContinuousClock.now");
    return Instant{0};
}

void UnimplementedClock::add(std::shared_ptr<detail::Sleeper> s) {
    reportIssue("Unimplemented: ContinuousClock.sleep");
    wake(s);
}

}  // namespace feature
