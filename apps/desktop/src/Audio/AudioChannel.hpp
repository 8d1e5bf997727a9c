// The two channels of a recording, the microphone and the computer's sound, and their names in log lines.
#pragma once

#include "SyncRecords.hpp"

#include <string_view>

using AudioChannel = client_core::AudioChannel;

// "mic" or "system", as log lines name a channel.
std::string_view channelName(AudioChannel channel);
