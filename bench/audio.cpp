// The audio path's costs on a file store:
// - `MeetingSync::push_audio` paced as the capture pushes (a 10 ms block of each channel every 10 ms) while
//   the uploader sends the chunks to a local audio socket, alone and while the store merges a pulled list of
//   10,000 meetings, next to `Intake::push` and the hand-off's push alone at the same pace;
// - the uploader's drain of the acknowledgements of 10,000 spooled chunks, next to the same 10,000 deletes
//   in one transaction through the plain sqlite3 API;
// - the Opus encoder's cost per second of audio next to libopus driven directly, and libopus on recorded
//   speech at each complexity.
// The p50 and p99 figures and the drain times are printed together at the end, as medians over repetitions.
#include "audio/encoder.hpp"
#include "audio/handoff.hpp"
#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "audio/socket.hpp"
#include "audio/uploader.hpp"
#include "meeting_merger.hpp"
#include "meetings/store.hpp"
#include "repeated.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/core_api_fake.hpp"
#include "support/live_recorders.hpp"
#include "support/recording_listener.hpp"
#include "support/temp_dir.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/shared.hpp"
#include "sync/worker/worker.hpp"

#include <benchmark/benchmark.h>
#include <opus/opus.h>
#include <sndfile.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace client_core;
using protocol::Channel;
using Clock = std::chrono::steady_clock;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* kPerson = "person-me";
constexpr std::size_t kBlock = 480;                  // 10 ms at 48 kHz
constexpr std::uint64_t kPacedSamples = 20 * 48000;  // 20 s of each channel
constexpr std::uint64_t kDrainedChunks = 10'000;

bench::Repeated& repeated() {
    static bench::Repeated r;
    return r;
}

std::vector<float> speech_like(std::size_t n, std::uint64_t offset) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(offset + i) / 48000.0;
        double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3.0 * t);
        out[i] = static_cast<float>(envelope *
                                    (0.2 * std::sin(2 * M_PI * 180 * t) + 0.1 * std::sin(2 * M_PI * 720 * t) +
                                     0.05 * std::sin(2 * M_PI * 2300 * t)));
    }
    return out;
}

// A file store with one meeting that is open on the server; signed in first when asked (a sign-in after
// the meeting began would wipe it).
std::shared_ptr<meetings::MeetingStore> open_store(const test::TempDir& dir, bool signed_in = false) {
    auto opened = meetings::MeetingStore::open((dir.path() / "bench.sqlite").string());
    if (!opened.ok()) return nullptr;
    std::shared_ptr<meetings::MeetingStore> db = *opened;
    if (signed_in && !db->adopt({kPerson, "Me", "me@example.com", 0x336699, "team"}).ok()) return nullptr;
    if (!db->begin(kMeeting, "bench", utils::Timestamp::from_unix_millis(1'700'000'000'000), "team",
                   std::nullopt) ||
        !db->mark_remote_open(kMeeting))
        return nullptr;
    return db;
}

// Calls push(channel, start_sample, samples) for a block of each channel every 10 ms and reports the
// latency of each call.
template <typename Push>
void paced(benchmark::State& state, const std::string& name, Push push) {
    const std::vector<float> audio = speech_like(kPacedSamples, 0);
    std::vector<double> us;
    us.reserve(2 * kPacedSamples / kBlock);
    bool all_taken = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::uint64_t at = 0, block = 0; at + kBlock <= kPacedSamples; at += kBlock, ++block) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * block));
            const std::span<const float> samples(audio.data() + at, kBlock);
            for (Channel channel : {Channel::Mic, Channel::System}) {
                const auto t0 = Clock::now();
                all_taken = push(channel, at, samples) && all_taken;
                us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
        }
    }
    if (!all_taken) state.SkipWithError("a block was not taken");
    const bench::Percentiles p = bench::percentiles(us);
    state.counters["p50_us"] = p.p50;
    state.counters["p99_us"] = p.p99;
    state.counters["max_us"] = p.max;
    repeated().add(name + " p50", p.p50);
    repeated().add(name + " p99", p.p99);
}

void push_audio_paced(benchmark::State& state, bool merging) {
    test::TempDir dir;
    auto db = open_store(dir, merging);
    if (!db) {
        state.SkipWithError("could not open the store");
        return;
    }
    std::unique_ptr<bench::MeetingMerger> merger;
    if (merging) merger = std::make_unique<bench::MeetingMerger>(*db, kPerson);
    test::AudioSocketFake server;
    // The live transcription is refused a token and stays off, as with the provider down.
    testing::CoreApiFake core;
    core.on("POST", std::string("/meetings/") + kMeeting + "/live-transcription/token",
            testing::Reply::json(503, "{}"));
    sync::worker::SyncOptions options;
    options.api = std::make_shared<sync::http::HttpCoreApi>(core.base_url());
    options.spawn_worker = false;
    auto sync = std::make_unique<sync::worker::MeetingSync>(
        db, server.base_url(), std::make_shared<testing::RecordingListener>(),
        std::make_shared<test::RecordingTranscripts>(), std::make_shared<test::RecordingStatus>(),
        live::LiveSource::cloud(), "Untitled", options);
    sync->set_session(meetings::Session{"session-1", "device-1"});
    const audio::Handoff& handoff = *sync->shared()->handoff;
    std::size_t most_waiting = 0;  // samples of both channels not yet handed to the intake
    paced(state, merging ? "push_audio, merging" : "push_audio",
          [&](Channel channel, std::uint64_t at, std::span<const float> samples) {
              const auto wire =
                  channel == Channel::Mic ? meetings::AudioChannel::Mic : meetings::AudioChannel::System;
              const bool taken = sync->push_audio(kMeeting, wire, at, samples);
              most_waiting = std::max(most_waiting, handoff.waiting_samples());
              return taken;
          });
    sync.reset();
    // What a kill would lose of each channel in the hand-off, beside the intake's own tail.
    state.counters["handoff_tail_ms"] = static_cast<double>(most_waiting) / 2 / 48;
    int sent = 0;
    for (const auto& e : server.events()) sent += std::holds_alternative<test::AudioSocketFake::Chunk>(e);
    state.counters["chunks_uploaded"] = sent;
    if (merger) state.counters["merges"] = merger->rounds();
}
void PushAudioPaced(benchmark::State& state) {
    push_audio_paced(state, false);
}
void PushAudioPacedWhileMerging(benchmark::State& state) {
    push_audio_paced(state, true);
}
BENCHMARK(PushAudioPaced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PushAudioPacedWhileMerging)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void IntakePushPaced(benchmark::State& state) {
    test::TempDir dir;
    auto db = open_store(dir);
    if (!db) {
        state.SkipWithError("could not open the store");
        return;
    }
    audio::Intake intake(audio::spool_store(db));
    paced(state, "Intake::push", [&](Channel channel, std::uint64_t at, std::span<const float> samples) {
        return intake.push(kMeeting, channel, at, samples);
    });
}
BENCHMARK(IntakePushPaced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hand-off alone at the same pace, its deliveries feeding an intake: what push_audio adds is the rest.
void HandoffPushPaced(benchmark::State& state) {
    test::TempDir dir;
    auto db = open_store(dir);
    if (!db) {
        state.SkipWithError("could not open the store");
        return;
    }
    audio::Intake intake(audio::spool_store(db));
    audio::Handoff handoff([&](const audio::HandedBlock& b) {
        (void)intake.push(std::string(b.meeting_id), b.channel, b.start_sample, b.samples);
    });
    paced(state, "Handoff::push", [&](Channel channel, std::uint64_t at, std::span<const float> samples) {
        return handoff.push(kMeeting, channel, at, samples);
    });
    handoff.stop();
}
BENCHMARK(HandoffPushPaced)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the acknowledgement drain

int count_commit(void* count) {
    ++*static_cast<int*>(count);
    return 0;
}

// 10,000 chunks, half of each channel, written in one transaction beside the store.
bool spool_chunks(const std::string& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok =
        ok && sqlite3_prepare_v2(db,
                                 "INSERT INTO audio_chunks (meeting_id, channel, seq, start_sample, payload) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 -1, &insert, nullptr) == SQLITE_OK;
    for (std::uint64_t i = 0; ok && i < kDrainedChunks; ++i) {
        protocol::AudioChunk c;
        c.channel = i % 2 ? Channel::System : Channel::Mic;
        c.seq = i / 2;
        c.start_sample = c.seq * 9600;
        for (int f = 0; f < 10; ++f) c.frames.push_back(protocol::Bytes(80, static_cast<std::uint8_t>(f)));
        const auto payload = protocol::encode_client(c);
        sqlite3_bind_text(insert, 1, kMeeting, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, c.channel == Channel::Mic ? "mic" : "system", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(c.seq));
        sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(c.start_sample));
        sqlite3_bind_blob(insert, 5, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The uploader sends the 10,000 chunks while the server holds its acknowledgements; then the server
// acknowledges each chunk, all at once, and the time runs until the store holds none of them.
void AckDrain_Uploader(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir dir;
        auto db = open_store(dir);
        if (!db || !spool_chunks((dir.path() / "bench.sqlite").string())) {
            state.SkipWithError("could not spool the chunks");
            return;
        }
        test::AudioSocketFake::Options fake_options;
        fake_options.ack_audio = false;
        test::AudioSocketFake server(fake_options);
        auto slot = std::make_shared<sync::api::SessionSlot>();
        slot->set(meetings::Session{"session-1", "device-1"});
        auto uploader = std::make_shared<audio::uploader::Uploader>(
            std::make_shared<audio::socket::WebSocketConnector>(server.base_url()), audio::spool_store(db),
            std::make_shared<audio::Intake>(audio::spool_store(db)), slot,
            [](const std::string&) { return false; }, [](const meetings::Session&, sync::api::EndReason) {});
        uploader->spawn(nullptr);
        const bool sent = server.wait_for([](const auto& events) { return events.size() >= kDrainedChunks; },
                                          std::chrono::seconds(120));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the refill's own writes are done
        int commits = 0;
        (void)db->with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
            sqlite3_commit_hook(c.handle(), &count_commit, &commits);
            return {};
        });
        for (std::uint64_t seq = 0; seq < kDrainedChunks / 2; ++seq) {
            server.send_ack(Channel::Mic, seq);
            server.send_ack(Channel::System, seq);
        }
        state.ResumeTiming();

        const auto t0 = Clock::now();
        const std::uint64_t last = kDrainedChunks / 2 - 1;
        bool drained = false;
        while (sent && Clock::now() - t0 < std::chrono::seconds(300)) {
            auto left = db->chunks_from(kMeeting, last, last);
            if (left.ok() && left->empty()) {
                drained = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

        state.PauseTiming();
        (void)db->with_connection([&](sql::Connection& c) -> meetings::StoreResult<void> {
            sqlite3_commit_hook(c.handle(), nullptr, nullptr);
            return {};
        });
        uploader->stop();
        uploader->wait_stopped(std::chrono::seconds(10));
        if (!drained) {
            state.SkipWithError("the acknowledgements were not drained");
            return;
        }
        state.counters["drain_ms"] = ms;
        state.counters["transactions"] = commits;
        repeated().add("drain, uploader", ms);
        state.ResumeTiming();
    }
}
BENCHMARK(AckDrain_Uploader)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 10,000 deletes, one per acknowledgement, in one transaction on a plain connection.
void AckDrain_Sqlite3(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::TempDir dir;
        const std::string file = (dir.path() / "bench.sqlite").string();
        auto db = open_store(dir);
        if (!db || !spool_chunks(file)) {
            state.SkipWithError("could not spool the chunks");
            return;
        }
        db.reset();
        sqlite3* raw = nullptr;
        sqlite3_stmt* remove = nullptr;
        bool ok =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(raw,
                               "DELETE FROM audio_chunks WHERE meeting_id IN (?, ?, ?) AND channel = ? AND "
                               "seq <= ?",
                               -1, &remove, nullptr) == SQLITE_OK;
        std::string lower = kMeeting;
        std::string upper = kMeeting;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        state.ResumeTiming();

        const auto t0 = Clock::now();
        ok = ok && sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (std::uint64_t i = 0; ok && i < kDrainedChunks; ++i) {
            sqlite3_bind_text(remove, 1, kMeeting, -1, SQLITE_STATIC);
            sqlite3_bind_text(remove, 2, lower.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(remove, 3, upper.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(remove, 4, i % 2 ? "system" : "mic", -1, SQLITE_STATIC);
            sqlite3_bind_int64(remove, 5, static_cast<sqlite3_int64>(i / 2));
            ok = sqlite3_step(remove) == SQLITE_DONE;
            sqlite3_reset(remove);
        }
        ok = ok && sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

        state.PauseTiming();
        sqlite3_finalize(remove);
        sqlite3_close(raw);
        if (!ok) {
            state.SkipWithError("the deletes failed");
            return;
        }
        state.counters["drain_ms"] = ms;
        repeated().add("drain, sqlite3", ms);
        state.ResumeTiming();
    }
}
BENCHMARK(AckDrain_Sqlite3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the encoder

// One second of audio per iteration, pushed in 10 ms blocks.
void ChannelEncoderSecond(benchmark::State& state) {
    auto made = audio::encoder::ChannelEncoder::create(Channel::Mic, 0);
    auto encoder = std::move(made).value();
    std::vector<float> audio = speech_like(48000, 0);
    std::uint64_t at = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 48000; i += kBlock) {
            auto chunks = encoder.push(at, std::span<const float>(audio).subspan(i, kBlock));
            benchmark::DoNotOptimize(chunks);
            at += kBlock;
        }
    }
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ChannelEncoderSecond)->Unit(benchmark::kMillisecond);

// The same second through libopus alone: 50 frames of 960 samples.
void LibopusSecond(benchmark::State& state) {
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(32000));
    std::vector<float> audio = speech_like(48000, 0);
    unsigned char packet[1275];
    for (auto _ : state) {
        for (std::size_t i = 0; i < 48000; i += 960) {
            opus_int32 n = opus_encode_float(encoder, audio.data() + i, 960, packet, sizeof packet);
            benchmark::DoNotOptimize(n);
        }
    }
    opus_encoder_destroy(encoder);
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(LibopusSecond)->Unit(benchmark::kMillisecond);

// The shipped case's recorded microphone, mono 48 kHz, whole frames only; empty when it cannot be read.
std::vector<float> recorded_speech() {
    const std::string path = std::string(PELMOSET_BENCH_SOURCE_DIR) + "/tools/replay-case/standup/mic.wav";
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    if (info.samplerate != 48000 || info.channels != 1 || frames < 960) return {};
    samples.resize(static_cast<std::size_t>(frames) / 960 * 960);
    return samples;
}

// The recorded speech at each complexity libopus offers (the encoder keeps the library's default, given as
// the counter "default_complexity"): what the setting would weigh. Synthetic tones are no measure here:
// from complexity 7 on, libopus's analysis takes them for music and encodes them far more cheaply.
void LibopusSpeechAtComplexity(benchmark::State& state) {
    static const std::vector<float> audio = recorded_speech();
    if (audio.empty()) {
        state.SkipWithError("the shipped case's microphone is not readable");
        return;
    }
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_int32 given = 0;
    opus_encoder_ctl(encoder, OPUS_GET_COMPLEXITY(&given));
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(32000));
    opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(static_cast<opus_int32>(state.range(0))));
    unsigned char packet[1275];
    for (auto _ : state) {
        for (std::size_t i = 0; i < audio.size(); i += 960) {
            opus_int32 n = opus_encode_float(encoder, audio.data() + i, 960, packet, sizeof packet);
            benchmark::DoNotOptimize(n);
        }
    }
    opus_encoder_destroy(encoder);
    state.counters["default_complexity"] = static_cast<double>(given);
    state.counters["audio_s_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(audio.size()) / 48000,
        benchmark::Counter::kIsRate);
}
BENCHMARK(LibopusSpeechAtComplexity)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

void print_summary() {
    const bench::Repeated& r = repeated();
    for (const std::string name : {"push_audio", "push_audio, merging"}) {
        auto p50 = r.median(name + " p50");
        auto p99 = r.median(name + " p99");
        if (!p50 || !p99) continue;
        std::printf("paced at 10 ms blocks: %s p50 %.1f us, p99 %.1f us (medians of %zu runs)\n",
                    name.c_str(), *p50, *p99, r.count(name + " p99"));
        for (const std::string peer : {"Intake::push", "Handoff::push"}) {
            auto q50 = r.median(peer + " p50");
            auto q99 = r.median(peer + " p99");
            if (!q50 || !q99 || *q50 <= 0 || *q99 <= 0) continue;
            std::printf("  beside %s alone p50 %.1f us, p99 %.1f us: ratio p50 %.2f, p99 %.2f\n",
                        peer.c_str(), *q50, *q99, *p50 / *q50, *p99 / *q99);
        }
    }
    auto drained = r.median("drain, uploader");
    auto plain = r.median("drain, sqlite3");
    if (drained && plain && *plain > 0)
        std::printf(
            "acknowledgement drain of %llu chunks: uploader %.1f ms, sqlite3 deletes in one transaction %.1f "
            "ms "
            "= %.2f (medians of %zu runs)\n",
            static_cast<unsigned long long>(kDrainedChunks), *drained, *plain, *drained / *plain,
            r.count("drain, uploader"));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
    return 0;
}
