// The stop flag of one followed meeting event stream, which also interrupts the stream being read.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace client_core::sync::events {

class Watch {
  public:
    // Stops the follower: its waits end, and a stream it reads is interrupted.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            // Under the lock: end_reading cannot return, and the stream cannot go, meanwhile.
            if (interrupt_) interrupt_();
        }
        cv_.notify_all();
    }
    // While the follower reads a stream: `interrupt` (which must not block) ends that read from the
    // stopping thread. False, and nothing kept, when already stopped.
    bool begin_reading(std::function<void()> interrupt) {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        interrupt_ = std::move(interrupt);
        return true;
    }
    void end_reading() {
        std::lock_guard lock(mutex_);
        interrupt_ = nullptr;
    }
    bool stopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }
    // Waits until stopped or the wait passes on the steady clock; true when stopped.
    template <typename Clock>
    bool wait_for(const Clock& clock, std::chrono::milliseconds wait) {
        return wait_until(clock, clock.now() + wait);
    }
    // Waits until stopped or `deadline` passes on the clock; true when stopped.
    template <typename Clock, typename TimePoint>
    bool wait_until(const Clock& clock, TimePoint deadline) {
        std::unique_lock lock(mutex_);
        while (!stopped_ && clock.now() < deadline) clock.wait_until(lock, cv_, deadline);
        return stopped_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool stopped_ = false;
    std::function<void()> interrupt_;
};

}  // namespace client_core::sync::events
