// The stop flag of one followed meeting event stream.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace client_core::sync::events {

class Watch {
  public:
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        cv_.notify_all();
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
};

}  // namespace client_core::sync::events
