// Sleep and wake of the computer as a dependency: logind's PrepareForSleep on the system bus. Every call
// makes an independent stream that follows the signal until its consumer stops listening; nothing earlier
// is replayed. While a recording runs, logind's delay lock for sleep is held, so that a sleep waits (for as
// long as logind allows) until the recording's stop is stored.
#pragma once

#include "Shared/SyncValues.hpp"

#include <feature/async_stream.hpp>

#include <QString>

#include <functional>

struct SleepClient {
    static constexpr const char* kKey = "sleep";

    std::function<feature::AsyncStream<Signal>()> willSleep;
    std::function<feature::AsyncStream<Signal>()> didWake;
    // Takes the delay lock ("sleep", mode "delay"); a lock already held is kept. A bus or a logind that
    // refuses is logged and nothing is held.
    std::function<void()> delaySleep;
    // Lets the lock go, when one is held.
    std::function<void()> allowSleep;

    // Over the system bus.
    static SleepClient live();
    // Over the bus at the given address (a private bus in tests).
    static SleepClient live(const QString& busAddress);
    // Every operation reports itself and answers a stream that has ended.
    static SleepClient test();

    static SleepClient liveValue() { return live(); }
    static SleepClient testValue() { return test(); }
};
