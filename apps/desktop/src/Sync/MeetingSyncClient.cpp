#include "Sync/MeetingSyncClient.hpp"

#include "Base/BundleInfo.hpp"
#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/StoreConversions.hpp"

#include <feature/dependencies.hpp>
#include <feature/issues.hpp>

#include <cmath>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>

namespace {

using client_core::MeetingSyncProtocol;
using client_core::RemoteStatus;
using client_core::Session;
using feature::Task;
using Clock = std::chrono::steady_clock;

const Log::Logger& meetingSyncLog() {
    static const Log::Logger logger("sync");
    return logger;
}

// What one live value shares: the forwarders, the slot of the core object and the session that waits for
// it.
struct Live {
    MeetingSyncClient::Options options;
    std::shared_ptr<StatusForwarder> statuses = std::make_shared<StatusForwarder>();
    std::shared_ptr<TranscriptForwarder> transcripts = std::make_shared<TranscriptForwarder>();
    std::shared_ptr<LiveStatusForwarder> liveStatuses = std::make_shared<LiveStatusForwarder>();

    // The slot. Order: this lock, then the store opener's.
    std::mutex slotMutex;
    std::shared_ptr<MeetingSyncProtocol> sync;
    bool closed = false;  // the process is ending: no core object is made again
    std::optional<std::optional<Session>> pendingSession;  // set while no core object could be made
    std::uint64_t pendingGeneration = 0;
    std::uint64_t sessionGeneration = 0;
    std::optional<Clock::time_point> lastFailedOpen;

    // How many pages watch each meeting: the core is told at the first watch and the last unwatch, so two
    // pages of one meeting, or a close and reopen that overlap, never leave it unwatched.
    std::mutex watchMutex;
    std::map<QUuid, int> watchers;

    // Orders the core's setSession calls: an older session never replaces a newer one.
    std::mutex sessionMutex;
    std::uint64_t appliedGeneration = 0;

    struct Opened {
        std::shared_ptr<MeetingSyncProtocol> sync;
        std::optional<std::optional<Session>> session;  // remembered, to apply now
        std::uint64_t generation = 0;
    };

    // Under the slot's lock.
    Opened openLocked(bool throttled) {
        if (sync || closed) return {sync, std::nullopt, 0};
        if (throttled && lastFailedOpen && Clock::now() - *lastFailedOpen < options.pushAudioRetry) return {};
        std::shared_ptr<client_core::MeetingStore> store;
        try {
            store = options.storeProvider();
        } catch (...) {
            const StorageFailure failure = StorageFailure::fromCurrentException();
            meetingSyncLog().error("sync unavailable: storage failure {}", Log::pub(failure.description()));
            lastFailedOpen = Clock::now();
            return {};
        }
        sync = options.makeSync(store, options.baseURL, statuses, transcripts, liveStatuses,
                                options.liveSource, Texts::localized("New note"));
        lastFailedOpen.reset();
        meetingSyncLog().debug("sync opened, live source {}", SyncNames::of(options.liveSource));
        return {sync, std::exchange(pendingSession, std::nullopt), pendingGeneration};
    }

    void apply(const std::shared_ptr<MeetingSyncProtocol>& target, const std::optional<Session>& session,
               std::uint64_t generation) {
        std::lock_guard lock(sessionMutex);
        if (generation <= appliedGeneration) return;
        appliedGeneration = generation;
        target->setSession(session);
    }

    // The core object, or none while the store cannot open; a remembered session reaches it first.
    std::shared_ptr<MeetingSyncProtocol> open(bool throttled = false) {
        Opened opened;
        {
            std::lock_guard lock(slotMutex);
            opened = openLocked(throttled);
        }
        if (opened.session) apply(opened.sync, *opened.session, opened.generation);
        return opened.sync;
    }

    void setSession(const std::optional<Session>& session) {
        Opened opened;
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(slotMutex);
            generation = ++sessionGeneration;
            opened = openLocked(false);
            if (!opened.sync) {
                pendingSession = session;
                pendingGeneration = generation;
            }
        }
        if (!opened.sync) return;
        if (opened.session) apply(opened.sync, *opened.session, opened.generation);
        apply(opened.sync, session, generation);
    }
};

// Runs `work` on the worker pool in a task of its own, which the caller's cancellation does not reach.
template <class T, class Work>
Task<T> detachedCall(std::shared_ptr<Live> live, Work work) {
    auto make = [live, work]() -> Task<T> {
        auto call = [live, work]() -> T { return work(*live); };
        if constexpr (std::is_void_v<T>) {
            co_await feature::blocking(call);
        } else {
            co_return co_await feature::blocking(call);
        }
    };
    if constexpr (std::is_void_v<T>) {
        co_await feature::detached(make);
    } else {
        co_return co_await feature::detached(make);
    }
}

template <class R, class... Args>
std::function<R(Args...)> reporting(std::string name, std::function<R()> answer) {
    return [name = std::move(name), answer = std::move(answer)](Args...) -> R {
        feature::reportIssue("Unimplemented: " + name);
        return answer();
    };
}

template <class T>
MeetingSyncClient::SharedStream<T> endedStream() {
    return std::make_shared<feature::AsyncStream<T>>(feature::AsyncStream<T>::finished());
}

// Every live value made, for closing them at the end of the process. Never destroyed: read after main.
struct Lives {
    std::mutex mutex;
    std::vector<std::weak_ptr<Live>> made;
};
Lives& lives() {
    static Lives* l = new Lives;
    return *l;
}

}  // namespace

void MeetingSyncClient::closeLive() {
    std::vector<std::shared_ptr<MeetingSyncProtocol>> released;
    {
        std::lock_guard lock(lives().mutex);
        for (const std::weak_ptr<Live>& weak : lives().made) {
            const std::shared_ptr<Live> live = weak.lock();
            if (!live) continue;
            std::lock_guard slot(live->slotMutex);
            live->closed = true;
            released.push_back(std::move(live->sync));
        }
    }
    // Outside the locks: the core object stops its threads as the last reference goes.
    released.clear();
}

std::string MeetingSyncClient::coreAPIURL() {
    return BundleInfo::main().coreAPIURLOrFallback();
}

MeetingSyncClient MeetingSyncClient::liveValue() {
    static const std::string baseURL = coreAPIURL();
    return live(MeetingStoreClient::storeProvider(), baseURL, client_core::LiveSource::cloud());
}

MeetingSyncClient MeetingSyncClient::live(StoreProvider storeProvider, std::string baseURL,
                                          client_core::LiveSource liveSource) {
    Options options{std::move(storeProvider), std::move(baseURL), std::move(liveSource), {}, {}};
    options.makeSync = [](const std::shared_ptr<client_core::MeetingStore>& store, const std::string& url,
                          const std::shared_ptr<StatusForwarder>& statuses,
                          const std::shared_ptr<TranscriptForwarder>& transcripts,
                          const std::shared_ptr<LiveStatusForwarder>& liveStatuses,
                          const client_core::LiveSource& source, const std::string& untitled) {
        return std::make_shared<client_core::MeetingSync>(*store, url, statuses, transcripts, liveStatuses,
                                                          source, untitled);
    };
    return live(std::move(options));
}

MeetingSyncClient MeetingSyncClient::live(Options options) {
    auto l = std::make_shared<Live>();
    {
        std::lock_guard lock(lives().mutex);
        lives().made.push_back(l);
    }
    l->options = std::move(options);
    MeetingSyncClient c;

    c.start = [l](QUuid meeting, feature::Date startedAt, QUuid team) {
        return detachedCall<RemoteStatus>(l, [=](Live& live) {
            RemoteStatus status = RemoteStatus::Available;
            if (auto sync = live.open()) {
                status = sync->startMeeting(Identifiers::upper(meeting),
                                            StoreConversions::timestamp(startedAt), Identifiers::lower(team));
            }
            meetingSyncLog().debug("meeting {} start sent: {}", Log::pub(Identifiers::upper(meeting)),
                                   Log::pub(SyncNames::of(status)));
            return status;
        });
    };
    c.end = [l](Meeting meeting) {
        return detachedCall<RemoteStatus>(l, [meeting = std::move(meeting)](Live& live) {
            RemoteStatus status = RemoteStatus::Available;
            if (auto sync = live.open()) {
                // The core stops the process on a negative duration.
                const double duration =
                    std::isfinite(meeting.duration) && meeting.duration > 0 ? meeting.duration : 0.0;
                status = sync->endMeeting(Identifiers::upper(meeting.id),
                                          StoreConversions::timestamp(meeting.endedAt), duration);
            }
            meetingSyncLog().debug("meeting {} end sent: {}", Log::pub(Identifiers::upper(meeting.id)),
                                   Log::pub(SyncNames::of(status)));
            return status;
        });
    };
    c.setSession = [l](std::optional<Session> session) {
        return detachedCall<void>(l, [session = std::move(session)](Live& live) {
            live.setSession(session);
            meetingSyncLog().debug("sync session {}", Log::pub(std::string(session ? "set" : "cleared")));
        });
    };
    c.pushAudio = [l](QUuid meeting, AudioChannel channel, std::uint64_t startSample,
                      const std::vector<float>& samples) {
        auto sync = l->open(true);
        if (!sync) return false;
        const std::string id = Identifiers::upper(meeting);
        const bool taken = sync->pushAudio(id, channel, startSample, samples);
        if (!taken) {
            meetingSyncLog().debug("audio of meeting {} not taken: {} at sample {}, {} samples", Log::pub(id),
                                   Log::pub(SyncNames::of(channel)), Log::pub(startSample),
                                   Log::pub(samples.size()));
        }
        return taken;
    };
    c.statuses = [l] {
        l->open();
        return l->statuses->statuses;
    };
    c.meetingsChanged = [l] {
        l->open();
        return l->statuses->meetings;
    };
    c.transcriptReplaced = [l] {
        l->open();
        return l->statuses->replaced;
    };
    c.enhancedNotesChanged = [l] {
        l->open();
        return l->statuses->enhanced;
    };
    c.meetingRetitled = [l] {
        l->open();
        return l->statuses->retitled;
    };
    c.foldersChanged = [l] {
        l->open();
        return l->statuses->folders;
    };
    c.remindersChanged = [l] {
        l->open();
        return l->statuses->reminders;
    };
    c.pullsRefused = [l] {
        l->open();
        return l->statuses->refusals;
    };
    c.notesChanged = [l] {
        l->open();
        return l->statuses->notes;
    };
    c.notesConflicted = [l] {
        l->open();
        return l->statuses->conflicts;
    };
    c.enhancedConflicted = [l] {
        l->open();
        return l->statuses->enhancedConflicts;
    };
    c.loadTranscript = [l](QUuid meeting) {
        return detachedCall<void>(l, [meeting](Live& live) {
            const std::string id = Identifiers::upper(meeting);
            client_core::TranscriptError error{client_core::TranscriptError::Kind::Storage, 0};
            if (auto sync = live.open()) {
                try {
                    sync->loadTranscript(id);
                    meetingSyncLog().debug("transcript of meeting {} loaded", Log::pub(id));
                    return;
                } catch (const client_core::TranscriptError& e) {
                    error = e;
                } catch (...) {
                    error = {client_core::TranscriptError::Kind::Unreachable, 0};
                }
            }
            meetingSyncLog().notice("transcript of meeting {} not loaded: {}", Log::pub(id),
                                    Log::pub(SyncNames::of(error)));
            throw error;
        });
    };
    c.retryEnhance = [l](QUuid meeting) {
        return detachedCall<client_core::RetryOutcome>(l, [meeting](Live& live) {
            const std::string id = Identifiers::upper(meeting);
            auto outcome = client_core::RetryOutcome::Failed;
            if (auto sync = live.open()) outcome = sync->retryEnhance(id);
            meetingSyncLog().debug("enhance retry of meeting {}: {}", Log::pub(id),
                                   Log::pub(SyncNames::of(outcome)));
            return outcome;
        });
    };
    c.resume = [l](QUuid meeting) {
        return detachedCall<client_core::Resumption>(l, [meeting](Live& live) {
            const std::string id = Identifiers::upper(meeting);
            auto error = client_core::ResumeError::Failed;
            if (auto sync = live.open()) {
                try {
                    const client_core::Resumption resumption = sync->resumeMeeting(id);
                    meetingSyncLog().info("meeting {} resumed at sample {}", Log::pub(id),
                                          Log::pub(resumption.start_sample));
                    return resumption;
                } catch (const client_core::ResumeError& e) {
                    error = e;
                } catch (...) {
                    error = client_core::ResumeError::Failed;
                }
            }
            meetingSyncLog().notice("meeting {} not resumed: {}", Log::pub(id),
                                    Log::pub(SyncNames::of(error)));
            throw error;
        });
    };
    c.resumptions = [l](QUuid meeting) {
        return detachedCall<std::vector<ResumptionMarker>>(l, [meeting](Live& live) {
            std::vector<ResumptionMarker> markers;
            auto sync = live.open();
            if (!sync) return markers;
            for (const auto& mark : sync->loadResumptions(Identifiers::upper(meeting))) {
                markers.push_back(
                    ResumptionMarker{feature::Date{static_cast<double>(mark.resumed_at_ms) / 1000.0},
                                     static_cast<double>(mark.start_sample) / 48000.0});
            }
            return markers;
        });
    };
    c.transcripts = [l] {
        l->open();
        return l->transcripts->subscribe();
    };
    c.liveStatuses = [l] {
        l->open();
        return l->liveStatuses->subscribe();
    };
    c.watch = [l](QUuid meeting) {
        {
            std::lock_guard lock(l->watchMutex);
            if (++l->watchers[meeting] > 1) return;
        }
        const std::string id = Identifiers::upper(meeting);
        meetingSyncLog().debug("watching meeting {}", Log::pub(id));
        if (auto sync = l->open()) sync->watchMeeting(id);
    };
    c.unwatch = [l](QUuid meeting) {
        {
            std::lock_guard lock(l->watchMutex);
            auto it = l->watchers.find(meeting);
            if (it == l->watchers.end()) return;  // never watched: nothing to undo
            if (--it->second > 0) return;
            l->watchers.erase(it);
        }
        const std::string id = Identifiers::upper(meeting);
        meetingSyncLog().debug("unwatching meeting {}", Log::pub(id));
        if (auto sync = l->open()) sync->unwatchMeeting(id);
    };
    c.syncNow = [l] {
        if (auto sync = l->open()) sync->syncNow();
    };
    return c;
}

MeetingSyncClient MeetingSyncClient::testValue() {
    using client_core::RetryOutcome;
    using feature::unimplemented;
    MeetingSyncClient c;
    const std::string p = "MeetingSyncClient.";
    c.start = unimplemented<Task<RemoteStatus>(QUuid, feature::Date, QUuid)>(p + "start");
    c.end = unimplemented<Task<RemoteStatus>(Meeting)>(p + "end");
    c.setSession = unimplemented<Task<void>(std::optional<Session>)>(p + "setSession");
    c.pushAudio = reporting<bool, QUuid, AudioChannel, std::uint64_t, const std::vector<float>&>(
        p + "pushAudio", [] { return true; });
    c.statuses = reporting<SharedStream<RemoteStatus>>(p + "statuses", &endedStream<RemoteStatus>);
    c.meetingsChanged =
        reporting<SharedStream<std::vector<QUuid>>>(p + "meetingsChanged", &endedStream<std::vector<QUuid>>);
    c.transcriptReplaced = reporting<SharedStream<QUuid>>(p + "transcriptReplaced", &endedStream<QUuid>);
    c.enhancedNotesChanged = reporting<SharedStream<QUuid>>(p + "enhancedNotesChanged", &endedStream<QUuid>);
    c.meetingRetitled = reporting<SharedStream<QUuid>>(p + "meetingRetitled", &endedStream<QUuid>);
    c.foldersChanged = reporting<SharedStream<Signal>>(p + "foldersChanged", &endedStream<Signal>);
    c.remindersChanged =
        reporting<SharedStream<std::vector<QUuid>>>(p + "remindersChanged", &endedStream<std::vector<QUuid>>);
    c.pullsRefused = reporting<SharedStream<PullRefusal>>(p + "pullsRefused", &endedStream<PullRefusal>);
    c.notesChanged = reporting<SharedStream<QUuid>>(p + "notesChanged", &endedStream<QUuid>);
    c.notesConflicted =
        reporting<SharedStream<NotesConflict>>(p + "notesConflicted", &endedStream<NotesConflict>);
    c.enhancedConflicted =
        reporting<SharedStream<EnhancedConflict>>(p + "enhancedConflicted", &endedStream<EnhancedConflict>);
    c.loadTranscript = unimplemented<Task<void>(QUuid)>(p + "loadTranscript");
    c.retryEnhance = reporting<Task<RetryOutcome>, QUuid>(
        p + "retryEnhance", [] { return []() -> Task<RetryOutcome> { co_return RetryOutcome::Failed; }(); });
    c.resume = unimplemented<Task<client_core::Resumption>(QUuid)>(p + "resume");
    c.resumptions = unimplemented<Task<std::vector<ResumptionMarker>>(QUuid)>(p + "resumptions");
    c.transcripts = unimplemented<feature::AsyncStream<TranscriptEntry>()>(p + "transcripts");
    c.liveStatuses = unimplemented<feature::AsyncStream<LiveStatusEntry>()>(p + "liveStatuses");
    c.watch = unimplemented<void(QUuid)>(p + "watch");
    c.unwatch = unimplemented<void(QUuid)>(p + "unwatch");
    c.syncNow = unimplemented<void()>(p + "syncNow");
    return c;
}
