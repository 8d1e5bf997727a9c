// pushAudio of 480-sample blocks through the sync client next to the binding's pushAudio called directly,
// each into a meeting begun in one store, with the replay live source (no network). The pushes are paced as
// a capture's are not but at a rate the core's delivery keeps up with: every second of audio pushed, the
// clock stops while the delivery takes it, so that a push is taken, not refused by a full hand-off; the
// share refused is counted and printed.
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "support/core_api_fake.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path root;
    client_core::testing::CoreApiFake core;
    StoreProvider provider;
    std::shared_ptr<client_core::MeetingSync> direct;
    std::unique_ptr<MeetingSyncClient> client;
    QUuid directMeeting = QUuid::createUuid();
    QUuid clientMeeting = QUuid::createUuid();

    Setup() {
        char pattern[] = "/tmp/pelmoset-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        std::ofstream(root / "reference.jsonl") << "";
        core.otherwise([](const auto&) { return client_core::testing::Reply::json(200, "{}"); });
        provider = MeetingStoreClient::makeStoreProvider([dir = root] { return dir; });
        const auto store = provider();
        const auto source = client_core::LiveSource::replay((root / "reference.jsonl").string());
        for (const QUuid& id : {directMeeting, clientMeeting}) {
            store->begin(Identifiers::upper(id), "", {1'700'000'000, 0}, "team", std::nullopt);
        }
        direct = std::make_shared<client_core::MeetingSync>(
            *store, core.base_url(), std::make_shared<StatusForwarder>(),
            std::make_shared<TranscriptForwarder>(), std::make_shared<LiveStatusForwarder>(), source,
            "New note");
        direct->startMeeting(Identifiers::upper(directMeeting), {1'700'000'000, 0}, "team");
        client =
            std::make_unique<MeetingSyncClient>(MeetingSyncClient::live(provider, core.base_url(), source));
        client->syncNow();
    }
};

Setup& setup() {
    static Setup* shared = new Setup();  // the core's threads outlive the benchmarks
    return *shared;
}

constexpr std::uint64_t kBlock = 480;
constexpr std::uint64_t kPaceSamples = 48'000;  // a second of audio between the delivery's turns

// Runs push(at) once per iteration, paced; counts the pushes refused.
template <class Push>
void paced(benchmark::State& state, std::uint64_t& at, Push push) {
    std::int64_t refused = 0;
    for (auto _ : state) {
        if (!push(at)) ++refused;
        at += kBlock;
        if (at % kPaceSamples == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state.ResumeTiming();
        }
    }
    state.counters["refused"] = state.iterations() ? double(refused) / double(state.iterations()) : 0;
}

void BM_PushAudioDirect(benchmark::State& state) {
    Setup& s = setup();
    const std::vector<float> block(kBlock, 0.0f);
    const std::string id = Identifiers::upper(s.directMeeting);
    static std::uint64_t at = 0;
    paced(state, at, [&](std::uint64_t start) {
        return s.direct->pushAudio(id, client_core::AudioChannel::Mic, start, block);
    });
}
BENCHMARK(BM_PushAudioDirect);

void BM_PushAudioThroughClient(benchmark::State& state) {
    Setup& s = setup();
    const std::vector<float> block(kBlock, 0.0f);
    static std::uint64_t at = 0;
    paced(state, at, [&](std::uint64_t start) {
        return s.client->pushAudio(s.clientMeeting, client_core::AudioChannel::Mic, start, block);
    });
}
BENCHMARK(BM_PushAudioThroughClient);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double ours = m.cpu("BM_PushAudioThroughClient"), peer = m.cpu("BM_PushAudioDirect");
        std::printf(
            "push_audio through the client %.2f us, the binding called directly %.2f us, ratio %.2f "
            "(medians); refused %.1f %% and %.1f %%\n",
            ours / 1e3, peer / 1e3, peer > 0 ? ours / peer : 0.0,
            100 * m.counter("BM_PushAudioThroughClient", "refused"),
            100 * m.counter("BM_PushAudioDirect", "refused"));
    });
}
