// The pending-local-wipe flag ("wipePending" in the settings): set before the local data is wiped and
// cleared once the wipe succeeded, so a launch can finish a wipe that an earlier run left undone. No
// operation fails.
#pragma once

#include <functional>

class SettingsStore;

struct WipePendingClient {
    static constexpr const char* kKey = "wipePending";

    std::function<bool()> isPending;
    // Sets the flag; it is on disk when this returns.
    std::function<void()> mark;
    // Removes the flag (the key goes; false is never stored).
    std::function<void()> clear;

    // The application's settings file, with its log lines in "wipe".
    static WipePendingClient liveValue();
    // The same over a given settings store.
    static WipePendingClient live(SettingsStore& settings);
    // Stores nothing and reports nothing: `isPending` answers false, `mark` and `clear` do nothing.
    static WipePendingClient testValue();
};
