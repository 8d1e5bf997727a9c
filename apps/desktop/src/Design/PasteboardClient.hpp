// Puts text on the desktop's clipboard as plain text, replacing what was there.
#pragma once

#include <QString>

#include <functional>

struct PasteboardClient {
    static constexpr const char* kKey = "pasteboard";

    std::function<void(const QString&)> copy;

    // The application's clipboard; a call from another thread is carried to the main thread.
    static PasteboardClient live();
    // Reports "PasteboardClient.copy".
    static PasteboardClient test();

    // The dependency key's values.
    static PasteboardClient liveValue() { return live(); }
    static PasteboardClient testValue() { return test(); }
};
