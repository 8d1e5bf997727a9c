#include "meetings/records.hpp"

namespace client_core::meetings {

std::string_view channel_text(AudioChannel channel) {
    return channel == AudioChannel::Mic ? "mic" : "system";
}

std::optional<AudioChannel> channel_from_text(std::string_view text) {
    if (text == "mic") return AudioChannel::Mic;
    if (text == "system") return AudioChannel::System;
    return std::nullopt;
}

}  // namespace client_core::meetings
