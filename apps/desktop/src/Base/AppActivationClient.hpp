// Brings the application to the front: its main window (objectName "main") shown, restored from the
// taskbar without undoing a maximised state, raised and given the focus as far as the window manager
// allows (Wayland compositors may only flag it). `activate` must be called on the main thread.
#pragma once

#include <functional>

struct AppActivationClient {
    static constexpr const char* kKey = "appActivation";

    std::function<void()> activate;

    // Brings forward every top-level window named "main".
    static AppActivationClient liveValue();
    // Reports "AppActivationClient.activate" and does nothing else.
    static AppActivationClient testValue();
};
