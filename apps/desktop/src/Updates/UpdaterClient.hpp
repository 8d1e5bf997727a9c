// The updates feature's dependency: starts the updater, streams its events, checks for updates and installs a
// ready one. The live operations only schedule their step on the main thread and return at once.
#pragma once

#include "UpdaterEventStream.hpp"

#include <functional>

class UpdateDriver;

struct UpdaterClient {
    static constexpr const char* kKey = "updater";

    std::function<void()> start;
    std::function<UpdaterEventStream()> events;
    std::function<void()> checkForUpdates;
    std::function<void()> installAndRelaunch;

    // Over the shared driver.
    static UpdaterClient live();
    // Over a given driver and its event channel (the driver must outlive the client).
    static UpdaterClient live(UpdateDriver& driver, UpdaterEventStream events);
    // Every operation reports itself; `events` then answers a stream that has ended.
    static UpdaterClient test();

    // The dependency key's values.
    static UpdaterClient liveValue() { return live(); }
    static UpdaterClient testValue() { return test(); }
};
