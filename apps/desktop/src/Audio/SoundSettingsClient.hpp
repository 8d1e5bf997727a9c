// Opening the desktop's sound settings, where the user lets the microphone and the meeting applications'
// audio through. Only fixed programs with fixed arguments are started: the desktop's settings on their
// sound page, else the PulseAudio volume control; with neither installed the request is only logged.
#pragma once

#include "Audio/AudioChannel.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SoundSettingsClient {
    static constexpr const char* kKey = "soundSettings";

    // The settings for the channel's permission; answers at once, the program starts in the background.
    std::function<void(AudioChannel channel)> open;

    // The program and its arguments that open the sound settings on this computer: the first installed of
    // "gnome-control-center sound" and "pavucontrol", none when neither is. `findProgram` answers a
    // program's path on PATH, empty when it is not installed.
    static std::optional<std::vector<std::string>> command(
        const std::function<std::string(const std::string& program)>& findProgram);

    // Starts the command (its program by path) in a session of its own. It may stay open long after (a
    // settings window), so it gets none of our descriptors but the standard three: it would hold the
    // application's sockets open. False when it did not start.
    static bool start(const std::vector<std::string>& command);

    static SoundSettingsClient liveValue();
    // Reports "SoundSettingsClient.open".
    static SoundSettingsClient testValue();
};
