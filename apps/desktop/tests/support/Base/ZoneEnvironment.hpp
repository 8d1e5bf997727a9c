// The system's time zone for a test: TZ set by the test, and TZ as the test found it put back at its end,
// with the current calendar and the views that follow the zone told.
#pragma once

#include "Base/ZoneNotice.hpp"

#include <feature/date.hpp>

#include <cstdlib>
#include <optional>
#include <string>

class ZoneEnvironment {
  public:
    ZoneEnvironment() {
        if (const char* tz = std::getenv("TZ")) was_ = tz;
    }
    ~ZoneEnvironment() {
        if (was_)
            ::setenv("TZ", was_->c_str(), 1);
        else
            ::unsetenv("TZ");
        if (feature::Calendar::refreshCurrentZone()) ZoneNotice::announce();
    }
    ZoneEnvironment(const ZoneEnvironment&) = delete;
    ZoneEnvironment& operator=(const ZoneEnvironment&) = delete;

    void set(const char* zone) { ::setenv("TZ", zone, 1); }

  private:
    std::optional<std::string> was_;
};
