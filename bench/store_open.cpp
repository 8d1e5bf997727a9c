// Opening the store: a new file (every migration) and a file that is already up to date.
#include "logging/logging.hpp"
#include "meetings/schema.hpp"
#include "meetings/store.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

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

// A store of 10,000 meetings with 2 KB notes, 20 transcript lines each: its reopen (which runs
// "PRAGMA quick_check") beside the check alone.
class LargeStore {
  public:
    static constexpr int kMeetings = 10'000;

    LargeStore() {
        auto conn = client_core::sql::Connection::open(file());
        conn->execute_batch("PRAGMA synchronous = OFF");
        conn->run_migrations(client_core::meetings::schema::migrations());
        std::string notes(2048, 'n');
        conn->execute_batch("BEGIN");
        for (int i = 0; i < kMeetings; ++i) {
            const std::string id = client_core::utils::ids::new_id();
            conn->run(
                {"INSERT INTO meetings (id, title, started_at_ms, notes, sync_state, sync_attempts, "
                 "capture_state, team_id) VALUES (?, ?, ?, ?, 'synced', 0, 'stopped', 'team')",
                 {id, "Meeting " + std::to_string(i), 1'700'000'000'000LL + i, notes}});
            for (int line = 0; line < 20; ++line)
                conn->run(
                    {"INSERT INTO transcript_lines (meeting_id, channel, line_seq, start_sample, "
                     "end_sample, text) VALUES (?, 'mic', ?, ?, ?, ?)",
                     {id, line, line * 48'000, line * 48'000 + 40'000, std::string(120, 't')}});
        }
        conn->execute_batch("COMMIT");
    }
    std::string file() const { return (dir_.path / "large.db").string(); }

  private:
    BenchDir dir_;
};

LargeStore& largeStore() {
    static LargeStore store;
    return store;
}

void BM_ReopenLargeStore(benchmark::State& state) {
    const std::string file = largeStore().file();
    for (auto _ : state) {
        auto store = MeetingStore::open(file);
        if (!store.ok()) {
            state.SkipWithError(store.error().display().c_str());
            break;
        }
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(BM_ReopenLargeStore)->Unit(benchmark::kMillisecond);

void BM_QuickCheckLargeStore(benchmark::State& state) {
    auto conn = client_core::sql::Connection::open(largeStore().file());
    for (auto _ : state) benchmark::DoNotOptimize(conn->quick_check());
}
BENCHMARK(BM_QuickCheckLargeStore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep the open's log lines out of the measurements.
    setenv(client_core::logging::kFilterVariable, "off", 1);
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        // In the units of the runs: milliseconds, the reopen of the up-to-date store microseconds.
        const double fresh = m.real("BM_OpenNewStore"), again = m.real("BM_ReopenUpToDateStore") / 1e3;
        const double large = m.real("BM_ReopenLargeStore"), check = m.real("BM_QuickCheckLargeStore");
        std::printf(
            "open a new store %.2f ms, reopen it %.3f ms, ratio %.1f; reopen the large store %.1f ms, its "
            "quick check alone %.1f ms, ratio %.2f (medians)\n",
            fresh, again, again > 0 ? fresh / again : 0.0, large, check, check > 0 ? large / check : 0.0);
    });
}
