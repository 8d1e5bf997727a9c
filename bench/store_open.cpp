// Opening the store: a new file (every migration) and a file that is already up to date.
#include "logging/logging.hpp"
#include "meetings/store.hpp"
#include "utils/ids.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using client_core::meetings::MeetingStore;

struct BenchDir {
    fs::path path = fs::temp_directory_path() / ("pelmoset-bench-" + client_core::utils::ids::new_id());
    BenchDir() { fs::create_directories(path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_OpenNewStore(benchmark::State& state) {
    BenchDir dir;
    std::size_t n = 0;
    for (auto _ : state) {
        auto file = (dir.path / ("store-" + std::to_string(n++) + ".db")).string();
        std::shared_ptr<MeetingStore> store;
        {
            auto opened = MeetingStore::open(file);
            if (!opened.ok()) {
                state.SkipWithError(opened.error().display().c_str());
                break;
            }
            store = std::move(opened).value();
        }
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();  // closing and removing the file are not part of opening
        store.reset();
        fs::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNewStore)->Unit(benchmark::kMillisecond);

void BM_ReopenUpToDateStore(benchmark::State& state) {
    BenchDir dir;
    auto file = (dir.path / "store.db").string();
    if (!MeetingStore::open(file).ok()) {
        state.SkipWithError("could not create the store");
        return;
    }
    for (auto _ : state) {
        auto store = MeetingStore::open(file);
        if (!store.ok()) {
            state.SkipWithError(store.error().display().c_str());
            break;
        }
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_ReopenUpToDateStore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep the open's log lines out of the measurements.
    setenv(client_core::logging::kFilterVariable, "off", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
