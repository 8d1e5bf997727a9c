// MeetingStore.listed (and .list) of 1,000, 10,000 and 50,000 meetings with 2 KB notes: through the core
// interface (the application's wrapper, the exported entry point, the encoding and the lift) next to the
// same list read directly from the core's own store object, and both in one loop with their ratio; the same
// for a batch of the first sync read by id (listedByIds, listByIds).
// Each list is checked to hold every meeting with its whole note, so a read that brings back less fails
// the run.
#include "MeetingStore.hpp"
#include "logging/logging.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace meetings = client_core::meetings;
using client_core::utils::Duration;
using client_core::utils::Timestamp;

constexpr int kSizes[] = {1'000, 10'000, 50'000};
constexpr std::size_t kNotesBytes = 2048;

// The meetings in one store file, filled directly and copied once closed: the copy is opened through the
// interface, the original directly (a store file opens once per process).
class Fixture {
  public:
    static Fixture& get(int meetings) {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        auto& made = fixtures[meetings];
        if (!made) made.reset(new Fixture(meetings));
        return *made;
    }
    int meetings() const { return meetings_; }
    const std::string& error() const { return error_; }
    meetings::MeetingStore& direct() { return *direct_; }
    client_core::MeetingStore& interface() { return *interface_; }
    // Raw connections to two more copies: the store as this code writes it (with the index of starts its
    // migrations add), and the same file with that index dropped, as a store was before it.
    client_core::sql::Connection& indexed() { return *indexed_; }
    client_core::sql::Connection& unindexed() { return *unindexed_; }

    ~Fixture() {
        interface_.reset();
        direct_.reset();
        indexed_.reset();
        unindexed_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    explicit Fixture(int meetings) : meetings_(meetings) {
        fs::create_directories(dir_);
        const std::string path = (dir_ / "store.sqlite").string();
        auto opened = meetings::MeetingStore::open(path);
        if (!opened) {
            error_ = opened.error().display();
            return;
        }
        direct_ = std::move(opened).value();
        fill();
        if (!error_.empty()) return;
        direct_.reset();
        const std::string copy = (dir_ / "interface.sqlite").string();
        std::error_code failed;
        fs::copy_file(path, copy, failed);
        if (failed) {
            error_ = "copying the store: " + failed.message();
            return;
        }
        const std::string indexedCopy = (dir_ / "indexed.sqlite").string(),
                          unindexedCopy = (dir_ / "unindexed.sqlite").string();
        fs::copy_file(path, indexedCopy, failed);
        if (!failed) fs::copy_file(path, unindexedCopy, failed);
        if (failed) {
            error_ = "copying the store: " + failed.message();
            return;
        }
        try {
            indexed_ = client_core::sql::Connection::open(indexedCopy);
            unindexed_ = client_core::sql::Connection::open(unindexedCopy);
            unindexed_->execute_batch("DROP INDEX IF EXISTS meetings_newest");
        } catch (const std::exception& e) {
            error_ = std::string("opening the copies: ") + e.what();
            return;
        }
        auto reopened = meetings::MeetingStore::open(path);
        if (!reopened) {
            error_ = reopened.error().display();
            return;
        }
        direct_ = std::move(reopened).value();
        interface_ = std::make_unique<client_core::MeetingStore>(copy);
    }
    void fill() {
        {
            auto held = direct_->connection();
            if (!held) {
                error_ = held.error().display();
                return;
            }
            (**held).execute_batch("PRAGMA synchronous = OFF");  // the filling is not measured
        }
        std::string notes = "# Weekly\n\n";
        while (notes.size() < kNotesBytes)
            notes += "- a point someone made, with **emphasis** and a [link](x)\n";
        notes.resize(kNotesBytes);
        const std::string team = client_core::utils::ids::new_id();
        for (int i = 0; i < meetings_; ++i) {
            meetings::MeetingRecord m;
            m.id = client_core::utils::ids::new_id();
            m.title = "Meeting " + std::to_string(i);
            m.started_at = Timestamp{1'700'000'000 + i * 3600LL, 0};
            m.ended_at = Timestamp{m.started_at.seconds + 1800, 0};
            m.duration = Duration{1800, 0};
            m.notes = notes;
            m.notes[kNotesBytes - 1] = static_cast<char>('a' + i % 26);
            m.team_id = team;
            m.utc_offset_minutes = 60;
            auto begun = direct_->begin(m.id, m.title, m.started_at, m.team_id, m.utc_offset_minutes);
            if (!begun) {
                error_ = begun.error().display();
                return;
            }
            auto saved = direct_->save(m);
            if (!saved) {
                error_ = saved.error().display();
                return;
            }
        }
    }

    int meetings_;
    fs::path dir_ =
        fs::temp_directory_path() / ("pelmoset-bench-interface-" + client_core::utils::ids::new_id());
    std::shared_ptr<meetings::MeetingStore> direct_;
    std::unique_ptr<client_core::MeetingStore> interface_;
    std::unique_ptr<client_core::sql::Connection> indexed_, unindexed_;
    std::string error_;
};

bool ready(benchmark::State& state) {
    const Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    if (fixture.error().empty()) return true;
    state.SkipWithError(fixture.error().c_str());
    return false;
}

// Every meeting, each with its whole note.
template <class Records>
bool whole(const Records& records, int meetings) {
    if (records.size() != static_cast<std::size_t>(meetings)) return false;
    return std::all_of(records.begin(), records.end(),
                       [](const auto& r) { return r.notes.size() == kNotesBytes && !r.id.empty(); });
}

// What a list holds, in its order: each note's last byte (different from one meeting to the next) and the
// first of its id, weighted by the place; two lists of the same meetings in the same order agree.
template <class Records>
std::uint64_t fingerprint(const Records& records) {
    std::uint64_t sum = 0, place = 0;
    for (const auto& r : records)
        sum += ++place *
               (static_cast<unsigned char>(r.notes.back()) * 256u + static_cast<unsigned char>(r.id[0]));
    return sum;
}

void BM_ListDirect(benchmark::State& state) {
    if (!ready(state)) return;
    Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto listed = fixture.direct().list();
        if (!listed || !whole(*listed, fixture.meetings())) {
            state.SkipWithError("the direct list failed");
            break;
        }
        benchmark::DoNotOptimize(listed->data());
    }
    state.SetItemsProcessed(state.iterations() * fixture.meetings());
}
BENCHMARK(BM_ListDirect)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Unit(benchmark::kMillisecond);

void BM_ListThroughInterface(benchmark::State& state) {
    if (!ready(state)) return;
    Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto listed = fixture.interface().listed();
        if (!whole(listed, fixture.meetings())) {
            state.SkipWithError("the list through the interface failed");
            break;
        }
        benchmark::DoNotOptimize(listed.begin());
    }
    state.SetItemsProcessed(state.iterations() * fixture.meetings());
}
BENCHMARK(BM_ListThroughInterface)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond);

// Both lists in every iteration, in turn (which goes first alternating), the time reported being the
// interface's; the counters give each side's mean and their ratio (interface / direct). Each side's time
// is its call and the dropping of what it returned, and each list is dropped before the other is read, so
// neither reads with the other's memory held. Each list must hold every meeting with its whole note, in the
// same order as the other's, checked outside the timed stretches.
template <class Direct, class Interface>
void pairRatio(benchmark::State& state, Fixture& fixture, int expected, Direct readDirectly,
               Interface throughInterface) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double direct_s = 0, interface_s = 0;
    bool direct_first = true;
    for (auto _ : state) {
        std::uint64_t prints[2] = {0, 0};
        double taken[2] = {0, 0};
        bool failed = false;
        const auto direct = [&] {
            const auto t0 = Clock::now();
            std::optional listed{readDirectly(fixture.direct())};
            const auto t1 = Clock::now();
            if (!*listed || !whole(**listed, expected))
                failed = true;
            else
                prints[0] = fingerprint(**listed);
            const auto t2 = Clock::now();
            listed.reset();
            taken[0] = seconds(t1 - t0) + seconds(Clock::now() - t2);
        };
        const auto interface = [&] {
            const auto t0 = Clock::now();
            std::optional listed{throughInterface(fixture.interface())};
            const auto t1 = Clock::now();
            if (!whole(*listed, expected))
                failed = true;
            else
                prints[1] = fingerprint(*listed);
            const auto t2 = Clock::now();
            listed.reset();
            taken[1] = seconds(t1 - t0) + seconds(Clock::now() - t2);
        };
        if (direct_first) {
            direct();
            interface();
        } else {
            interface();
            direct();
        }
        direct_first = !direct_first;
        if (failed || prints[0] != prints[1]) {
            state.SkipWithError(failed ? "a list failed" : "the two lists differ");
            break;
        }
        direct_s += taken[0];
        interface_s += taken[1];
        state.SetIterationTime(taken[1]);
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || direct_s == 0) return;
    state.counters["direct_ms"] = direct_s / n * 1e3;
    state.counters["interface_ms"] = interface_s / n * 1e3;
    state.counters["ratio"] = interface_s / direct_s;
}

template <class Interface>
void listRatio(benchmark::State& state, Interface throughInterface) {
    if (!ready(state)) return;
    Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    pairRatio(state, fixture, fixture.meetings(), [](meetings::MeetingStore& store) { return store.list(); },
              throughInterface);
}

// The application's list: views into the buffer the core filled.
void BM_ListRatio(benchmark::State& state) {
    listRatio(state, [](client_core::MeetingStore& store) { return store.listed(); });
}
BENCHMARK(BM_ListRatio)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The list as records that own their texts (each note copied out of the buffer).
void BM_ListRecordsRatio(benchmark::State& state) {
    listRatio(state, [](client_core::MeetingStore& store) { return store.list(); });
}
BENCHMARK(BM_ListRecordsRatio)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A batch of the first sync (1,000 meetings asked by id, every tenth of the list, as the launch asks for
// those a batch stored), read both ways as `listRatio` reads the list.
constexpr int kBatch = 1'000;
template <class Interface>
void batchRatio(benchmark::State& state, Interface throughInterface) {
    if (!ready(state)) return;
    Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    std::vector<std::string> ids;
    {
        auto all = fixture.direct().list();
        if (!all) return state.SkipWithError("the list failed");
        const std::size_t step = std::max<std::size_t>(1, all->size() / kBatch);
        for (std::size_t i = 0; i < all->size() && ids.size() < kBatch; i += step) ids.push_back((*all)[i].id);
    }
    pairRatio(
        state, fixture, static_cast<int>(ids.size()),
        [&](meetings::MeetingStore& store) { return store.list_by_ids(ids); },
        [&](client_core::MeetingStore& store) { return throughInterface(store, ids); });
}

// The batch as views into the buffer the core filled.
void BM_BatchRatio(benchmark::State& state) {
    batchRatio(state, [](client_core::MeetingStore& store, const std::vector<std::string>& ids) {
        return store.listedByIds(ids);
    });
}
BENCHMARK(BM_BatchRatio)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The batch as records that own their texts.
void BM_BatchRecordsRatio(benchmark::State& state) {
    batchRatio(state, [](client_core::MeetingStore& store, const std::vector<std::string>& ids) {
        return store.listByIds(ids);
    });
}
BENCHMARK(BM_BatchRecordsRatio)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The newest-first read of a list's first screenful (the query of `list_newest`, 64 rows, every column
// read), on the store with its index of starts and on the same file without it, in turn in one loop; the
// time reported is the indexed one's, the counters give both and their ratio.
void BM_NewestRows(benchmark::State& state) {
    if (!ready(state)) return;
    Fixture& fixture = Fixture::get(static_cast<int>(state.range(0)));
    const client_core::sql::Query query = client_core::meetings::statements::list_newest_meetings(64);
    const auto read = [&](client_core::sql::Connection& db) {
        std::size_t rows = 0, bytes = 0;
        db.each(query, [&](const client_core::sql::Row& row) {
            ++rows;
            for (int i = 0; i < row.columns(); ++i)
                if (!row.is_null(i)) bytes += row.text(i).size();
        });
        benchmark::DoNotOptimize(bytes);
        return rows;
    };
    using Clock = std::chrono::steady_clock;
    double indexed_s = 0, table_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::size_t a = read(fixture.indexed());
        const auto t1 = Clock::now();
        const std::size_t b = read(fixture.unindexed());
        const auto t2 = Clock::now();
        if (a != 64 || b != 64) {
            state.SkipWithError("a read did not bring the 64 newest meetings");
            break;
        }
        indexed_s += std::chrono::duration<double>(t1 - t0).count();
        table_s += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || indexed_s == 0) return;
    state.counters["indexed_ms"] = indexed_s / n * 1e3;
    state.counters["table_ms"] = table_s / n * 1e3;
    state.counters["ratio"] = indexed_s / table_s;
}
BENCHMARK(BM_NewestRows)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep the stores' log lines out of the measurements, in both copies of the core.
    setenv(client_core::logging::kFilterVariable, "off", 1);
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        for (const int size : kSizes) {
            const std::string arg = "/" + std::to_string(size);
            const double through = m.cpu("BM_ListThroughInterface" + arg),
                         direct = m.cpu("BM_ListDirect" + arg);
            if (through == 0 && direct == 0 &&
                m.counter("BM_ListRatio" + arg + "/manual_time", "ratio") == 0 &&
                m.counter("BM_ListRecordsRatio" + arg + "/manual_time", "ratio") == 0 &&
                m.counter("BM_BatchRatio" + arg + "/manual_time", "ratio") == 0 &&
                m.counter("BM_BatchRecordsRatio" + arg + "/manual_time", "ratio") == 0)
                continue;
            std::printf(
                "list of %d meetings: interface %.2f ms, direct %.2f ms, ratio %.2f; in one loop %.2f "
                "(interface "
                "%.2f ms, direct %.2f ms) (medians; goal 1.2)\n",
                size, through, direct, direct > 0 ? through / direct : 0.0,
                m.counter("BM_ListRatio" + arg + "/manual_time", "ratio"),
                m.counter("BM_ListRatio" + arg + "/manual_time", "interface_ms"),
                m.counter("BM_ListRatio" + arg + "/manual_time", "direct_ms"));
            const std::string records = "BM_ListRecordsRatio" + arg + "/manual_time";
            if (m.counter(records, "ratio") > 0)
                std::printf(
                    "  as records owning their texts, in one loop %.2f (interface %.2f ms, direct %.2f ms)\n",
                    m.counter(records, "ratio"), m.counter(records, "interface_ms"),
                    m.counter(records, "direct_ms"));
            for (const auto& [name, what] : {std::pair{"BM_BatchRatio", "views"}, std::pair{"BM_BatchRecordsRatio", "records"}}) {
                const std::string batch = name + arg + "/manual_time";
                if (m.counter(batch, "ratio") > 0)
                    std::printf("  a batch of %d by id as %s, in one loop %.2f (interface %.3f ms, direct %.3f ms)\n",
                                kBatch, what, m.counter(batch, "ratio"), m.counter(batch, "interface_ms"),
                                m.counter(batch, "direct_ms"));
            }
            const std::string newest = "BM_NewestRows" + arg + "/manual_time";
            if (m.counter(newest, "table_ms") > 0)
                std::printf(
                    "the 64 newest of %d meetings: %.3f ms with the index of starts, %.3f ms without "
                    "(the table sorted), ratio %.3f (medians)\n",
                    size, m.counter(newest, "indexed_ms"), m.counter(newest, "table_ms"),
                    m.counter(newest, "ratio"));
        }
    });
}
