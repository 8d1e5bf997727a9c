// A monotonic time source that tests can replace, so that time-outs and back-offs run in virtual time.
#pragma once

#include <chrono>
#include <memory>

namespace client_core::utils {

class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual time_point now() const = 0;
};

class SystemClock final : public Clock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

inline std::shared_ptr<const Clock> system_clock() { return std::make_shared<SystemClock>(); }

}  // namespace client_core::utils
