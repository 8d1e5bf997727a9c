// MeetingSync: the sync engine's object. It owns the state shared with the "meeting-sync" thread, the Core
// API client, the audio intake, the uploader and the live manager, and shares the session slot with them.
#pragma once

#include "live/source.hpp"
#include "sync/worker/shared.hpp"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace client_core::sync::worker {

// What a test may replace; the application takes the defaults.
struct SyncOptions {
    Timing timing;
    std::shared_ptr<const CoreApi> api;  // none: HttpCoreApi on the base URL
    audio::uploader::UploaderConfig uploader;
    net::ConnectOptions connect;  // TLS trust for the audio socket and the live provider
    bool spawn_worker = true;     // false: no "meeting-sync" thread (tests drive cycles)
};

class MeetingSync {
  public:
    MeetingSync(std::shared_ptr<meetings::MeetingStore> store, const std::string& base_url,
                std::shared_ptr<RemoteStatusListener> listener,
                std::shared_ptr<live::TranscriptListener> transcripts,
                std::shared_ptr<live::LiveStatusListener> live_status, const live::LiveSource& live_source,
                std::string untitled_title, SyncOptions options = {});
    // Teardown: stops the worker, the uploader, the live manager and every watch (interrupting their
    // stream reads), and waits for the store writes and listener calls under way on the worker's and the
    // followers' threads, never for a Core API call: a cycle stops before its next step, and a call
    // under way has its answer dropped. Joins nothing.
    ~MeetingSync();
    MeetingSync(const MeetingSync&) = delete;
    MeetingSync& operator=(const MeetingSync&) = delete;

    bool push_audio(const std::string& meeting_id, meetings::AudioChannel channel, std::uint64_t start_sample,
                    std::span<const float> samples);
    RemoteStatus start_meeting(const std::string& id, const utils::Timestamp& started_at,
                               const std::string& team_id);
    RemoteStatus end_meeting(const std::string& id, const utils::Timestamp& ended_at,
                             const utils::Duration& duration);
    void set_session(const std::optional<Session>& session);
    void sync_now();
    RetryOutcome retry_enhance(const std::string& meeting_id);
    void watch_meeting(const std::string& meeting_id);
    void unwatch_meeting(const std::string& meeting_id);
    utils::Result<meetings::Resumption, ResumeError> resume_meeting(const std::string& id);
    utils::Result<void, TranscriptError> load_transcript(const std::string& meeting_id);
    std::vector<meetings::ResumptionMark> load_resumptions(const std::string& id);

    // For tests: the shared state.
    const std::shared_ptr<Shared>& shared() const { return shared_; }

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace client_core::sync::worker
