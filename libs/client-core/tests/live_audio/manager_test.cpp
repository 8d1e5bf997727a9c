#include "live/manager.hpp"
#include "live/replay/transcriber.hpp"
#include "logging/logging.hpp"
#include "support/live_recorders.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_spool_store.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace client_core::live::manager {
namespace {

using namespace std::chrono_literals;
using meetings::AudioChannel;
using protocol::Channel;
using test::eventually;

std::vector<float> block(std::size_t n = 480) {
    return std::vector<float>(n, 0.1f);
}

LiveEvent final_(std::string text, double start, double end) {
    return LiveEvent{LiveEvent::Final{std::move(text), std::nullopt, std::nullopt, start, end}};
}
LiveEvent partial(std::string text, double start, double end) {
    return LiveEvent{LiveEvent::Partial{std::move(text), start, end}};
}

struct Live : ::testing::Test {
    std::shared_ptr<test::MemorySpoolStore> store = std::make_shared<test::MemorySpoolStore>();
    std::shared_ptr<sync::api::SessionSlot> slot = std::make_shared<sync::api::SessionSlot>();
    std::shared_ptr<test::RecordingTranscripts> transcripts = std::make_shared<test::RecordingTranscripts>();
    std::shared_ptr<test::RecordingStatus> statuses = std::make_shared<test::RecordingStatus>();
    std::shared_ptr<test::ScriptedTranscriber> scripted = std::make_shared<test::ScriptedTranscriber>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::atomic<int> stored{0};
    std::atomic<int> released{0};
    std::unique_ptr<LiveManager> manager;
    logging::Capture capture;

    void SetUp() override {
        slot->set(meetings::Session{"s", "d"});
        store->add_meeting("m1", {});
    }
    void start(std::shared_ptr<LiveTranscriber> transcriber = nullptr) {
        manager = std::make_unique<LiveManager>(
            transcriber ? transcriber : scripted, store, slot, transcripts, statuses, [this] { ++stored; },
            [this] { ++released; }, clock);
    }
    void TearDown() override {
        if (manager) {
            manager->shutdown();
            EXPECT_TRUE(manager->wait_threads_ended(10s));
        }
    }
    std::size_t logged(std::string_view message) { return capture.find(message).size(); }
};

TEST(ChannelEntryTest, TrimsTheOldestButNeverTheNewest) {
    ChannelEntry e;
    for (int i = 0; i < 3; ++i) {
        e.queue.push_back(Chunk{std::vector<float>(200000), 0});
        e.queued += 200000;
    }
    e.trim_queue();
    EXPECT_EQ(e.queue.size(), 2u);
    EXPECT_EQ(e.queued, 400000u);
    ChannelEntry big;
    big.queue.push_back(Chunk{std::vector<float>(600000), 0});
    big.queued = 600000;
    big.trim_queue();
    EXPECT_EQ(big.queue.size(), 1u);
}

TEST_F(Live, OneThreadPerMeetingChannel) {
    start();
    manager->push("m1", Channel::Mic, 0, {});
    EXPECT_FALSE(manager->holds("m1"));
    manager->push("m1", Channel::Mic, 0, block());
    manager->push("m1", Channel::Mic, 480, block());
    manager->push("m1", Channel::System, 0, block());
    EXPECT_TRUE(manager->holds("m1"));
    EXPECT_FALSE(manager->holds("M1"));
    ASSERT_TRUE(eventually([&] { return scripted->open_calls() == 2; }));
    ASSERT_TRUE(eventually([&] {
        auto s = scripted->sessions();
        std::size_t blocks = 0;
        for (auto& x : s) blocks += x.blocks.size();
        return blocks == 3;
    }));
    EXPECT_EQ(logged("live channel started"), 2u);
}

// The live channel threads of this process by thread id, with their voluntary context switches (each
// time the thread waited and was woken).
std::map<long, long> live_thread_wakeups() {
    std::map<long, long> out;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "live-transcript") continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                out[std::stol(task.path().filename().string())] = std::stol(line.substr(24));
    }
    return out;
}

TEST_F(Live, OneChannelsAudioDoesNotWakeTheOtherChannelsThread) {
    start();
    const auto sent_blocks = [&] {
        std::size_t blocks = 0;
        for (auto& session : scripted->sessions()) blocks += session.blocks.size();
        return blocks;
    };
    manager->push("m1", Channel::System, 0, block());
    ASSERT_TRUE(eventually([&] { return sent_blocks() == 1; }));
    const auto before = live_thread_wakeups();
    ASSERT_EQ(before.size(), 1u);
    const long system_thread = before.begin()->first;
    const auto started = std::chrono::steady_clock::now();

    // Each block finds the microphone's queue empty, so each push wakes the microphone's thread.
    constexpr std::size_t kPushes = 100;
    for (std::size_t i = 0; i < kPushes; ++i) {
        manager->push("m1", Channel::Mic, i * 480, block());
        ASSERT_TRUE(eventually([&] { return sent_blocks() == i + 2; }));
    }
    const auto wakeups = live_thread_wakeups();
    ASSERT_TRUE(wakeups.contains(system_thread));
    const long woken = wakeups.at(system_thread) - before.at(system_thread);
    // The system thread wakes for its own polls (one every 50 ms) only.
    const auto polls = (std::chrono::steady_clock::now() - started) / 50ms;
    EXPECT_LE(woken, polls + 1 + long(kPushes) / 5) << "over " << polls << " poll intervals";
}

TEST_F(Live, ReplayDrivesTheWholeLivePath) {
    test::TempDir dir;
    auto reference =
        dir.write("ref.jsonl", R"({"channel":"mic","start_ms":100,"end_ms":500,"text":"hello there world"})"
                               "\n");
    store->put_line("m1", audio::StoredLine{Channel::Mic, 6, 0, "earlier", 10, std::nullopt, std::nullopt},
                    true);
    start(std::make_shared<replay::ReplayTranscriber>(reference.string()));
    for (std::uint64_t at = 0; at < 48000; at += 480) manager->push("m1", Channel::Mic, at, block());
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 2; }));
    auto lines = transcripts->lines();
    EXPECT_EQ(lines[0],
              (meetings::TranscriptLine{"m1", AudioChannel::Mic, 7, 4800, "hello there", false, false}));
    EXPECT_EQ(lines[1],
              (meetings::TranscriptLine{"m1", AudioChannel::Mic, 7, 4800, "hello there world", true, false}));
    // Shown at once, stored by the line writer.
    ASSERT_TRUE(eventually([&] { return stored == 1; }));
    auto rows = store->lines();
    auto row = rows.find({"m1", Channel::Mic, 7});
    ASSERT_NE(row, rows.end());
    EXPECT_FALSE(row->second.uploaded);
    EXPECT_EQ(row->second.line.end_sample, 24000u);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(statuses->of("m1"), (std::vector<LiveStatus>{LiveStatus::Connecting, LiveStatus::Active}));

    manager->finish_meeting("m1");
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    EXPECT_FALSE(manager->holds("m1"));
    manager->push("m1", Channel::Mic, 48000, block());  // released: a new channel starts
    EXPECT_TRUE(manager->holds("m1"));
}

TEST_F(Live, WaitsForTheMeetingToOpenAndTurnsDownAfterFifteenSeconds) {
    store->set_remote_open("m1", false);
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return statuses->of("m1").size() == 1; }));
    clock->advance(14s);
    manager->push("m1", Channel::Mic, 480, block());
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(statuses->of("m1"), std::vector<LiveStatus>{LiveStatus::Connecting});
    clock->advance(1s);
    ASSERT_TRUE(eventually([&] { return statuses->of("m1").size() == 2; }));
    EXPECT_EQ(statuses->of("m1").back(), LiveStatus::Down);
    EXPECT_EQ(scripted->open_calls(), 0);

    store->set_remote_open("m1", true);
    ASSERT_TRUE(eventually([&] { return scripted->open_calls() == 1; }, 2s));
    ASSERT_TRUE(eventually([&] { return statuses->of("m1").back() == LiveStatus::Active; }));
    // The queued audio went to the session, oldest first.
    ASSERT_TRUE(eventually([&] { return scripted->sessions()[0].blocks.size() == 2; }));
    EXPECT_EQ(scripted->sessions()[0].start_sample, 0u);
}

TEST_F(Live, NoSessionOpensWhileSignedOut) {
    slot->set(std::nullopt);
    start();
    manager->push("m1", Channel::Mic, 0, block());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(scripted->open_calls(), 0);
    slot->set(meetings::Session{"s", "d"});
    ASSERT_TRUE(eventually([&] { return scripted->open_calls() == 1; }));
}

TEST_F(Live, FailedOpensBackOffAndUnavailableWaitsAMinute) {
    scripted->fail_next_opens(
        {LiveOpenError::Failed, LiveOpenError::Failed, LiveOpenError::Unavailable, LiveOpenError::Failed});
    start();
    manager->push("m1", Channel::Mic, 0, block());
    auto waits = [&] {
        std::vector<std::string> out;
        for (const auto& e : capture.find("live session failed; retrying"))
            out.push_back(*e.field("wait_secs"));
        return out;
    };
    ASSERT_TRUE(eventually([&] { return waits().size() == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(scripted->open_calls(), 1);
    clock->advance(2s);
    ASSERT_TRUE(eventually([&] { return waits().size() == 2; }));
    EXPECT_EQ(scripted->open_calls(), 2);
    clock->advance(4s);
    ASSERT_TRUE(eventually([&] { return logged("live transcript unavailable; retrying") == 1; }));
    EXPECT_EQ(scripted->open_calls(), 3);
    clock->advance(59s);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(scripted->open_calls(), 3);
    clock->advance(1s);
    ASSERT_TRUE(eventually([&] { return scripted->open_calls() == 4; }));
    ASSERT_TRUE(eventually([&] { return waits().size() == 3; }));
    EXPECT_EQ(waits(), (std::vector<std::string>{"2", "4", "8"}));  // unavailable counted no failure
    clock->advance(8s);
    ASSERT_TRUE(eventually([&] { return statuses->of("m1").back() == LiveStatus::Active; }));
    EXPECT_EQ(statuses->of("m1"),
              (std::vector<LiveStatus>{LiveStatus::Connecting, LiveStatus::Down, LiveStatus::Active}));
}

TEST_F(Live, AFailedSendReplaysTheUnconfirmedAudio) {
    start();
    manager->push("m1", Channel::Mic, 0, std::vector<float>(480, 1.0f));
    ASSERT_TRUE(eventually(
        [&] { return scripted->sessions().size() == 1 && scripted->sessions()[0].blocks.size() == 1; }));
    manager->push("m1", Channel::Mic, 480, std::vector<float>(480, 2.0f));
    ASSERT_TRUE(eventually([&] { return scripted->sessions()[0].blocks.size() == 2; }));
    // A final confirms the first block only.
    scripted->queue(final_("one", 0.0, 0.01));
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 1; }));
    scripted->fail_next_send();
    manager->push("m1", Channel::Mic, 960, std::vector<float>(480, 3.0f));
    ASSERT_TRUE(eventually([&] { return logged("live session failed; retrying") == 1; }));
    clock->advance(2s);
    ASSERT_TRUE(eventually(
        [&] { return scripted->sessions().size() == 2 && scripted->sessions()[1].blocks.size() == 2; }));
    auto second = scripted->sessions()[1];
    EXPECT_EQ(second.start_sample, 480u);
    EXPECT_EQ(second.blocks[0][0], 2.0f);
    EXPECT_EQ(second.blocks[1][0], 3.0f);
    // Numbering goes on across sessions.
    scripted->queue(final_("two", 0.0, 0.01));
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 2; }));
    EXPECT_EQ(transcripts->lines()[1].line_seq, 1u);
    EXPECT_EQ(transcripts->lines()[1].start_sample, 480u);
}

TEST_F(Live, FinishingSendsTheQueueClosesAndClearsAPartial) {
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return scripted->sessions().size() == 1; }));
    scripted->queue(partial("half", 0.0, 0.01));
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 1; }));
    for (int i = 1; i <= 5; ++i)
        manager->push("m1", Channel::Mic, static_cast<std::uint64_t>(i) * 480, block());
    manager->finish_meeting("m1");
    manager->push("m1", Channel::Mic, 6 * 480, block());  // after the finish: dropped
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    auto session = scripted->sessions()[0];
    EXPECT_EQ(session.blocks.size(), 6u);
    EXPECT_TRUE(session.finished);
    auto lines = transcripts->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (meetings::TranscriptLine{"m1", AudioChannel::Mic, 0, 0, "", false, false}));
    EXPECT_EQ(released, 1);
}

TEST_F(Live, FinishedMeetingsDropAudioUntilReopened) {
    start();
    manager->finish_meeting("m2");
    manager->push("m2", Channel::Mic, 0, block());
    EXPECT_FALSE(manager->holds("m2"));
    manager->reopen_meeting("m2");
    manager->push("m2", Channel::Mic, 0, block());
    EXPECT_TRUE(manager->holds("m2"));
}

TEST_F(Live, CommittedLinesAreStoredAndFitted) {
    start();
    manager->push("m1", Channel::System, 0, block());
    ASSERT_TRUE(eventually([&] { return scripted->sessions().size() == 1; }));
    scripted->queue(final_("", 0.0, 0.5));
    scripted->queue(final_(std::string(20000, 'a'), 0.5, 0.4));  // end before start is raised to the start
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 2; }));
    auto lines = transcripts->lines();
    EXPECT_FALSE(lines[0].committed);  // empty: stored, shown as uncommitted
    EXPECT_TRUE(lines[1].committed);
    EXPECT_LT(lines[1].text.size(), 16384u);
    ASSERT_TRUE(eventually([&] { return stored == 2; }));
    auto rows = store->lines();
    ASSERT_EQ(rows.size(), 2u);
    auto long_row = rows.at({"m1", Channel::System, 1});
    EXPECT_EQ(long_row.line.text, lines[1].text);
    EXPECT_EQ(long_row.line.end_sample, long_row.line.start_sample);
    EXPECT_EQ(stored, 2);

    // A store that refuses holds the lines, in order, and is asked again until it takes them; the listener
    // sees them at once. None is dropped.
    store->failing = true;
    scripted->queue(final_("held", 1.0, 2.0));
    scripted->queue(final_("held too", 2.0, 3.0));
    ASSERT_TRUE(eventually(
        [&] { return logged("held a committed live line the store refused; retrying") == 2; }));
    EXPECT_EQ(transcripts->lines().size(), 4u);
    EXPECT_EQ(store->lines().size(), 2u);
    EXPECT_EQ(stored, 2);
    store->failing = false;
    ASSERT_TRUE(eventually([&] { return store->lines().size() == 4; }));
    EXPECT_EQ(store->lines().at({"m1", Channel::System, 2}).line.text, "held");
    EXPECT_EQ(store->lines().at({"m1", Channel::System, 3}).line.text, "held too");
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(logged("dropped a committed live line the store refused"), 0);
}

// A meeting that ends while the store refuses its last lines keeps its channel until they are stored:
// the upload does not end the meeting without them.
TEST_F(Live, AFinishingChannelStoresItsHeldLinesBeforeItIsReleased) {
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return scripted->sessions().size() == 1; }));
    store->failing = true;
    scripted->queue(final_("the last words", 0.0, 0.5));
    ASSERT_TRUE(eventually(
        [&] { return logged("held a committed live line the store refused; retrying") == 1; }));
    manager->finish_meeting("m1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(released, 0);
    store->failing = false;
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    ASSERT_EQ(store->lines().size(), 1u);
    EXPECT_EQ(store->lines().at({"m1", Channel::Mic, 0}).line.text, "the last words");
}

// A store that keeps its caller waiting (another process holds it locked): the channel goes on with its
// audio and shows its later lines at once; the lines wait, in order and with their own times, and are
// stored when the store answers.
TEST_F(Live, AStoreThatKeepsItsCallerWaitingNeverHoldsUpTheChannel) {
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return scripted->sessions().size() == 1; }));
    store->stall_lines = true;
    scripted->queue(final_("first", 0.0, 0.5));
    ASSERT_TRUE(eventually([&] { return store->stalled == 1; }));

    manager->push("m1", Channel::Mic, 480, block());
    scripted->queue(final_("second", 2.0, 3.0));
    scripted->queue(final_("third", 4.0, 5.0));
    ASSERT_TRUE(eventually([&] { return transcripts->lines().size() == 3; }));
    ASSERT_TRUE(eventually([&] { return scripted->sessions()[0].blocks.size() == 2; }));
    EXPECT_TRUE(store->lines().empty());
    EXPECT_EQ(stored, 0);

    store->stall_lines = false;
    ASSERT_TRUE(eventually([&] { return stored == 3; }));
    const auto rows = store->lines();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at({"m1", Channel::Mic, 0}).line.text, "first");
    EXPECT_EQ(rows.at({"m1", Channel::Mic, 1}).line.start_sample, 96'000u);
    EXPECT_EQ(rows.at({"m1", Channel::Mic, 2}).line.start_sample, 192'000u);
    EXPECT_EQ(rows.at({"m1", Channel::Mic, 2}).line.text, "third");
}

TEST_F(Live, AStoppedMeetingGetsNoChannel) {
    store->set_stopped("m1", true);
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    EXPECT_FALSE(manager->holds("m1"));
    EXPECT_EQ(scripted->open_calls(), 0);
    EXPECT_TRUE(statuses->of("m1").empty());
}

TEST_F(Live, ShutdownEndsTheThreadsWithoutReleasing) {
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return scripted->sessions().size() == 1; }));
    manager->shutdown();
    EXPECT_TRUE(manager->wait_threads_ended(2s));
    EXPECT_TRUE(manager->holds("m1"));
    EXPECT_FALSE(scripted->sessions()[0].finished);
    manager->push("m1", Channel::System, 0, block());
    EXPECT_EQ(scripted->open_calls(), 1);
    EXPECT_EQ(released, 0);
}

TEST_F(Live, AFailureEscapingAChannelEndsOnlyItsThread) {
    store->throwing = true;
    start();
    manager->push("m1", Channel::Mic, 0, block());
    ASSERT_TRUE(eventually([&] { return released == 1; }));
    EXPECT_EQ(logged("the live transcript thread failed"), 1u);
    EXPECT_TRUE(manager->wait_threads_ended(2s));
    EXPECT_FALSE(manager->holds("m1"));
}

TEST(TimelineForget, KeepsTheMarkThatCoversTheConfirmedPosition) {
    Timeline t(1000);
    t.mark(480, 5000);
    t.mark(960, 9000);
    t.forget_before(700);
    EXPECT_EQ(t.marks(), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{480, 5000}, {960, 9000}}));
    EXPECT_EQ(t.to_meeting(500), 5020u);
    t.forget_before(100);  // before the first kept mark: nothing changes
    EXPECT_EQ(t.marks().size(), 2u);
    t.forget_before(5000);
    EXPECT_EQ(t.marks(), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{960, 9000}}));
}

}  // namespace
}  // namespace client_core::live::manager
