// The audio path's costs: how long a pushed 10 ms block takes until its chunks are spooled in a file
// store while the uploader sends them to a local audio socket, and the Opus encoder's cost per second of
// audio next to libopus driven directly.
#include "audio/encoder.hpp"
#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "audio/socket.hpp"
#include "audio/uploader.hpp"
#include "meetings/store.hpp"
#include "support/audio_socket_fake.hpp"
#include "support/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <opus/opus.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace client_core;
using protocol::Channel;

constexpr const char* kMeeting = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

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

void PushToSpooled(benchmark::State& state) {
    test::TempDir dir;
    auto opened = meetings::MeetingStore::open((dir.path() / "bench.sqlite").string());
    if (!opened.ok()) {
        state.SkipWithError("could not open the store");
        return;
    }
    std::shared_ptr<meetings::MeetingStore> db = *opened;
    (void)db->begin(kMeeting, "bench", utils::Timestamp::from_unix_millis(1'700'000'000'000), "team",
                    std::nullopt);
    (void)db->mark_remote_open(kMeeting);
    auto spool = audio::spool_store(db);
    auto slot = std::make_shared<sync::api::SessionSlot>();
    slot->set(meetings::Session{"session-1", "device-1"});
    test::AudioSocketFake server;
    auto intake = std::make_shared<audio::Intake>();
    auto uploader = std::make_shared<audio::uploader::Uploader>(
        std::make_shared<audio::socket::WebSocketConnector>(server.base_url()), spool, intake, slot,
        [](const std::string&) { return false; }, [](const meetings::Session&, sync::api::EndReason) {});
    uploader->spawn(nullptr);

    const std::size_t block = 480;
    const std::uint64_t total = 60 * 48000;
    std::vector<float> audio = speech_like(total, 0);
    std::vector<double> latencies;
    latencies.reserve(2 * total / block);
    std::uint64_t base = 0;
    for (auto _ : state) {
        for (std::uint64_t at = 0; at < total; at += block) {
            std::span<const float> samples(audio.data() + at, block);
            for (Channel channel : {Channel::Mic, Channel::System}) {
                auto started = std::chrono::steady_clock::now();
                bool taken = intake->push(*spool, kMeeting, channel, base + at, samples);
                auto took = std::chrono::steady_clock::now() - started;
                benchmark::DoNotOptimize(taken);
                latencies.push_back(std::chrono::duration<double, std::micro>(took).count());
            }
            uploader->wake();
        }
        base += total;
    }
    uploader->stop();
    uploader->wait_stopped(std::chrono::seconds(10));
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = latencies.back();
    state.counters["blocks"] = static_cast<double>(latencies.size());
    int sent = 0;
    for (const auto& e : server.events())
        sent += std::holds_alternative<test::AudioSocketFake::Chunk>(e) ? 1 : 0;
    state.counters["chunks_uploaded"] = sent;
}
BENCHMARK(PushToSpooled)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One second of audio per iteration, pushed in 10 ms blocks.
void ChannelEncoderSecond(benchmark::State& state) {
    auto made = audio::encoder::ChannelEncoder::create(Channel::Mic, 0);
    auto encoder = std::move(made).value();
    std::vector<float> audio = speech_like(48000, 0);
    std::uint64_t at = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 48000; i += 480) {
            auto chunks = encoder.push(at, std::span<const float>(audio).subspan(i, 480));
            benchmark::DoNotOptimize(chunks);
            at += 480;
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

}  // namespace

BENCHMARK_MAIN();
