// A clock that moves only when the test moves it. Waits on it check the virtual time every millisecond.
#pragma once

#include "utils/steady_clock.hpp"

#include <atomic>
#include <chrono>

namespace client_core::test {

class ManualClock final : public utils::SteadyClock {
  public:
    time_point now() const override { return time_point(std::chrono::nanoseconds(ns_.load())); }
    void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    time_point deadline) const override {
        if (now() < deadline) cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    void advance(std::chrono::nanoseconds d) { ns_ += d.count(); }

  private:
    std::atomic<std::int64_t> ns_{
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::hours(1)).count()};
};

}  // namespace client_core::test
