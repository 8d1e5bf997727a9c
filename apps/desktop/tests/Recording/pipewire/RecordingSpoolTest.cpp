// A real recording against the private PipeWire: a meeting begun in a core store in a temporary folder, no
// session (so nothing uploads), the recording feature on the live capture, devices, store and sync clients,
// while "fake-usb-mic" runs; a fake "zoom" that starts once the capture runs plays 5 s of 440 Hz, and the
// recording is stopped after 6 s, or once the tone is over. The audio spool is then read with the sqlite3
// tool, each chunk split with the protocol library and decoded with libopus.
#include "PipeWireHarness.hpp"

#include "Base/SettingsStore.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Recording/RecordingFeature.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/Workspace.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/qt/main_executor.hpp>
#include <feature/store.hpp>
#include <audio_messages.hpp>

#include <gtest/gtest.h>
#include <opus.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace pipewire_test;

// The recording feature under a host that notes the root's report of the stop.
struct Host {
    struct State {
        RecordingFeature::State recording;
        bool stopped = false;
        FEATURE_FIELDS(State, recording, stopped)
    };
    using Action = RecordingFeature::Action;

    feature::Effect<Action> reduce(State& state, const Action& action) {
        if (const auto* d = std::get_if<RecordingFeature::Delegate>(&action)) {
            if (std::holds_alternative<RecordingFeature::Delegate::StopRequested>(d->action))
                state.stopped = true;
        }
        return RecordingFeature().reduce(state.recording, action);
    }
};

struct Chunk {
    std::string channel;
    std::uint64_t seq = 0;
    std::uint64_t startSample = 0;
    protocol::AudioChunk audio;
};

std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The meeting's spooled chunks, in channel and sequence order, read by the sqlite3 program.
std::vector<Chunk> spooledChunks(const std::filesystem::path& database, const std::string& meeting) {
    const std::string command = "sqlite3 -readonly -batch -separator '|' '" + database.string() +
                                "' \"SELECT channel, seq, start_sample, hex(payload) FROM audio_chunks WHERE "
                                "upper(meeting_id) = '" +
                                meeting + "' ORDER BY channel, seq;\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);

    std::vector<Chunk> chunks;
    std::istringstream lines(out);
    for (std::string row; std::getline(lines, row);) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
        if (fields.size() != 4) continue;
        Chunk chunk;
        chunk.channel = fields[0];
        chunk.seq = std::stoull(fields[1]);
        chunk.startSample = std::stoull(fields[2]);
        const auto bytes = fromHex(fields[3]);
        auto decoded = protocol::decode_client(protocol::ByteView(bytes.data(), bytes.size()));
        EXPECT_TRUE(decoded.ok()) << "chunk " << chunk.channel << " " << chunk.seq << ": "
                                  << decoded.error().text();
        if (!decoded.ok()) continue;
        const auto* audio = std::get_if<protocol::AudioChunk>(&decoded.value());
        EXPECT_NE(audio, nullptr);
        if (audio == nullptr) continue;
        chunk.audio = *audio;
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

// A channel's chunks decoded in order, one Opus decoder for the whole channel.
std::vector<float> decode(const std::vector<Chunk>& chunks) {
    int error = 0;
    OpusDecoder* decoder = opus_decoder_create(48000, 1, &error);
    EXPECT_EQ(error, OPUS_OK);
    std::vector<float> samples;
    std::vector<float> frame(5760);
    for (const Chunk& chunk : chunks) {
        for (const auto& packet : chunk.audio.frames) {
            const int n = opus_decode_float(decoder, packet.data(), static_cast<opus_int32>(packet.size()),
                                            frame.data(), static_cast<int>(frame.size()), 0);
            EXPECT_GT(n, 0);
            if (n > 0) samples.insert(samples.end(), frame.begin(), frame.begin() + n);
        }
    }
    opus_decoder_destroy(decoder);
    return samples;
}

void waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout.count()) QTest::qWait(20);
}

bool linked(const GraphSnapshot& graph, std::uint32_t from, std::uint32_t to) {
    for (const auto& [id, link] : graph.links) {
        if (link.outputNode == from && link.inputNode == to) return true;
    }
    return false;
}

const GraphNode* outputOfPid(const GraphSnapshot& graph, pid_t pid) {
    for (const auto& [id, node] : graph.nodes) {
        const GraphClient* client = graph.clientOf(node);
        if (client != nullptr && client->pid == pid && node.mediaClass == "Stream/Output/Audio") return &node;
    }
    return nullptr;
}

TEST(PipeWireRecording, AStoppedRecordingLeavesOpusChunksOfBothChannelsInTheSpool) {
    SKIP_WITHOUT_PIPEWIRE();
    auto graph = PipeWireGraph::shared();
    ASSERT_EQ(graph->error(), 0);
    TempDir dir;
    constexpr double kTone = 5;
    constexpr float kAmplitude = 0.25f;
    // The tone after a lead of silence, long enough for the capture to tap the application first.
    constexpr double kLead = 1.5;
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* out = sf_open((dir.path / "zoom.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(out, nullptr);
        std::vector<float> samples(static_cast<std::size_t>((kLead + kTone) * 48000), 0.0f);
        for (std::size_t i = static_cast<std::size_t>(kLead * 48000); i < samples.size(); ++i) {
            samples[i] =
                kAmplitude * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / 48000));
        }
        sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(out);
    }
    const StoreProvider provider = MeetingStoreClient::makeStoreProvider([&dir] { return dir.path; });
    const MeetingStoreClient meetingStore = MeetingStoreClient::live(provider);
    const MeetingSyncClient meetingSync =
        MeetingSyncClient::live(provider, "http://127.0.0.1:9", client_core::LiveSource::cloud());
    SettingsStore settings((dir.path / "settings.json").c_str());

    const QUuid meeting = QUuid::createUuid();
    const feature::Date startedAt = feature::Date::now();
    runTask(meetingStore.begin(meeting, startedAt, Team::placeholderID()));

    feature::DependencyValues deps = feature::DependencyValues::live();
    deps.set<MeetingStoreClient>(meetingStore);
    deps.set<MeetingSyncClient>(meetingSync);
    deps.set<AudioCaptureClient>(AudioCaptureClient::live());
    deps.set<AudioDevicesClient>(AudioDevicesClient::over(graph));
    deps.set<RecordingPreferencesClient>(RecordingPreferencesClient::live(settings));
    feature::qt::MainExecutor main(QCoreApplication::instance());
    Host::State initial{RecordingFeature::State(meeting, startedAt, Team::placeholderID())};
    initial.recording.hasBegun = true;
    auto store =
        std::make_unique<feature::Store<Host>>(initial, Host{}, feature::StoreOptions{&main, nullptr, deps});

    QElapsedTimer run;
    run.start();
    store->send(RecordingFeature::StartCapture{});
    waitUntil(
        [&] {
            auto snapshot = graph->snapshot();
            return snapshot->nodeNamed("pelmoset-mic") && snapshot->nodeNamed("pelmoset-system");
        },
        5s);

    // The meeting application starts once the capture runs (the store and the core take their time under
    // the sanitizers); the capture taps it while its lead of silence plays.
    QElapsedTimer played;
    played.start();
    Process zoom(fakeApp(dir.path, "zoom"),
                 {"--playback", "--channels", "1", "-P", "{ application.name = Zoom }",
                  (dir.path / "zoom.wav").string()});
    waitUntil(
        [&] {
            auto snapshot = graph->snapshot();
            const GraphNode* ours = snapshot->nodeNamed("pelmoset-system");
            const GraphNode* app = outputOfPid(*snapshot, zoom.pid());
            return ours && app && linked(*snapshot, app->id, ours->id);
        },
        5s);
    const double linkedAfter = static_cast<double>(played.elapsed()) / 1000;
    ASSERT_LT(linkedAfter, kLead) << "the application's output was tapped before its tone began";
    const double toneFrom = static_cast<double>(run.elapsed()) / 1000 + (kLead - linkedAfter);
    // Stopped 6 s into the recording, or once the tone and a little after it are in.
    const qint64 stopAt = std::max<qint64>(6000, static_cast<qint64>((toneFrom + kTone + 0.5) * 1000));
    waitUntil([] { return false; }, std::chrono::milliseconds(std::max<qint64>(0, stopAt - run.elapsed())));
    store->send(RecordingFeature::StopConfirmed{});
    waitUntil([&] { return store->state().stopped; }, 10s);
    ASSERT_TRUE(store->state().stopped) << "the capture stopped and the root was told";
    const double stoppedAt = static_cast<double>(run.elapsed()) / 1000;
    EXPECT_TRUE(store->state().recording.missingChannels.empty());
    store.reset();  // the root drops the state: the feeds end
    // The cancelled feeds finish on the main thread.
    waitUntil([] { return false; }, 300ms);
    // The spool writes behind the capture: on a busy machine (a slow disk, two cores under the sanitizers)
    // its last chunks come a while after the stop.
    const auto micEndsNearTheStop = [&](const std::vector<Chunk>& spooled) {
        double end = 0;
        for (const Chunk& c : spooled)
            if (c.channel == "mic")
                end = std::max(end, static_cast<double>(c.startSample + c.audio.frames.size() * 960) / 48000);
        return end > stoppedAt - 0.5;
    };
    std::vector<Chunk> chunks;
    waitUntil(
        [&] {
            chunks = spooledChunks(dir.path / "pelmoset.sqlite", Identifiers::upper(meeting));
            return micEndsNearTheStop(chunks);
        },
        20s);
    std::map<std::string, std::vector<Chunk>> byChannel;
    for (const Chunk& c : chunks) byChannel[c.channel].push_back(c);
    ASSERT_EQ(byChannel.size(), 2u) << "chunks of mic and system";

    for (const auto& [channel, list] : byChannel) {
        SCOPED_TRACE(channel);
        // The microphone from the start; the application's audio from when it was tapped, before its tone.
        const double firstAt = static_cast<double>(list.front().startSample) / 48000;
        if (channel == "mic")
            EXPECT_LT(firstAt, 1.0) << "the first block starts within a second";
        else
            EXPECT_LT(firstAt, toneFrom) << "the first block starts before the tone";
        // Each chunk starts about where the last one ended: positions follow the capture clock's host times,
        // which jitter by up to a quantum on a busy machine, and are never moved to make the blocks meet.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            EXPECT_EQ(list[i + 1].seq, list[i].seq + 1);
            const auto end =
                static_cast<std::int64_t>(list[i].startSample + list[i].audio.frames.size() * 960);
            const auto next = static_cast<std::int64_t>(list[i + 1].startSample);
            EXPECT_GE(next, static_cast<std::int64_t>(list[i].startSample)) << "chunk " << list[i + 1].seq;
            EXPECT_LT(std::abs(next - end), 4800) << "chunk " << list[i + 1].seq << " starts " << next - end
                                                  << " samples from the end of the one before";
        }
        for (const Chunk& c : list) {
            EXPECT_EQ(c.audio.start_sample, c.startSample);
            EXPECT_LE(c.audio.frames.size(), protocol::max_frames_per_chunk);
        }
    }

    // The microphone covers the run: from its first block to within a chunk of the stop.
    const std::vector<float> mic = decode(byChannel["mic"]);
    const double micStart = static_cast<double>(byChannel["mic"].front().startSample) / 48000;
    const Chunk& lastMic = byChannel["mic"].back();
    const double micEnd =
        static_cast<double>(lastMic.startSample + lastMic.audio.frames.size() * 960) / 48000;
    EXPECT_GT(static_cast<double>(mic.size()) / 48000, (micEnd - micStart) * 0.75)
        << "most of the span is audio";
    EXPECT_GT(micEnd, stoppedAt - 0.5)
        << "mic from " << micStart << " s to " << micEnd << " s, stopped at " << stoppedAt << " s";
    EXPECT_GT(rmsDb(mic), -40) << "the test tone of fake-usb-mic is in it";

    // The System channel holds the tone for its 5 s at its level.
    const std::vector<float> system = decode(byChannel["system"]);
    constexpr std::size_t kWindow = 960;
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t at = 0; at + kWindow <= system.size(); at += kWindow) {
        const std::vector<float> window(system.begin() + at, system.begin() + at + kWindow);
        if (rmsDb(window) > -30) {
            if (!first) first = at;
            last = at + kWindow;
        }
    }
    ASSERT_TRUE(first) << "the tone reached the System channel";
    const double toneSeconds = static_cast<double>(last - *first) / 48000;
    EXPECT_NEAR(toneSeconds, kTone, 0.25) << "the tone heard from " << toneFrom << " s";
    const std::vector<float> tone(system.begin() + *first + 4800, system.begin() + last - 4800);
    const double sourceDb = 20 * std::log10(kAmplitude / std::sqrt(2.0));
    EXPECT_NEAR(rmsDb(tone), sourceDb, 0.5);
}

}  // namespace
