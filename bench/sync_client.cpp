// pushAudio of 480-sample blocks through the sync client next to the binding's pushAudio called directly,
// each into a meeting begun in one store, with the replay live source (no network).
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "support/core_api_fake.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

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

void BM_PushAudioDirect(benchmark::State& state) {
    Setup& s = setup();
    const std::vector<float> block(480, 0.0f);
    const std::string id = Identifiers::upper(s.directMeeting);
    std::uint64_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.direct->pushAudio(id, client_core::AudioChannel::Mic, at, block));
        at += 480;
    }
}
BENCHMARK(BM_PushAudioDirect);

void BM_PushAudioThroughClient(benchmark::State& state) {
    Setup& s = setup();
    const std::vector<float> block(480, 0.0f);
    std::uint64_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            s.client->pushAudio(s.clientMeeting, client_core::AudioChannel::Mic, at, block));
        at += 480;
    }
}
BENCHMARK(BM_PushAudioThroughClient);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double ours = m.cpu("BM_PushAudioThroughClient"), peer = m.cpu("BM_PushAudioDirect");
        std::printf(
            "push_audio through the client %.2f us, the binding called directly %.2f us, ratio %.2f "
            "(medians)\n",
            ours / 1e3, peer / 1e3, peer > 0 ? ours / peer : 0.0);
    });
}
