// The application's one way to the core's sync engine. The core object opens lazily, on the first
// operation that needs it, over the shared store, and lives as long as the client. The seven asynchronous
// operations make their core calls in detached tasks on the worker pool, so a cancelled caller still gets
// the answer; pushAudio, watch, unwatch and syncNow call the core on the caller's thread. The core is never
// called under the slot's lock.
#pragma once

#include "MeetingSync.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/SyncValues.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/Forwarders.hpp"

#include <feature/async_stream.hpp>
#include <feature/task.hpp>

#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MeetingSyncClient {
    template <class T>
    using Task = feature::Task<T>;
    // The same single-consumer stream for every caller.
    template <class T>
    using SharedStream = std::shared_ptr<feature::AsyncStream<T>>;
    using RemoteStatus = client_core::RemoteStatus;

    std::function<Task<RemoteStatus>(QUuid meeting, feature::Date startedAt, QUuid team)> start;
    std::function<Task<RemoteStatus>(Meeting meeting)> end;
    std::function<Task<void>(std::optional<client_core::Session> session)> setSession;
    std::function<bool(QUuid meeting, AudioChannel channel, std::uint64_t startSample,
                       const std::vector<float>& samples)>
        pushAudio;
    std::function<SharedStream<RemoteStatus>()> statuses;
    std::function<SharedStream<std::vector<QUuid>>()> meetingsChanged;
    std::function<SharedStream<QUuid>()> transcriptReplaced;
    std::function<SharedStream<QUuid>()> enhancedNotesChanged;
    std::function<SharedStream<QUuid>()> meetingRetitled;
    std::function<SharedStream<Signal>()> foldersChanged;
    std::function<SharedStream<std::vector<QUuid>>()> remindersChanged;
    // Per pulled list: refused when the Core API's answer could not be taken, not when one was taken again.
    std::function<SharedStream<PullRefusal>()> pullsRefused;
    std::function<SharedStream<QUuid>()> notesChanged;
    std::function<SharedStream<NotesConflict>()> notesConflicted;
    std::function<SharedStream<EnhancedConflict>()> enhancedConflicted;
    // Throws client_core::TranscriptError.
    std::function<Task<void>(QUuid meeting)> loadTranscript;
    std::function<Task<client_core::RetryOutcome>(QUuid meeting)> retryEnhance;
    // Throws client_core::ResumeError.
    std::function<Task<client_core::Resumption>(QUuid meeting)> resume;
    std::function<Task<std::vector<ResumptionMarker>>(QUuid meeting)> resumptions;
    // A new subscription each call.
    std::function<feature::AsyncStream<TranscriptEntry>()> transcripts;
    std::function<feature::AsyncStream<LiveStatusEntry>()> liveStatuses;
    std::function<void(QUuid meeting)> watch;
    std::function<void(QUuid meeting)> unwatch;
    std::function<void()> syncNow;

    using SyncMaker = std::function<std::shared_ptr<client_core::MeetingSyncProtocol>(
        const std::shared_ptr<client_core::MeetingStore>& store, const std::string& baseURL,
        const std::shared_ptr<StatusForwarder>& statuses,
        const std::shared_ptr<TranscriptForwarder>& transcripts,
        const std::shared_ptr<LiveStatusForwarder>& liveStatuses, const client_core::LiveSource& liveSource,
        const std::string& untitledTitle)>;

    struct Options {
        StoreProvider storeProvider;
        std::string baseURL;
        client_core::LiveSource liveSource;
        // The core's MeetingSync unless a test substitutes one.
        SyncMaker makeSync;
        // While the store cannot open, pushAudio tries again at most this often.
        std::chrono::milliseconds pushAudioRetry{1000};
    };

    static MeetingSyncClient live(StoreProvider storeProvider, std::string baseURL,
                                  client_core::LiveSource liveSource);
    static MeetingSyncClient live(Options options);
    static MeetingSyncClient liveValue();
    static MeetingSyncClient testValue();
    // Releases the core object of every live value and makes none again: the core's threads stop. Called
    // once the event loop has ended, before the process waits for them.
    static void closeLive();

    // The build's "CoreAPIURL", else the local development server (http, loopback, port 8080).
    static std::string coreAPIURL();
};
