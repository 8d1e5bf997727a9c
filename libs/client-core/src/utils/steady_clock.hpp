// A monotonic time source that tests can replace, so that time-outs and back-offs run in virtual time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace client_core::utils {

class SteadyClock {
  public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~SteadyClock() = default;
    virtual time_point now() const = 0;
    // Waits on `cv` (with `lock` held) until notified or until `deadline` on this clock. May return early;
    // callers check their condition and the time again.
    virtual void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            time_point deadline) const = 0;
};

class SystemSteadyClock final : public SteadyClock {
  public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    time_point deadline) const override {
        cv.wait_until(lock, deadline);
    }
};

inline std::shared_ptr<const SteadyClock> system_steady_clock() {
    return std::make_shared<SystemSteadyClock>();
}

}  // namespace client_core::utils
