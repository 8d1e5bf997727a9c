// The sync client with a substitute of the core's sync object (ids, fixed answers, log lines, the two
// mends, cancelled callers), its forwarders, and a real core with the replay live source.
#include "Base/Log.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "support/core_api_fake.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using client_core::LiveStatus;
using client_core::RemoteStatus;
using client_core::Session;
using feature::Task;

namespace {

const char* kMeetingLower = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
const char* kMeetingUpper = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* kTeamUpper = "0B8C2A3E-0000-4000-8000-0000000000AA";

QUuid meetingID() {
    return *Identifiers::parse(kMeetingLower);
}

// Records what the client sends; startMeeting waits while `holdStart` is set.
class FakeSync final : public client_core::MeetingSyncProtocol {
  public:
    std::mutex mutex;
    std::condition_variable released;
    bool holdStart = false;
    std::vector<std::string> calls;
    std::vector<double> durations;
    std::vector<std::optional<Session>> sessions;
    std::function<void()> transcriptFault;

    void record(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    void release() {
        std::lock_guard lock(mutex);
        holdStart = false;
        released.notify_all();
    }

    RemoteStatus endMeeting(const std::string& id, const client_core::utils::Timestamp&,
                            double duration) override {
        record("end " + id);
        std::lock_guard lock(mutex);
        durations.push_back(duration);
        return RemoteStatus::Outdated;
    }
    std::vector<client_core::ResumptionMark> loadResumptions(const std::string&) override {
        return {{1500, 96000}, {-2500, 0}};
    }
    void loadTranscript(const std::string& id) override {
        record("loadTranscript " + id);
        if (transcriptFault) transcriptFault();
    }
    bool pushAudio(const std::string& id, client_core::AudioChannel, std::uint64_t,
                   const std::vector<float>&) override {
        return id != kMeetingUpper;
    }
    client_core::Resumption resumeMeeting(const std::string&) override {
        throw client_core::CoreInterfaceError::corePanic("boom");
    }
    client_core::RetryOutcome retryEnhance(const std::string&) override {
        return client_core::RetryOutcome::Refreshed;
    }
    void setSession(const std::optional<Session>& session) override {
        std::lock_guard lock(mutex);
        sessions.push_back(session);
    }
    RemoteStatus startMeeting(const std::string& id, const client_core::utils::Timestamp&,
                              const std::string& team) override {
        record("start " + id + " " + team);
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return !holdStart; });
        return RemoteStatus::SessionEnded;
    }
    void syncNow() override { record("syncNow"); }
    void unwatchMeeting(const std::string& id) override { record("unwatch " + id); }
    void watchMeeting(const std::string& id) override { record("watch " + id); }
};

struct Harness {
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<std::atomic<bool>> storeUp = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<StatusForwarder> statuses;
    std::shared_ptr<TranscriptForwarder> transcripts;
    std::shared_ptr<LiveStatusForwarder> liveStatuses;
    MeetingSyncClient client;

    Harness() {
        MeetingSyncClient::Options options;
        options.storeProvider = [up = storeUp] {
            if (!*up) throw StorageFailure(StorageFailure::Case::storageUnavailable);
            return std::make_shared<client_core::MeetingStore>(client_core::MeetingStore::NoHandle{});
        };
        options.baseURL = "http://127.0.0.1:9";
        options.liveSource = client_core::LiveSource::cloud();
        options.makeSync = [this](const auto&, const auto&, const auto& s, const auto& t, const auto& l,
                                  const auto&,
                                  const auto&) -> std::shared_ptr<client_core::MeetingSyncProtocol> {
            ++*made;
            statuses = s;
            transcripts = t;
            liveStatuses = l;
            return sync;
        };
        client = MeetingSyncClient::live(options);
    }
};

template <class T>
std::optional<T> nextOf(feature::AsyncStream<T>& stream) {
    auto read = [&stream]() -> Task<std::optional<T>> { co_return co_await stream.next(); };
    return runTask(read());
}

std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(MeetingSyncClient, IdsDurationsAndResumptions) {
    Harness h;
    Meeting meeting;
    meeting.id = meetingID();
    EXPECT_EQ(runTask(h.client.start(meetingID(), feature::Date{1}, *Identifiers::parse(kTeamUpper))),
              RemoteStatus::SessionEnded);
    for (double duration : {-3.0, std::nan(""), 12.5}) {
        meeting.duration = duration;
        EXPECT_EQ(runTask(h.client.end(meeting)), RemoteStatus::Outdated);
    }
    EXPECT_EQ(h.sync->calls[0],
              std::string("start ") + kMeetingUpper + " 0b8c2a3e-0000-4000-8000-0000000000aa");
    EXPECT_EQ(h.sync->durations, (std::vector<double>{0, 0, 12.5}));
    const auto markers = runTask(h.client.resumptions(meetingID()));
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], (ResumptionMarker{feature::Date{1.5}, 2.0}));
    EXPECT_EQ(markers[1].resumedAt, feature::Date{-2.5});
    EXPECT_EQ(runTask(h.client.retryEnhance(meetingID())), client_core::RetryOutcome::Refreshed);
    Log::Capture log;
    h.client.watch(meetingID());
    EXPECT_EQ(h.sync->calls.back(), std::string("watch ") + kMeetingUpper);
    EXPECT_EQ(log.messages("sync"),
              std::vector<std::string>{std::string("watching meeting ") + kMeetingUpper});
    EXPECT_EQ(h.made->load(), 1);
}

TEST(MeetingSyncClient, CoreFaultsMapToFixedErrors) {
    Harness h;
    h.sync->transcriptFault = [] { throw client_core::CoreInterfaceError::corePanic("x"); };
    try {
        runTask(h.client.loadTranscript(meetingID()));
        ADD_FAILURE();
    } catch (const client_core::TranscriptError& e) {
        EXPECT_EQ(e.kind, client_core::TranscriptError::Kind::Unreachable);
    }
    h.sync->transcriptFault = [] {
        throw client_core::TranscriptError{client_core::TranscriptError::Kind::Rejected, 409};
    };
    Log::Capture log;
    try {
        runTask(h.client.loadTranscript(meetingID()));
        ADD_FAILURE();
    } catch (const client_core::TranscriptError& e) {
        EXPECT_EQ(e.status, 409);
    }
    EXPECT_TRUE(log.contains("sync", std::string("transcript of meeting ") + kMeetingUpper +
                                         " not loaded: Rejected(status: 409)"));
    try {
        runTask(h.client.resume(meetingID()));
        ADD_FAILURE();
    } catch (client_core::ResumeError e) {
        EXPECT_EQ(e, client_core::ResumeError::Failed);
    }
}

TEST(MeetingSyncClient, FixedAnswersWithoutTheStoreAndTheTwoMends) {
    Harness h;
    *h.storeUp = false;
    const std::string unavailable = "sync unavailable: storage failure storageUnavailable";
    Log::Capture log;
    EXPECT_EQ(runTask(h.client.start(meetingID(), {}, meetingID())), RemoteStatus::Available);
    EXPECT_EQ(runTask(h.client.end(Meeting{})), RemoteStatus::Available);
    EXPECT_EQ(runTask(h.client.retryEnhance(meetingID())), client_core::RetryOutcome::Failed);
    EXPECT_TRUE(runTask(h.client.resumptions(meetingID())).empty());
    EXPECT_THROW(runTask(h.client.resume(meetingID())), client_core::ResumeError);
    try {
        runTask(h.client.loadTranscript(meetingID()));
    } catch (const client_core::TranscriptError& e) {
        EXPECT_EQ(e.kind, client_core::TranscriptError::Kind::Storage);
    }
    EXPECT_EQ(count(log.messages("sync"), unavailable), 6u);

    // pushAudio tries the store at most once a second; the others on every call.
    const std::vector<float> block(480, 0.f);
    EXPECT_FALSE(h.client.pushAudio(QUuid::createUuid(), AudioChannel::Mic, 0, block));
    EXPECT_FALSE(h.client.pushAudio(QUuid::createUuid(), AudioChannel::Mic, 480, block));
    h.client.watch(meetingID());
    runTask(h.client.setSession(Session{"s1", "d1"}));
    const auto lines = log.messages("sync");
    EXPECT_EQ(count(lines, unavailable), 8u);
    EXPECT_EQ(count(lines, std::string("watching meeting ") + kMeetingUpper), 1u);
    EXPECT_EQ(count(lines, "sync session set"), 1u);
    for (const auto& line : lines) EXPECT_EQ(line.find("not taken"), std::string::npos);
    EXPECT_EQ(h.made->load(), 0);

    // The remembered session reaches the core object when it opens.
    *h.storeUp = true;
    h.client.syncNow();
    EXPECT_EQ(h.made->load(), 1);
    EXPECT_EQ(h.sync->sessions, (std::vector<std::optional<Session>>{Session{"s1", "d1"}}));
    runTask(h.client.setSession(std::nullopt));
    EXPECT_EQ(h.sync->sessions.back(), std::nullopt);
    EXPECT_TRUE(h.client.pushAudio(QUuid::createUuid(), AudioChannel::Mic, 0, block));
    EXPECT_FALSE(h.client.pushAudio(meetingID(), AudioChannel::System, 960, block));
    EXPECT_TRUE(log.contains("sync", std::string("audio of meeting ") + kMeetingUpper +
                                         " not taken: system at sample 960, 480 samples"));
}

TEST(MeetingSyncClient, ACancelledCallerStillGetsTheCoreAnswer) {
    Harness h;
    h.sync->holdStart = true;
    feature::ManualExecutor main;
    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &main;
    ctx->cancel = feature::CancelState::make();
    std::optional<RemoteStatus> answer;
    bool done = false;
    auto client = h.client;
    feature::spawn(
        ctx,
        [&]() -> Task<void> {
            const feature::Date epoch{};
            answer = co_await client.start(meetingID(), epoch, meetingID());
        },
        [&](std::exception_ptr) { done = true; });
    ASSERT_TRUE(main.runUntil(
        [&] {
            std::lock_guard lock(h.sync->mutex);
            return !h.sync->calls.empty();
        },
        std::chrono::seconds(5)));
    ctx->cancel->cancel();
    h.sync->release();
    ASSERT_TRUE(main.runUntil([&] { return done; }, std::chrono::seconds(5)));
    EXPECT_EQ(answer, RemoteStatus::SessionEnded);
}

TEST(MeetingSyncClient, StatusForwarderParsesAndLogs) {
    Harness h;
    auto meetings = h.client.meetingsChanged();
    auto notes = h.client.notesChanged();
    EXPECT_EQ(h.client.meetingsChanged(), meetings);  // the same stream every time
    Log::Capture log;
    h.statuses->meetingsChanged({kMeetingLower, "x", kTeamUpper});
    EXPECT_EQ(log.messages("sync"),
              (std::vector<std::string>{"1 changed meeting ids are not UUIDs", "2 meetings changed"}));
    EXPECT_EQ(nextOf(*meetings), (std::vector<QUuid>{meetingID(), *Identifiers::parse(kTeamUpper)}));
    EXPECT_EQ(nextOf(*notes), meetingID());
    EXPECT_EQ(nextOf(*notes), *Identifiers::parse(kTeamUpper));
    h.statuses->meetingsChanged({});
    EXPECT_EQ(nextOf(*meetings), std::vector<QUuid>{});
    EXPECT_EQ(log.messages("sync").back(), "0 meetings changed");

    auto conflicts = h.client.notesConflicted();
    h.statuses->notesConflicted(kMeetingLower, std::nullopt, "Bo");
    h.statuses->notesConflicted(kMeetingLower, std::string("bob"), std::nullopt);
    h.statuses->notesConflicted("nope", std::string("bob"), std::nullopt);
    EXPECT_EQ(nextOf(*conflicts), (NotesConflict{meetingID(), std::nullopt, "Bo"}));
    EXPECT_EQ(nextOf(*conflicts), (NotesConflict{meetingID(), std::nullopt, std::nullopt}));
    EXPECT_TRUE(log.contains(
        "sync", std::string("notes of meeting ") + kMeetingLower + " conflicted with person unknown"));
    EXPECT_TRUE(log.contains(
        "sync", std::string("notes of meeting ") + kMeetingLower + " conflicted with person bob"));

    const auto before = log.messages("sync").size();
    h.statuses->transcriptReplaced("x");
    EXPECT_EQ(log.messages("sync").size(), before);
}

TEST(MeetingSyncClient, StatusStreamsEndOnlyForACancelledConsumer) {
    Harness h;
    auto statuses = h.client.statuses();
    h.statuses->statusChanged(RemoteStatus::Outdated);  // before anybody reads
    EXPECT_EQ(nextOf(*statuses), RemoteStatus::Outdated);
    h.statuses->statusChanged(RemoteStatus::Available);  // a consumer that stopped reading leaves it open
    EXPECT_EQ(nextOf(*statuses), RemoteStatus::Available);

    feature::ManualExecutor main;
    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &main;
    ctx->cancel = feature::CancelState::make();
    std::optional<std::optional<RemoteStatus>> got;
    feature::spawn(ctx, [&]() -> Task<void> { got = co_await statuses->next(); });
    main.runAll();
    ctx->cancel->cancel();
    main.runAll();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
    h.statuses->statusChanged(RemoteStatus::Disconnected);
    EXPECT_EQ(nextOf(*statuses), std::nullopt);  // over for good
}

TEST(MeetingSyncClient, LiveStatusesReplayWhatIsDown) {
    Harness h;
    h.client.syncNow();
    const std::string other = kTeamUpper;
    h.liveStatuses->liveStatus(kMeetingUpper, LiveStatus::Down);
    h.liveStatuses->liveStatus(other, LiveStatus::Down);
    auto first = h.client.liveStatuses();
    std::set<std::string> replayed{nextOf(first)->meetingID, nextOf(first)->meetingID};
    EXPECT_EQ(replayed, (std::set<std::string>{kMeetingUpper, other}));
    h.liveStatuses->liveStatus(kMeetingUpper, LiveStatus::Active);
    h.liveStatuses->liveStatus(other, LiveStatus::Connecting);
    EXPECT_EQ(nextOf(first), (LiveStatusEntry{kMeetingUpper, LiveStatus::Active}));
    auto late = h.client.liveStatuses();
    h.liveStatuses->liveStatus("m", LiveStatus::Active);
    EXPECT_EQ(nextOf(late), (LiveStatusEntry{"m", LiveStatus::Active}));  // no replay once active again

    auto a = h.client.transcripts();
    {
        auto b = h.client.transcripts();
        EXPECT_EQ(h.transcripts->subscribers(), 2u);
    }
    EXPECT_EQ(h.transcripts->subscribers(), 1u);  // a dropped subscription leaves
    h.transcripts->line({"m", AudioChannel::System, 4, 72000, "hi", false, false});
    const auto entry = nextOf(a);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->speaker, Speaker::them);
    EXPECT_DOUBLE_EQ(entry->offset, 1.5);
}

TEST(MeetingSyncClient, RealCoreReplaysLinesAndTakesAudio) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/pelmoset-sync-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    std::ofstream(root / "reference.jsonl")
        << R"({"channel":"mic","start_ms":0,"end_ms":500,"text":"hello there"})"
        << "\n";
    client_core::testing::CoreApiFake core;
    core.on("PUT", std::string("/meetings/") + kMeetingUpper, client_core::testing::Reply::json(200, "{}"));
    const StoreProvider provider = MeetingStoreClient::makeStoreProvider([root] { return root; });
    const auto store = MeetingStoreClient::live(provider);
    const auto client = MeetingSyncClient::live(
        provider, core.base_url(), client_core::LiveSource::replay((root / "reference.jsonl").string()));
    auto lines = client.transcripts();
    runTask(client.setSession(Session{"session-1", "device-1"}));
    runTask(store.begin(meetingID(), feature::Date{1'700'000'000}, QUuid::createUuid()));
    runTask(client.start(meetingID(), feature::Date{1'700'000'000}, QUuid::createUuid()));
    std::vector<float> block(480, 0.0f);
    for (std::uint64_t at = 0; at < 48000; at += 480) {
        EXPECT_TRUE(client.pushAudio(meetingID(), AudioChannel::Mic, at, block));
    }
    std::optional<TranscriptEntry> entry;
    do {
        entry = nextOf(lines);
    } while (entry && !entry->committed);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, "hello there");
    EXPECT_EQ(entry->meetingId, kMeetingUpper);
    EXPECT_EQ(entry->id, TranscriptEntry::makeID(AudioChannel::Mic, entry->lineSeq));
    ::testing::internal::CaptureStdout();
    (void)::testing::internal::GetCapturedStdout();
    fs::remove_all(root);
}

TEST(MeetingSyncClient, TestValueReportsAndAnswersNeutrally) {
    const auto client = MeetingSyncClient::testValue();
    feature::IssueCapture issues;
    EXPECT_EQ(runTask(client.start({}, {}, {})), RemoteStatus::Available);
    EXPECT_TRUE(client.pushAudio({}, AudioChannel::Mic, 0, {}));
    EXPECT_EQ(runTask(client.retryEnhance({})), client_core::RetryOutcome::Failed);
    EXPECT_EQ(runTask(client.resume({})), (client_core::Resumption{0, 0}));
    auto statuses = client.statuses();
    EXPECT_EQ(nextOf(*statuses), std::nullopt);
    auto lines = client.transcripts();
    EXPECT_EQ(nextOf(lines), std::nullopt);
    client.syncNow();
    EXPECT_EQ(issues.messages(),
              (std::vector<std::string>{
                  "Unimplemented: MeetingSyncClient.start", "Unimplemented: MeetingSyncClient.pushAudio",
                  "Unimplemented: MeetingSyncClient.retryEnhance", "Unimplemented: MeetingSyncClient.resume",
                  "Unimplemented: MeetingSyncClient.statuses", "Unimplemented: MeetingSyncClient.transcripts",
                  "Unimplemented: MeetingSyncClient.syncNow"}));
}

TEST(MeetingSyncClient, ConcurrentFirstOperationsOpenOnce) {
    Harness h;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&h, i] {
            if (i % 2) {
                h.client.syncNow();
            } else {
                runTask(h.client.start(meetingID(), {}, meetingID()));
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(h.made->load(), 1);
}

// Two pages of one meeting, and a close that lands after the reopen: the core hears the first watch and the
// last unwatch only; an unwatch of a meeting nobody watches is dropped.
TEST(MeetingSyncClient, WatchesAreCountedPerMeeting) {
    Harness h;
    const QUuid other = QUuid::createUuid();
    const std::string otherUpper = Identifiers::upper(other);
    h.client.unwatch(meetingID());
    h.client.watch(meetingID());
    h.client.watch(meetingID());
    h.client.watch(other);
    h.client.unwatch(meetingID());
    h.client.unwatch(other);
    h.client.watch(other);
    h.client.unwatch(meetingID());
    h.client.unwatch(meetingID());
    const std::string watch = std::string("watch ") + kMeetingUpper;
    const std::string unwatch = std::string("unwatch ") + kMeetingUpper;
    EXPECT_EQ(h.sync->calls, (std::vector<std::string>{watch, "watch " + otherUpper, "unwatch " + otherUpper,
                                                       "watch " + otherUpper, unwatch}));
}
