// Reads and writes the interface-language override ("AppleLanguages" in the settings store). The override
// applies at the next launch; the running interface does not change.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class SettingsStore;

struct LanguageClient {
    static constexpr const char* kKey = "languageClient";

    // The override's first language when it is one of the six supported ones; none means the system decides.
    std::function<std::optional<QString>()> current;
    // Stores a one-language override, or removes it for none.
    std::function<void(const std::optional<QString>&)> set;

    static LanguageClient live();
    static LanguageClient live(SettingsStore& settings);
    // `current` answers none without a report; `set` reports "LanguageClient.set".
    static LanguageClient test();

    // The dependency key's values.
    static LanguageClient liveValue() { return live(); }
    static LanguageClient testValue() { return test(); }
};
