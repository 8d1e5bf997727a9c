#include "core_export/sync_exports.hpp"

#include "audio/encoder.hpp"
#include "sync/http/agent.hpp"
#include "utils/threads.hpp"

#include <chrono>

#include "utils/ids.hpp"

#include <span>
#include <utility>

namespace client_core::core_export {

std::shared_ptr<MeetingSync> meeting_sync_new(std::shared_ptr<meetings::MeetingStore> store,
                                              std::string base_url,
                                              std::shared_ptr<sync::worker::RemoteStatusListener> listener,
                                              std::shared_ptr<live::TranscriptListener> transcripts,
                                              std::shared_ptr<live::LiveStatusListener> live_status,
                                              live::LiveSource live_source, std::string untitled_title) {
    return std::make_shared<MeetingSync>(std::move(store), base_url, std::move(listener),
                                         std::move(transcripts), std::move(live_status), live_source,
                                         std::move(untitled_title));
}

sync::worker::RemoteStatus meeting_sync_end_meeting(MeetingSync& self, const std::string& id,
                                                    const utils::Timestamp& ended_at,
                                                    const utils::Duration& duration) {
    return self.end_meeting(id, ended_at, duration);
}

std::vector<meetings::ResumptionMark> meeting_sync_load_resumptions(MeetingSync& self,
                                                                    const std::string& id) {
    return self.load_resumptions(id);
}

utils::Result<void, sync::worker::TranscriptError> meeting_sync_load_transcript(
    MeetingSync& self, const std::string& meeting_id) {
    return self.load_transcript(meeting_id);
}

bool meeting_sync_push_audio(MeetingSync& self, const std::string& meeting_id, meetings::AudioChannel channel,
                             std::uint64_t start_sample, const std::vector<float>& samples) {
    return self.push_audio(meeting_id, channel, start_sample, std::span<const float>(samples));
}

utils::Result<meetings::Resumption, sync::worker::ResumeError> meeting_sync_resume_meeting(
    MeetingSync& self, const std::string& id) {
    return self.resume_meeting(id);
}

sync::worker::RetryOutcome meeting_sync_retry_enhance(MeetingSync& self, const std::string& meeting_id) {
    return self.retry_enhance(meeting_id);
}

void meeting_sync_set_session(MeetingSync& self, const std::optional<meetings::Session>& session) {
    self.set_session(session);
}

sync::worker::RemoteStatus meeting_sync_start_meeting(MeetingSync& self, const std::string& id,
                                                      const utils::Timestamp& started_at,
                                                      const std::string& team_id) {
    return self.start_meeting(id, started_at, team_id);
}

void meeting_sync_sync_now(MeetingSync& self) {
    self.sync_now();
}

void meeting_sync_unwatch_meeting(MeetingSync& self, const std::string& meeting_id) {
    self.unwatch_meeting(meeting_id);
}

void meeting_sync_watch_meeting(MeetingSync& self, const std::string& meeting_id) {
    self.watch_meeting(meeting_id);
}

std::string new_id() {
    return utils::ids::new_id();
}

bool wait_for_core_threads(std::uint32_t timeout_ms) {
    return utils::threads::wait_all_ended(std::chrono::milliseconds(timeout_ms));
}

void end_every_call() {
    sync::http::end_every_call();
}

std::string core_version() {
    return std::string(sync::worker::kCoreVersion);
}

}  // namespace client_core::core_export
