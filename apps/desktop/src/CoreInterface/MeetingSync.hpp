// The application's handle on the core's sync engine: meeting starts and ends, pushed audio, the session,
// syncs on demand, resumptions, missing transcripts, AI-note retries and followed meetings.
#pragma once

#include "CoreInterface.hpp"
#include "CoreListeners.hpp"
#include "SyncRecords.hpp"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_core {

// The eleven methods, for substitutes of the sync object.
class MeetingSyncProtocol {
  public:
    virtual ~MeetingSyncProtocol() = default;
    // `duration` in seconds; a negative one stops the process.
    virtual RemoteStatus endMeeting(const std::string& id, const utils::Timestamp& endedAt,
                                    double duration) = 0;
    // The points the meeting's recording went on from, in the order of their samples.
    virtual std::vector<ResumptionMark> loadResumptions(const std::string& id) = 0;
    // Brings the lines of a meeting that has none, someone else's, from the Core API. Throws
    // TranscriptError, or CoreInterfaceError for a fault of the core.
    virtual void loadTranscript(const std::string& meetingId) = 0;
    virtual bool pushAudio(const std::string& meetingId, AudioChannel channel, std::uint64_t startSample,
                           const std::vector<float>& samples) = 0;
    // Opens an ended meeting to record again, once the previous capture's audio is in; audio pushed next
    // starts at Resumption.start_sample. Throws ResumeError, or CoreInterfaceError.
    virtual Resumption resumeMeeting(const std::string& id) = 0;
    virtual RetryOutcome retryEnhance(const std::string& meetingId) = 0;
    virtual void setSession(const std::optional<Session>& session) = 0;
    virtual RemoteStatus startMeeting(const std::string& id, const utils::Timestamp& startedAt,
                                      const std::string& teamId) = 0;
    // Runs a sync cycle now instead of waiting for the idle interval.
    virtual void syncNow() = 0;
    virtual void unwatchMeeting(const std::string& meetingId) = 0;
    // Follows the meeting's events on the Core API until unwatchMeeting or the session ends.
    virtual void watchMeeting(const std::string& meetingId) = 0;
};

class MeetingSync : public MeetingSyncProtocol {
  public:
    struct NoHandle {};

    // Makes the core's sync object with the store (the core takes a reference of its own), the base URL,
    // the three listeners (each gets a handle the core calls back through), the live source and the title
    // of a new meeting. Store is any object with cloneHandle() (MeetingStore).
    template <typename Store>
    requires requires(const Store& s) {
        { s.cloneHandle() } -> std::convertible_to<std::uint64_t>;
    }
    MeetingSync(const Store& store, const std::string& baseUrl,
                const std::shared_ptr<RemoteStatusListener>& listener,
                const std::shared_ptr<TranscriptListener>& transcripts,
                const std::shared_ptr<LiveStatusListener>& liveStatus, const LiveSource& liveSource,
                const std::string& untitledTitle)
        : MeetingSync(StoreHandle{(ensureClientCoreInitialized(), store.cloneHandle())}, baseUrl, listener,
                      transcripts, liveStatus, liveSource, untitledTitle) {}

    // Takes over a handle the core gave out.
    explicit MeetingSync(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    // Stands for no core object; none of its methods may be called.
    explicit MeetingSync(NoHandle) : handle_(0) {}
    MeetingSync(const MeetingSync&) = delete;
    MeetingSync& operator=(const MeetingSync&) = delete;
    ~MeetingSync() override;

    // A second reference to the core object, for one call.
    std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }

    RemoteStatus endMeeting(const std::string& id, const utils::Timestamp& endedAt, double duration) override;
    std::vector<ResumptionMark> loadResumptions(const std::string& id) override;
    void loadTranscript(const std::string& meetingId) override;
    bool pushAudio(const std::string& meetingId, AudioChannel channel, std::uint64_t startSample,
                   const std::vector<float>& samples) override;
    Resumption resumeMeeting(const std::string& id) override;
    RetryOutcome retryEnhance(const std::string& meetingId) override;
    void setSession(const std::optional<Session>& session) override;
    RemoteStatus startMeeting(const std::string& id, const utils::Timestamp& startedAt,
                              const std::string& teamId) override;
    void syncNow() override;
    void unwatchMeeting(const std::string& meetingId) override;
    void watchMeeting(const std::string& meetingId) override;

  private:
    struct StoreHandle {
        std::uint64_t handle;  // a fresh clone, which the core takes over
    };
    MeetingSync(StoreHandle store, const std::string& baseUrl,
                const std::shared_ptr<RemoteStatusListener>& listener,
                const std::shared_ptr<TranscriptListener>& transcripts,
                const std::shared_ptr<LiveStatusListener>& liveStatus, const LiveSource& liveSource,
                const std::string& untitledTitle);

    const std::uint64_t handle_;
};

}  // namespace client_core
