// Removes the system notifications that earlier versions left behind. Earlier versions of this build left
// none, so clearing only logs.
#pragma once

#include <functional>

struct LegacyNotices {
    static constexpr const char* kKey = "legacyNotices";

    std::function<void()> clear;

    // Logs that there is nothing to remove; does nothing at all under a test runner.
    static LegacyNotices live();
    // Reports "LegacyNotices.clear".
    static LegacyNotices test();

    // The dependency key's values.
    static LegacyNotices liveValue() { return live(); }
    static LegacyNotices testValue() { return test(); }
};
