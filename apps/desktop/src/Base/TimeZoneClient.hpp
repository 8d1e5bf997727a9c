// Changes of the system's time zone as a dependency: timedate1's PropertiesChanged for "Timezone" on the
// system bus, and the zone file /etc/localtime (a symlink that tools replace, so its folder is watched).
// Every call makes an independent stream that follows both until its consumer stops listening; nothing
// earlier is replayed.
#pragma once

#include <feature/async_stream.hpp>

#include <QString>

#include <functional>
#include <string>

struct TimeZoneChange {
    // The zone the change names (timedate1's "Timezone", or the zone file's link target below
    // "zoneinfo/"); empty when it names none (a copied zone file, an invalidated property).
    std::string zone;
    friend bool operator==(const TimeZoneChange&, const TimeZoneChange&) = default;
};

struct TimeZoneClient {
    static constexpr const char* kKey = "timeZone";

    std::function<feature::AsyncStream<TimeZoneChange>()> changes;

    // Over the system bus and /etc/localtime.
    static TimeZoneClient live();
    // Over the bus at `busAddress` (a private bus in tests; empty: the system bus) and the zone file at
    // `zoneFile`.
    static TimeZoneClient live(const QString& busAddress, const QString& zoneFile);
    // Reports itself and answers a stream that has ended.
    static TimeZoneClient test();

    static TimeZoneClient liveValue() { return live(); }
    static TimeZoneClient testValue() { return test(); }
};
