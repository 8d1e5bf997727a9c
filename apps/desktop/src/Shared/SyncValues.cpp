#include "Shared/SyncValues.hpp"

namespace SyncNames {

using namespace client_core;

std::string of(RemoteStatus status) {
    switch (status) {
        case RemoteStatus::Available:
            return "available";
        case RemoteStatus::Unavailable:
            return "unavailable";
        case RemoteStatus::Outdated:
            return "outdated";
        case RemoteStatus::SessionEnded:
            return "sessionEnded";
        case RemoteStatus::Disconnected:
            return "disconnected";
        case RemoteStatus::AccountDeleted:
            return "accountDeleted";
    }
    return "unavailable";
}

std::string of(RetryOutcome outcome) {
    switch (outcome) {
        case RetryOutcome::Accepted:
            return "accepted";
        case RetryOutcome::Refreshed:
            return "refreshed";
        case RetryOutcome::Unreachable:
            return "unreachable";
        case RetryOutcome::Failed:
            return "failed";
    }
    return "failed";
}

std::string of(LiveStatus status) {
    switch (status) {
        case LiveStatus::Connecting:
            return "connecting";
        case LiveStatus::Active:
            return "active";
        case LiveStatus::Down:
            return "down";
    }
    return "down";
}

std::string of(AudioChannel channel) {
    return channel == AudioChannel::Mic ? "mic" : "system";
}

std::string of(PulledList list) {
    switch (list) {
        case PulledList::Meetings:
            return "meetings";
        case PulledList::Folders:
            return "folders";
        case PulledList::Reminders:
            return "reminders";
    }
    return "meetings";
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
