// SQLite's memory while statements whose text grows with the row count run at many distinct sizes: the
// connection's bounded statement cache next to a cache that keeps every text (what an unbounded cache does).
#include "sql/builder.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <cstdio>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sql = client_core::sql;

// No sync to disk per batch: the benchmark is about memory, not the disk.
constexpr const char* kTable =
    "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY; CREATE TABLE lines (meeting_id TEXT NOT NULL, "
    "line_seq BIGINT NOT NULL, start_sample BIGINT NOT NULL, "
    "text TEXT NOT NULL, PRIMARY KEY (meeting_id, line_seq))";

struct BenchFile {
    fs::path path =
        fs::temp_directory_path() / ("pelmoset-bench-" + client_core::utils::ids::new_id() + ".db");
    ~BenchFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// One batch of `size` lines as one multi-row INSERT, its text distinct per size.
sql::Query batch(int size) {
    auto insert = sql::insert_into("lines");
    for (int i = 0; i < size; ++i)
        insert.row(
            {{"meeting_id", "m"}, {"line_seq", i}, {"start_sample", i * 480}, {"text", "a line of words"}});
    return insert.query();
}

double mib(sqlite3_int64 bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void report(benchmark::State& state, sqlite3_int64 before, std::size_t kept) {
    state.counters["sqlite_MiB"] = mib(sqlite3_memory_used() - before);
    state.counters["statements_kept"] = static_cast<double>(kept);
}

// Batch sizes 1 … N through sql::Connection; memory read while the connection is still open.
void BM_BoundedCache(benchmark::State& state) {
    const int sizes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchFile file;
        const sqlite3_int64 before = sqlite3_memory_used();
        auto conn = sql::Connection::open(file.path.string());
        conn->execute_batch(kTable);
        for (int size = 1; size <= sizes; ++size) {
            conn->run(batch(size));
            conn->execute_batch("DELETE FROM lines");
        }
        state.PauseTiming();
        report(state, before, conn->cached_statements());
        conn.reset();
        state.ResumeTiming();
    }
}

// The same batches with every prepared statement kept for the connection's life.
void BM_UnboundedCache(benchmark::State& state) {
    const int sizes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchFile file;
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, kTable, nullptr, nullptr, nullptr);
        std::vector<sqlite3_stmt*> kept;
        for (int size = 1; size <= sizes; ++size) {
            const sql::Query q = batch(size);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v3(db, q.text.c_str(), static_cast<int>(q.text.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr);
            for (std::size_t i = 0; i < q.binds.size(); ++i) {
                const auto& v = q.binds[i].storage();
                const int at = static_cast<int>(i) + 1;
                if (auto* n = std::get_if<std::int64_t>(&v))
                    sqlite3_bind_int64(stmt, at, *n);
                else if (auto* s = std::get_if<std::string>(&v))
                    sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
            kept.push_back(stmt);
            sqlite3_exec(db, "DELETE FROM lines", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        report(state, before, kept.size());
        for (sqlite3_stmt* stmt : kept) sqlite3_finalize(stmt);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_BoundedCache)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_UnboundedCache)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const std::string bounded = "BM_BoundedCache/1000/iterations:1",
                          unbounded = "BM_UnboundedCache/1000/iterations:1";
        const double b = m.real(bounded), u = m.real(unbounded);
        const double bm = m.counter(bounded, "sqlite_MiB"), um = m.counter(unbounded, "sqlite_MiB");
        std::printf(
            "1000 distinct statements: bounded cache %.1f ms and %.1f MiB, unbounded %.1f ms and %.1f MiB; "
            "ratios %.2f and %.3f (medians)\n",
            b, bm, u, um, u > 0 ? b / u : 0.0, um > 0 ? bm / um : 0.0);
    });
}
