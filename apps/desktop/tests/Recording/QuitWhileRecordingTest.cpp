// The end of the process while a meeting records: the replay capture plays the shipped case into the live
// capture engine, whose blocks go through the live sync client into a core store in a temporary folder (no
// session, so nothing uploads); then the capture ends one of the ways the application ends it and the
// process end closes the core. No block may be refused, no storageFailed may be raised, and the spool must
// hold every channel's audio up to the last sample pushed. The spool is read with the sqlite3 tool.
#include "Base/Log.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/LiveAudioCapture.hpp"
#include "Recording/ProcessEnd.hpp"
#include "Recording/ReplayCapture.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/Workspace.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include "RunTask.hpp"

#include <audio_messages.hpp>
#include <feature/dependencies.hpp>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

fs::path caseFolder() {
    const char* source = std::getenv("PELMOSET_SOURCE_DIR");
    return fs::path(source != nullptr ? source : ".") / "tools" / "replay-case" / "standup";
}

// Blocks that never fill a 200 ms chunk exactly within the case: the capture always ends inside a chunk.
constexpr int kBlockSamples = 4100;

std::string query(const fs::path& database, const std::string& sql) {
    const std::string command =
        "sqlite3 -readonly -batch -separator '|' '" + database.string() + "' \"" + sql + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Where each channel's spooled audio ends: the last chunk's start and its 20 ms frames.
std::map<std::string, std::uint64_t> spooledEnds(const fs::path& database, const std::string& meeting) {
    std::map<std::string, std::uint64_t> ends;
    std::istringstream lines(query(database,
                                   "SELECT channel, start_sample, hex(payload) FROM audio_chunks "
                                   "WHERE upper(meeting_id) = '" +
                                       meeting + "';"));
    for (std::string row; std::getline(lines, row);) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
        if (fields.size() != 3) continue;
        const auto bytes = fromHex(fields[2]);
        auto decoded = protocol::decode_client(protocol::ByteView(bytes.data(), bytes.size()));
        EXPECT_TRUE(decoded.ok()) << fields[0] << " at " << fields[1];
        if (!decoded.ok()) continue;
        const auto* audio = std::get_if<protocol::AudioChunk>(&decoded.value());
        if (audio == nullptr) continue;
        const std::uint64_t end = std::stoull(fields[1]) + audio->frames.size() * 960;
        ends[fields[0]] = std::max(ends[fields[0]], end);
    }
    return ends;
}

// What the capture pushed into the live sync client, and what the client answered.
struct Pushes {
    std::mutex mutex;
    std::map<std::string, std::uint64_t> ends;  // by channel: one past the last sample pushed
    int refused = 0;
    int blocks = 0;
};

void waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout.count()) QTest::qWait(20);
}

// The capture engine and the client over it, as the root store's dependencies hold them, and the meeting
// they record with its store and sync clients.
struct Capture {
    std::shared_ptr<LiveAudioCapture> engine;
    std::optional<AudioCaptureClient> client;
    Meeting meeting;
    std::optional<MeetingStoreClient> store;
    std::optional<MeetingSyncClient> sync;
};

// How the capture of a recording meets the end of the process.
struct Ending {
    const char* name;
    // Runs before the process end.
    std::function<void(Capture&)> before;
    // The meeting's capture state afterwards.
    const char* captureState;
};

const Ending kEndings[] = {
    // A quit on a signal, the session's end, or a quit that keeps the recording: the capture still runs,
    // and the store closes the meeting from its spooled audio's end at the next start.
    {"the capture still runs", [](Capture&) {}, "recording"},
    // The replayed capture of a development launch lives in the root store's dependencies.
    {"the engine went with the store",
     [](Capture& capture) {
         capture.client.reset();
         capture.engine.reset();
     },
     "recording"},
    // A recording stopped just before the quit, its meeting not yet ended.
    {"the capture was stopped", [](Capture& capture) { runTask(capture.client->stop()); }, "recording"},
    // The quit that stops the recording first: the capture stops, then the meeting is stored and ended.
    {"the recording was stopped and its meeting ended",
     [](Capture& capture) {
         runTask(capture.client->stop());
         capture.meeting.endedAt = feature::Date::now();
         capture.meeting.duration = capture.meeting.endedAt.timeIntervalSince(capture.meeting.startedAt);
         runTask(capture.store->save(capture.meeting));
         runTask(capture.sync->end(capture.meeting));
     },
     "stopped"},
};

TEST(QuitWhileRecording, TheLastBlocksReachTheSpoolAndNoneIsRefused) {
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        const StoreProvider provider = MeetingStoreClient::makeStoreProvider([folder] { return folder; });
        const MeetingStoreClient meetingStore = MeetingStoreClient::live(provider);
        const MeetingSyncClient liveSync =
            MeetingSyncClient::live(provider, "http://127.0.0.1:9", client_core::LiveSource::cloud());
        const QUuid meeting = QUuid::createUuid();
        const std::string meetingID = Identifiers::upper(meeting);
        const feature::Date startedAt = feature::Date::now();
        runTask(meetingStore.begin(meeting, startedAt, Team::placeholderID()));

        auto pushes = std::make_shared<Pushes>();
        MeetingSyncClient sync = liveSync;
        sync.pushAudio = [pushes, live = liveSync.pushAudio](QUuid id, AudioChannel channel,
                                                             std::uint64_t start,
                                                             const std::vector<float>& samples) {
            const bool taken = live(id, channel, start, samples);
            std::lock_guard lock(pushes->mutex);
            ++pushes->blocks;
            if (!taken) ++pushes->refused;
            auto& end = pushes->ends[std::string(channelName(channel))];
            end = std::max(end, start + samples.size());
            return taken;
        };

        Log::Capture log;
        Capture capture;
        capture.meeting.id = meeting;
        capture.meeting.startedAt = startedAt;
        capture.meeting.teamID = Team::placeholderID();
        capture.store = meetingStore;
        capture.sync = sync;
        capture.engine = std::make_shared<LiveAudioCapture>([](const CaptureSink& sink) {
            LiveAudioCapture::Channels channels;
            for (auto [channel, file] :
                 {std::pair{AudioChannel::Mic, "mic.wav"}, std::pair{AudioChannel::System, "system.wav"}})
                channels.push_back(
                    std::make_shared<ReplayCapture>(channel, caseFolder() / file, sink, kBlockSamples));
            return channels;
        });
        capture.client = AudioCaptureClient::over(capture.engine);
        CaptureEventStream events = feature::withDependencies(
            [&](feature::DependencyValues& values) { values.set<MeetingSyncClient>(sync); },
            [&] { return capture.client->start(meeting, 0); });

        // Blocks flow on both channels for a while.
        waitUntil(
            [&] {
                std::lock_guard lock(pushes->mutex);
                return pushes->ends.size() == 2 && pushes->ends.begin()->second > 48000 &&
                       pushes->ends.rbegin()->second > 48000;
            },
            10s);
        {
            std::lock_guard lock(pushes->mutex);
            ASSERT_EQ(pushes->ends.size(), 2u) << "both channels pushed";
        }

        ending.before(capture);
        ProcessEnd::closeCore(10s);

        std::vector<CaptureEvent> seen;
        while (auto event = events.next(5000ms)) seen.push_back(*event);
        EXPECT_TRUE(events.isFinished()) << "the capture stopped";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), CaptureEvent::storageFailed()), 0);

        std::lock_guard lock(pushes->mutex);
        EXPECT_EQ(pushes->refused, 0) << "of " << pushes->blocks << " blocks";
        for (const Log::Record& record : log.records()) {
            EXPECT_NE(record.level, Log::Level::error) << record.category << ": " << record.message;
        }
        const fs::path database = folder / "pelmoset.sqlite";
        const auto spooled = spooledEnds(database, meetingID);
        for (const auto& [channel, pushedEnd] : pushes->ends) {
            SCOPED_TRACE(channel);
            ASSERT_TRUE(spooled.contains(channel));
            // The last chunk is padded to whole 20 ms frames.
            EXPECT_GE(spooled.at(channel), pushedEnd);
            EXPECT_LT(spooled.at(channel), pushedEnd + 960);
        }
        EXPECT_EQ(
            query(database, "SELECT capture_state FROM meetings WHERE upper(id) = '" + meetingID + "';"),
            std::string(ending.captureState) + "\n");
        const std::uint64_t furthest = std::max(spooled.begin()->second, spooled.rbegin()->second);
        EXPECT_EQ(
            query(database, "SELECT audio_end_sample FROM meetings WHERE upper(id) = '" + meetingID + "';"),
            std::to_string(furthest) + "\n");
    }
}

}  // namespace
