#include "Shared/SyncValues.hpp"

namespace SyncNames {

using namespace client_core;

std::string of(RemoteStatus status) {
    return std::string(feature::name<feature::Spelling::lowerFirst>(status));
}

std::string of(RetryOutcome outcome) {
    return std::string(feature::name<feature::Spelling::lowerFirst>(outcome));
}

std::string of(LiveStatus status) {
    return std::string(feature::name<feature::Spelling::lowerFirst>(status));
}

std::string of(AudioChannel channel) {
    return channel == AudioChannel::Mic ? "mic" : "system";
}

std::string of(PulledList list) {
    return std::string(feature::name<feature::Spelling::lowerFirst>(list));
}

std::string of(ResumeError error) {
    return std::string(sync::worker::error_text(error));
}

std::string of(const TranscriptError& error) {
    return sync::worker::debug_text(error);
}

std::string of(const LiveSource& source) {
    if (source.kind == LiveSource::Kind::Cloud) return "cloud";
    return "replay(referencePath: \"" + source.reference_path + "\")";
}

}  // namespace SyncNames
