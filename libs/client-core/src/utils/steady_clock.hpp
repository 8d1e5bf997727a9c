// A monotonic time source that tests can replace, so that time-outs and back-offs run in virtual time.
#pragma once

#include <chrono>
#include <memory>

namespace client_core::utils {

class SteadyClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~SteadyClock() = default;
    virtual time_point now() const = 0;
};

class SystemSteadyClock final : public SteadyClock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

inline std::shared_ptr<const SteadyClock> system_steady_clock() { return std::make_shared<SystemSteadyClock>(); }

}  // namespace client_core::utils
