// The four recording settings that outlive a run: the chosen microphone ("recording.inputUID"), whether the
// marker shows while a recording runs in the background ("recording.showsMarker"), whether a call starting
// raises a notice ("recording.alertsOnCall") and the marker's position ("recording.markerY"). Every operation
// is synchronous, may be called from any thread and never fails.
#pragma once

#include "Shared/InputChoice.hpp"

#include <functional>
#include <optional>

class SettingsStore;

struct RecordingPreferencesClient {
    static constexpr const char* kKey = "recordingPreferences";

    std::function<InputChoice()> inputChoice;
    std::function<void(InputChoice choice)> setInputChoice;
    std::function<bool()> showsMarker;
    std::function<void(bool shows)> setShowsMarker;
    std::function<bool()> alertsOnCall;
    std::function<void(bool alerts)> setAlertsOnCall;
    // None until a position was stored.
    std::function<std::optional<double>()> markerY;
    std::function<void(double y)> setMarkerY;

    // Over the given settings file (which must outlive the client). Nothing is cached: a write through one
    // client is read at once through every other. A key holding another kind of value than its own reads as
    // absent: automatic, true, true and none.
    static RecordingPreferencesClient live(SettingsStore& settings);
    // Over the process's settings file.
    static RecordingPreferencesClient liveValue();
    // Every operation reports itself, then answers the same defaults.
    static RecordingPreferencesClient testValue();
};
