// Plays a reference transcript back as live results, timed by the audio the channel sends, so that the
// whole live path can run without a transcription service.
#pragma once

#include "live/transcriber.hpp"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace client_core::live::replay {

class ReplayTranscriber final : public LiveTranscriber {
  public:
    explicit ReplayTranscriber(std::string reference_path);

    utils::Result<std::unique_ptr<LiveSession>, LiveOpenError> open(
        const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
        const sync::api::Session& session) override;

    // What a meeting channel has produced so far, kept across its sessions.
    struct Channelled {
        std::set<std::size_t> delivered;  // indices of lines whose final was produced
        std::uint64_t origin = 0;         // start sample of the channel's first session
    };
    struct Shared {
        std::mutex mutex;
        std::map<std::pair<std::string, Channel>, Channelled> channels;
    };

  private:
    std::string reference_path_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace client_core::live::replay
