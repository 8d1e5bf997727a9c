// Starts the application at login (an XDG autostart entry) and remembers whether that was offered
// ("app.loginItemOffered"). Under a test runner the live value is an in-memory stand-in that registers
// nothing with the desktop.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class SettingsStore;

struct LoginItemError {
    QString message;
};

struct LoginItemClient {
    static constexpr const char* kKey = "loginItem";

    std::function<bool()> isEnabled;
    // A refusal is answered as an error and changes nothing else.
    std::function<std::optional<LoginItemError>(bool)> setEnabled;
    std::function<bool()> wasOffered;
    std::function<void()> markOffered;

    // The autostart entry and the shared settings, or the in-memory variant under a test runner.
    static LoginItemClient live();
    // The autostart entry in autostartDir starting exec, the offered flag in settings.
    static LoginItemClient autostart(SettingsStore& settings, const QString& autostartDir,
                                     const QString& exec);
    // Two locked booleans, enabled and offered, both false at first.
    static LoginItemClient inMemory();
    // Every operation reports itself; isEnabled answers false, wasOffered true.
    static LoginItemClient test();

    // The dependency key's values.
    static LoginItemClient liveValue() { return live(); }
    static LoginItemClient testValue() { return test(); }

    // Whether the live clients use the desktop (false under a test runner); computed once.
    static bool usesDesktop();
};
