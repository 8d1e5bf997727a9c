// Sleep and wake of the computer as a dependency: logind's PrepareForSleep on the system bus. Every call
// makes an independent stream that follows the signal until its consumer stops listening; nothing earlier
// is replayed.
#pragma once

#include "Sync/SyncValues.hpp"

#include <feature/async_stream.hpp>

#include <QString>

#include <functional>

struct SleepClient {
    static constexpr const char* kKey = "sleep";

    std::function<feature::AsyncStream<Signal>()> willSleep;
    std::function<feature::AsyncStream<Signal>()> didWake;

    // Over the system bus.
    static SleepClient live();
    // Over the bus at the given address (a private bus in tests).
    static SleepClient live(const QString& busAddress);
    // Every operation reports itself and answers a stream that has ended.
    static SleepClient test();

    static SleepClient liveValue() { return live(); }
    static SleepClient testValue() { return test(); }
};
