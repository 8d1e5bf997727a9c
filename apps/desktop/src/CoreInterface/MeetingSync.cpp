#include "MeetingSync.hpp"

#include "CoreCalls.hpp"

namespace client_core {

namespace {

std::uint64_t makeSync(std::uint64_t store, const std::string& baseUrl,
                       const std::shared_ptr<RemoteStatusListener>& listener,
                       const std::shared_ptr<TranscriptListener>& transcripts,
                       const std::shared_ptr<LiveStatusListener>& liveStatus, const LiveSource& liveSource,
                       const std::string& untitledTitle) {
    // Lowered in the order of the constructor's arguments.
    const std::uint64_t listenerHandle = lowerListener(listener);
    const std::uint64_t transcriptsHandle = lowerListener(transcripts);
    const std::uint64_t liveStatusHandle = lowerListener(liveStatus);
    return calls::meeting_sync_new(store, baseUrl, listenerHandle, transcriptsHandle, liveStatusHandle,
                                   liveSource, untitledTitle);
}

}  // namespace

MeetingSync::MeetingSync(StoreHandle store, const std::string& baseUrl,
                         const std::shared_ptr<RemoteStatusListener>& listener,
                         const std::shared_ptr<TranscriptListener>& transcripts,
                         const std::shared_ptr<LiveStatusListener>& liveStatus, const LiveSource& liveSource,
                         const std::string& untitledTitle)
    : handle_(makeSync(store.handle, baseUrl, listener, transcripts, liveStatus, liveSource, untitledTitle)) {
}

MeetingSync::~MeetingSync() {
    if (handle_ != 0) calls::meeting_sync_free(handle_);
}

std::uint64_t MeetingSync::cloneHandle() const {
    return calls::meeting_sync_clone(handle_);
}

RemoteStatus MeetingSync::endMeeting(const std::string& id, const utils::Timestamp& endedAt,
                                     double duration) {
    ensureClientCoreInitialized();
    utils::Duration span;
    try {
        span = core_export::codec::duration_from_seconds(duration);
    } catch (const core_export::codec::EncodeError& e) {
        fatalError(e.what());
    }
    return calls::meeting_sync_end_meeting(cloneHandle(), id, endedAt, span);
}

std::vector<ResumptionMark> MeetingSync::loadResumptions(const std::string& id) {
    return calls::meeting_sync_load_resumptions(cloneHandle(), id);
}

void MeetingSync::loadTranscript(const std::string& meetingId) {
    calls::meeting_sync_load_transcript(cloneHandle(), meetingId);
}

bool MeetingSync::pushAudio(const std::string& meetingId, AudioChannel channel, std::uint64_t startSample,
                            const std::vector<float>& samples) {
    return calls::meeting_sync_push_audio(cloneHandle(), meetingId, channel, startSample, samples);
}

Resumption MeetingSync::resumeMeeting(const std::string& id) {
    return calls::meeting_sync_resume_meeting(cloneHandle(), id);
}

RetryOutcome MeetingSync::retryEnhance(const std::string& meetingId) {
    return calls::meeting_sync_retry_enhance(cloneHandle(), meetingId);
}

void MeetingSync::setSession(const std::optional<Session>& session) {
    calls::meeting_sync_set_session(cloneHandle(), session);
}

RemoteStatus MeetingSync::startMeeting(const std::string& id, const utils::Timestamp& startedAt,
                                       const std::string& teamId) {
    return calls::meeting_sync_start_meeting(cloneHandle(), id, startedAt, teamId);
}

void MeetingSync::syncNow() {
    calls::meeting_sync_sync_now(cloneHandle());
}

void MeetingSync::unwatchMeeting(const std::string& meetingId) {
    calls::meeting_sync_unwatch_meeting(cloneHandle(), meetingId);
}

void MeetingSync::watchMeeting(const std::string& meetingId) {
    calls::meeting_sync_watch_meeting(cloneHandle(), meetingId);
}

}  // namespace client_core
