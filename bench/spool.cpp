// Latency of spooling one audio chunk (p50 and p99) on a file database: through the store, and as the same
// INSERT + UPDATE transaction on a plain sqlite3 connection; each alone and while the store merges a pulled
// list of 10,000 meetings on another thread. The plain connection runs its statements behind the store's
// connection lock, as the store's own do, so that both sides wait for the merges the same way.
// Then the capture's side: 10 ms blocks of both channels pushed into the intake at the capture's pace (the
// blocks encoded and written behind into the same store), next to the Opus encoding of the same blocks alone
// (what the push did itself before); each alone and while the merges run. The largest unwritten tail (what a
// kill would lose: the queue, the blocks waiting for the encoder and the chunk being filled) is counted.
// The ratios are printed at the end, from the medians over the repetitions.
#include "audio/encoder.hpp"
#include "audio/intake.hpp"
#include "audio/meeting_spool.hpp"
#include "audio_messages.hpp"
#include "meeting_merger.hpp"
#include "meetings/store.hpp"
#include "repeated.hpp"
#include "utils/ids.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace mt = client_core::meetings;
using Clock = std::chrono::steady_clock;

constexpr const char* kPerson = "person-me";
constexpr int kIterations = 1000;
constexpr int kMergingIterations = 300;

// PELMOSET_BENCH_DIR chooses the folder of the database files (the system's temporary folder by default).
fs::path bench_root() {
    const char* dir = std::getenv("PELMOSET_BENCH_DIR");
    return dir && *dir ? fs::path(dir) : fs::temp_directory_path();
}

struct BenchDir {
    fs::path path = bench_root() / ("pelmoset-bench-" + client_core::utils::ids::new_id());
    BenchDir() { fs::create_directories(path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

bench::Repeated& results() {
    static bench::Repeated r;
    return r;
}

void report(benchmark::State& state, const std::string& name, std::vector<double> us) {
    const auto p = bench::percentiles(std::move(us));
    state.counters["p50_us"] = p.p50;
    state.counters["p99_us"] = p.p99;
    results().add(name + " p50", p.p50);
    results().add(name + " p99", p.p99);
}

protocol::AudioChunk chunk(std::uint64_t seq) {
    protocol::AudioChunk c;
    c.channel = seq % 2 ? protocol::Channel::System : protocol::Channel::Mic;
    c.seq = seq / 2;
    c.start_sample = (seq / 2) * 4800;
    // Five 20 ms packets of a typical 32 kbit/s voice size.
    for (int i = 0; i < 5; ++i) c.frames.push_back(protocol::Bytes(80, static_cast<std::uint8_t>(i)));
    return c;
}

// A store with an account and one meeting being recorded.
struct Fixture {
    BenchDir dir;
    std::string file = (dir.path / "store.db").string();
    std::shared_ptr<mt::MeetingStore> store;
    std::string meeting = client_core::utils::ids::new_id();

    bool open() {
        auto opened = mt::MeetingStore::open(file);
        if (!opened) return false;
        store = std::move(*opened);
        return store->adopt({kPerson, "Me", "me@example.com", 0x336699, "personal"}).ok() &&
               store
                   ->begin(meeting, "Bench", client_core::utils::Timestamp{1'700'000'000, 0}, "personal",
                           std::nullopt)
                   .ok();
    }
};

// The sync's merges of a pulled list of 10,000 meetings.
struct Merger : bench::MeetingMerger {
    explicit Merger(mt::MeetingStore& store) : bench::MeetingMerger(store, kPerson) {}
};

// Merges that a "while merging" case spans whole: its spools go on after its iterations until this many
// merges have ended since it began (its first merge runs alongside the first spool).
constexpr int kSpannedMerges = 2;

// Runs `spool` (false to stop) after the iterations until the merges are spanned.
template <class Spool>
void spool_across_merges(const Merger* merger, Spool&& spool) {
    if (!merger) return;
    while (merger->rounds() < kSpannedMerges)
        if (!spool()) return;
}

void spool_through_store(benchmark::State& state, bool merging) {
    Fixture f;
    if (!f.open()) {
        state.SkipWithError("could not open the store");
        return;
    }
    std::unique_ptr<Merger> merger;
    if (merging) merger = std::make_unique<Merger>(*f.store);
    std::vector<double> us;
    us.reserve(kIterations);
    std::uint64_t seq = 0;
    const auto spool = [&] {
        const auto c = chunk(seq++);
        const auto t0 = Clock::now();
        auto r = f.store->spool_chunk(f.meeting, c);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (!r) state.SkipWithError(r.error().display().c_str());
        return r.ok();
    };
    bool ok = true;
    for (auto _ : state) {
        if (!(ok = spool())) break;
    }
    if (ok) spool_across_merges(merger.get(), spool);
    if (merger) state.counters["merges"] = merger->rounds();
    report(state, merging ? "store, merging" : "store, alone", std::move(us));
}

// The same transaction on a plain connection: BEGIN, INSERT OR IGNORE the chunk, raise the audio end, COMMIT.
void spool_through_sqlite(benchmark::State& state, bool merging) {
    Fixture f;
    if (!f.open()) {
        state.SkipWithError("could not open the store");
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(f.file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("could not open the database");
        sqlite3_close(db);
        return;
    }
    // The statements run behind the store's connection lock, so the file is never locked by the store
    // meanwhile; the time-out only guards against a lock held outside the store.
    sqlite3_busy_timeout(db, 600'000);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* raise = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT OR IGNORE INTO audio_chunks (meeting_id, channel, seq, start_sample, payload) VALUES "
        "(?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    sqlite3_prepare_v2(
        db, "UPDATE meetings SET audio_end_sample = MAX(COALESCE(audio_end_sample, 0), ?) WHERE id = ?", -1,
        &raise, nullptr);

    std::unique_ptr<Merger> merger;
    if (merging) merger = std::make_unique<Merger>(*f.store);
    std::vector<double> us;
    us.reserve(kIterations);
    std::uint64_t seq = 0;
    const auto spool = [&] {
        const auto c = chunk(seq++);
        const auto t0 = Clock::now();
        const auto payload = protocol::encode_client(c);
        const auto end = static_cast<sqlite3_int64>(c.start_sample + 960 * c.frames.size());
        // Behind the store's connection lock, as the store's own statements run.
        const auto in_transaction = [&]() -> std::optional<bool> {
            auto held = f.store->connection();
            if (!held) return std::nullopt;
            bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_bind_text(insert, 1, f.meeting.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, c.channel == protocol::Channel::Mic ? "mic" : "system", -1,
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(c.seq));
            sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(c.start_sample));
            sqlite3_bind_blob(insert, 5, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            sqlite3_bind_int64(raise, 1, end);
            sqlite3_bind_text(raise, 2, f.meeting.c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(raise) == SQLITE_DONE;
            sqlite3_reset(raise);
            ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return ok;
        };
        const std::optional<bool> ok = in_transaction();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the store's connection lock is broken");
            return false;
        }
        if (!*ok) {
            state.SkipWithError(sqlite3_errmsg(db));
            return false;
        }
        return true;
    };
    bool spooled = true;
    for (auto _ : state) {
        if (!(spooled = spool())) break;
    }
    if (spooled) spool_across_merges(merger.get(), spool);
    if (merger) state.counters["merges"] = merger->rounds();
    merger.reset();
    sqlite3_finalize(insert);
    sqlite3_finalize(raise);
    sqlite3_close(db);
    report(state, merging ? "sqlite3, merging" : "sqlite3, alone", std::move(us));
}

void BM_SpoolChunk_Store(benchmark::State& state) {
    spool_through_store(state, false);
}
void BM_SpoolChunk_Sqlite3(benchmark::State& state) {
    spool_through_sqlite(state, false);
}
void BM_SpoolChunk_StoreWhileMerging(benchmark::State& state) {
    spool_through_store(state, true);
}
void BM_SpoolChunk_Sqlite3WhileMerging(benchmark::State& state) {
    spool_through_sqlite(state, true);
}

BENCHMARK(BM_SpoolChunk_Store)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpoolChunk_Sqlite3)->Iterations(kIterations)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpoolChunk_StoreWhileMerging)
    ->Iterations(kMergingIterations)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpoolChunk_Sqlite3WhileMerging)
    ->Iterations(kMergingIterations)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// ---- the capture's pushes

constexpr std::uint64_t kBlock = 480;  // 10 ms at 48 kHz
constexpr int kPacedBlocks = 300;      // 3 s

// Pushes 3 s of both channels in 10 ms blocks at the capture's pace; the time of each push in µs.
template <typename Push>
std::vector<double> paced_pushes(Push push) {
    std::vector<float> block(kBlock);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = 0.3f * std::sin(static_cast<float>(i) * 0.06f);
    std::vector<double> us;
    us.reserve(2 * kPacedBlocks);
    auto next = Clock::now();
    for (std::uint64_t at = 0; at < kPacedBlocks * kBlock; at += kBlock) {
        for (protocol::Channel channel : {protocol::Channel::Mic, protocol::Channel::System}) {
            const auto t0 = Clock::now();
            push(channel, at, block);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    return us;
}

void push_through_intake(benchmark::State& state, bool merging) {
    Fixture f;
    if (!f.open()) {
        state.SkipWithError("could not open the store");
        return;
    }
    std::unique_ptr<Merger> merger;
    if (merging) merger = std::make_unique<Merger>(*f.store);
    client_core::audio::Intake intake(client_core::audio::spool_store(f.store));
    std::vector<double> us;
    double most_unwritten = 0;  // ms of each channel
    bool taken = true;
    for (auto _ : state) {
        us = paced_pushes([&](protocol::Channel channel, std::uint64_t at, std::span<const float> samples) {
            taken = intake.push(f.meeting, channel, at, samples) && taken;
            // What is not in the file yet: the chunks queued and the samples waiting for the encoder.
            most_unwritten =
                std::max(most_unwritten, static_cast<double>(intake.queued()) / 2 * 200 +
                                             static_cast<double>(intake.pending_samples()) / 2 / 48);
        });
    }
    if (!taken) state.SkipWithError("a block was not taken");
    if (!intake.flush(std::chrono::seconds(30))) state.SkipWithError("the queue was not written");
    if (merger) state.counters["merges"] = merger->rounds();
    // And each channel's chunk still being filled by its encoder (at most 200 ms).
    const double tail_ms = most_unwritten + 200;
    state.counters["kill_tail_ms"] = tail_ms;
    results().add(std::string("kill tail, ") + (merging ? "merging" : "alone"), tail_ms);
    report(state, merging ? "push, merging" : "push, alone", std::move(us));
}

// The same blocks through one Opus encoder per channel: the work a push cannot avoid.
void encode_alone(benchmark::State& state, bool merging) {
    Fixture f;
    if (!f.open()) {
        state.SkipWithError("could not open the store");
        return;
    }
    std::unique_ptr<Merger> merger;
    if (merging) merger = std::make_unique<Merger>(*f.store);
    auto mic = client_core::audio::encoder::ChannelEncoder::create(protocol::Channel::Mic, 0);
    auto system = client_core::audio::encoder::ChannelEncoder::create(protocol::Channel::System, 0);
    if (!mic.ok() || !system.ok()) {
        state.SkipWithError("could not set up the encoders");
        return;
    }
    std::vector<double> us;
    std::size_t chunks = 0;
    for (auto _ : state) {
        us = paced_pushes([&](protocol::Channel channel, std::uint64_t at, std::span<const float> samples) {
            auto& encoder = channel == protocol::Channel::Mic ? *mic : *system;
            chunks += encoder.push(at, samples).size();
        });
    }
    benchmark::DoNotOptimize(chunks);
    report(state, merging ? "encode, merging" : "encode, alone", std::move(us));
}

void BM_PushAudio_Intake(benchmark::State& state) {
    push_through_intake(state, false);
}
void BM_PushAudio_EncodeOnly(benchmark::State& state) {
    encode_alone(state, false);
}
void BM_PushAudio_IntakeWhileMerging(benchmark::State& state) {
    push_through_intake(state, true);
}
void BM_PushAudio_EncodeOnlyWhileMerging(benchmark::State& state) {
    encode_alone(state, true);
}

BENCHMARK(BM_PushAudio_Intake)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushAudio_EncodeOnly)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushAudio_IntakeWhileMerging)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushAudio_EncodeOnlyWhileMerging)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void print_ratios() {
    const auto& r = results();
    for (const std::string when : {"alone", "merging"}) {
        auto store50 = r.median("store, " + when + " p50");
        auto store99 = r.median("store, " + when + " p99");
        auto plain50 = r.median("sqlite3, " + when + " p50");
        auto plain99 = r.median("sqlite3, " + when + " p99");
        if (!store50 || !store99 || !plain50 || !plain99 || *plain50 <= 0 || *plain99 <= 0) continue;
        std::printf(
            "spool_chunk %s: store / sqlite3 p50 %.0f / %.0f us = %.2f, p99 %.0f / %.0f us = %.2f (medians "
            "of %zu "
            "runs)\n",
            when.c_str(), *store50, *plain50, *store50 / *plain50, *store99, *plain99, *store99 / *plain99,
            r.count("store, " + when + " p50"));
    }
    for (const std::string when : {"alone", "merging"}) {
        auto push50 = r.median("push, " + when + " p50");
        auto push99 = r.median("push, " + when + " p99");
        auto enc50 = r.median("encode, " + when + " p50");
        auto enc99 = r.median("encode, " + when + " p99");
        auto tail = r.median("kill tail, " + when);
        if (!push50 || !push99 || !enc50 || !enc99 || !tail || *enc50 <= 0 || *enc99 <= 0) continue;
        std::printf(
            "push_audio at 10 ms blocks %s: intake / encoding alone p50 %.1f / %.1f us = %.2f, p99 %.1f / "
            "%.1f "
            "us = %.2f; unwritten tail at most %.0f ms (medians of %zu runs)\n",
            when.c_str(), *push50, *enc50, *push50 / *enc50, *push99, *enc99, *push99 / *enc99, *tail,
            r.count("push, " + when + " p50"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_ratios();
    return 0;
}
