#include "Audio/AudioChannel.hpp"

std::string_view channelName(AudioChannel channel) {
    return channel == AudioChannel::Mic ? "mic" : "system";
}
