// The boundary bodies of MeetingSync and the free functions: each passes its decoded values, unchanged and
// in order, to the operation of the same name.
#pragma once

#include "live/listeners.hpp"
#include "live/source.hpp"
#include "meetings/records.hpp"
#include "meetings/store.hpp"
#include "sync/worker/shared.hpp"
#include "sync/worker/worker.hpp"
#include "utils/result.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client_core::core_export {

using sync::worker::MeetingSync;

std::shared_ptr<MeetingSync> meeting_sync_new(std::shared_ptr<meetings::MeetingStore> store,
                                              std::string base_url,
                                              std::shared_ptr<sync::worker::RemoteStatusListener> listener,
                                              std::shared_ptr<live::TranscriptListener> transcripts,
                                              std::shared_ptr<live::LiveStatusListener> live_status,
                                              live::LiveSource live_source, std::string untitled_title);
sync::worker::RemoteStatus meeting_sync_end_meeting(MeetingSync& self, const std::string& id,
                                                    const utils::Timestamp& ended_at,
                                                    const utils::Duration& duration);
std::vector<meetings::ResumptionMark> meeting_sync_load_resumptions(MeetingSync& self, const std::string& id);
utils::Result<void, sync::worker::TranscriptError> meeting_sync_load_transcript(
    MeetingSync& self, const std::string& meeting_id);
bool meeting_sync_push_audio(MeetingSync& self, const std::string& meeting_id, meetings::AudioChannel channel,
                             std::uint64_t start_sample, const std::vector<float>& samples);
utils::Result<meetings::Resumption, sync::worker::ResumeError> meeting_sync_resume_meeting(
    MeetingSync& self, const std::string& id);
sync::worker::RetryOutcome meeting_sync_retry_enhance(MeetingSync& self, const std::string& meeting_id);
void meeting_sync_set_session(MeetingSync& self, const std::optional<meetings::Session>& session);
sync::worker::RemoteStatus meeting_sync_start_meeting(MeetingSync& self, const std::string& id,
                                                      const utils::Timestamp& started_at,
                                                      const std::string& team_id);
void meeting_sync_sync_now(MeetingSync& self);
void meeting_sync_unwatch_meeting(MeetingSync& self, const std::string& meeting_id);
void meeting_sync_watch_meeting(MeetingSync& self, const std::string& meeting_id);

std::string new_id();
std::string core_version();
// Waits, at most `timeout_ms`, until no thread of the core runs; true when none does. The application calls
// it after releasing its core objects, before it exits.
bool wait_for_core_threads(std::uint32_t timeout_ms);
// Ends every call of the core to the server under way, and fails every later one before it is sent: the
// application calls it as it quits, so that nothing waits on a server that does not answer.
void end_every_call();

}  // namespace client_core::core_export
