// The meeting pull's memory and traffic against the answers the answer proxy makes in front of a fake Core
// API on 127.0.0.1, each pulled into an empty store of its own:
//   list    a meeting list of PELMOSET_BENCH_LIST_MIB MiB (256 by default) of 10 KB records;
//   record  one meeting whose notes are PELMOSET_BENCH_RECORD_MIB MiB (256 by default), then a list of 3.
// For each: the process's private memory (Private_Clean + Private_Dirty of /proc/self/smaps_rollup) before,
// at its peak while the pull runs (sampled every 10 ms), and 2 s after it; the pull's time; the meetings
// stored; what the listener was told.
//   trickle a running MeetingSync with the production limits and waits, its meeting list trickled at a byte a
//   second: how long after a note is typed (once the list was asked for) it reaches the server (at most
//   PELMOSET_BENCH_TRICKLE_SECS, 60 by default), whether the person was told the server is not reached,
//   and how long the worker's thread takes to end after the MeetingSync is dropped during a trickle.
//   diskfull a first sync of 10,000 of the person's own meetings (2 KB notes each, restored with their
//   transcript) into a store on the small filesystem PELMOSET_BENCH_FULL_DIR (say a 64 MiB tmpfs), filled but
//   for 2 MiB by a ballast file: the meetings stored and whether the disk-full state was told, then the
//   same after the ballast is deleted and the next pull runs, with no new session or MeetingSync.
//   refused an hour of sync cycles in virtual time (one a minute) against a meeting list refused with 503:
//   how many times the list was asked for, and its bytes at the 1 GiB of the list's bound; then the same
//   for the folders and for the reminders' changes.
// `build/dev/bench/bench_sync_answers [list|record|trickle|diskfull|refused]...` (all without arguments;
// diskfull only with PELMOSET_BENCH_FULL_DIR). The proxy
// and the fake run in this process; the answers they make are written as they are sent, never held.
#include "devserver/answer_proxy.hpp"
#include "support/core_api_fake.hpp"
#include "support/manual_clock.hpp"
#include "sync/http/core_api.hpp"
#include "sync/worker/worker.hpp"

#include <malloc.h>
#include <sys/statvfs.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace client_core;
using devserver::AnswerProxy;
using devserver::AnswerShape;
using testing::CoreApiFake;
using testing::Reply;

constexpr const char* kTeam = "team-1";

std::uint64_t env_mib(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    return std::strtoull(value, nullptr, 10);
}

// Private_Clean + Private_Dirty of the process, in KiB.
std::uint64_t private_kib() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    std::uint64_t total = 0;
    while (std::getline(in, line)) {
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str(), "Private_Clean: %llu kB", &kib) == 1 ||
            std::sscanf(line.c_str(), "Private_Dirty: %llu kB", &kib) == 1)
            total += kib;
    }
    return total;
}

// The highest private memory while it runs, sampled every 10 ms.
class PeakSampler {
  public:
    PeakSampler()
        : thread_([this] {
              while (!stop_.load()) {
                  peak_ = std::max(peak_.load(), private_kib());
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    std::uint64_t stop() {
        stop_ = true;
        thread_.join();
        return std::max(peak_.load(), private_kib());
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> peak_{0};
    std::thread thread_;
};

class Told final : public sync::worker::RemoteStatusListener {
  public:
    void status_changed(sync::worker::RemoteStatus status) override {
        if (status == sync::worker::RemoteStatus::Unavailable) unavailable = true;
    }
    std::atomic<bool> unavailable{false};
    void meetings_changed(const std::vector<std::string>& ids) override { changed += ids.size(); }
    void notes_conflicted(const std::string&, const std::optional<std::string>&,
                          const std::optional<std::string>&) override {}
    void enhanced_conflicted(const std::string&, const std::optional<std::string>&,
                             const std::optional<std::string>&) override {}
    void transcript_replaced(const std::string&) override {}
    void enhanced_notes_changed(const std::string&) override {}
    void meeting_retitled(const std::string&) override {}
    void folders_changed() override {}
    void reminders_changed(const std::vector<std::string>&) override {}

    void store_full(bool full) override { disk_full = full; }
    std::atomic<bool> disk_full{false};
    void pull_refused(sync::worker::PulledList list, bool refused) override {
        if (list == sync::worker::PulledList::Meetings && refused) ++refusals;
    }
    std::atomic<std::uint64_t> changed{0};
    std::atomic<int> refusals{0};
};

// The fake Core API: healthy, no folders or reminders, its own list of three meetings.
void serve_basics(CoreApiFake& fake) {
    fake.on("GET", "/health",
            Reply::json(200, R"({"min_client_version":"0.1.0","modules":{"meetings":"ok"}})"));
    fake.on("GET", "/sessions/current", Reply::empty(204));
    fake.on("GET", "/folders", Reply::json(200, "[]"));
    fake.on("GET", "/reminders", Reply::json(200, R"({"suggestions":[],"cursor":1,"reminders":[]})"));
    std::string list = "[";
    for (int i = 0; i < 3; ++i) {
        list += std::string(i ? "," : "") + R"({"meeting_id":"0190a1b2-c3d4-7e5f-8a9b-10000000000)" +
                std::to_string(i) +
                R"(","started_at_ms":1700000000000,"ended_at_ms":1700000060000,"duration_ms":60000,)"
                R"("title":"Server meeting","notes":"n","notes_version":1,"team_id":")" +
                kTeam + R"(","recorded_by":{"person_id":"person-2","name":"Bo","color":"336699"}})";
    }
    fake.on("GET", "/meetings", Reply::json(200, list + "]"));
}

struct Store {
    std::filesystem::path dir;
    std::shared_ptr<meetings::MeetingStore> store;

    explicit Store(const char* name, std::filesystem::path base = std::filesystem::temp_directory_path()) {
        dir = base / ("pelmoset-bench-sync-answers-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::move(*meetings::MeetingStore::open((dir / "store.sqlite").string()));
        (void)store->adopt(meetings::LocalAccount{"person-1", "Ann", "ann@example.com", 0x112233, kTeam});
    }
    ~Store() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::int64_t meetings() {
        auto listed = store->list();
        return listed ? static_cast<std::int64_t>(listed->size()) : -1;
    }
};

std::unique_ptr<sync::worker::MeetingSync> sync_for(Store& store, const std::string& url,
                                                    std::shared_ptr<Told> told,
                                                    std::shared_ptr<const utils::SteadyClock> clock = nullptr,
                                                    bool spawn = false) {
    sync::worker::SyncOptions options;
    if (clock) {
        options.timing.clock = clock;
        options.uploader.clock = clock;
    }
    options.api = std::make_shared<sync::http::HttpCoreApi>(url);
    options.spawn_worker = spawn;
    auto sync = std::make_unique<sync::worker::MeetingSync>(store.store, url, told, nullptr, nullptr,
                                                            live::LiveSource::cloud(), "Untitled", options);
    sync->set_session(meetings::Session{"sess-1", "dev-1"});
    return sync;
}

void pull_through(const char* name, AnswerShape shape, std::uint64_t answer_mib) {
    CoreApiFake fake;
    serve_basics(fake);
    AnswerProxy proxy("127.0.0.1", fake.port(), shape);
    Store store(name);
    auto told = std::make_shared<Told>();
    auto sync = sync_for(store, proxy.base_url(), told);
    malloc_trim(0);
    const std::uint64_t before = private_kib();
    PeakSampler sampler;
    const auto started = std::chrono::steady_clock::now();
    (void)sync::worker::pull_meetings(*sync->shared(), meetings::Session{"sess-1", "dev-1"}, false);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::uint64_t peak = sampler.stop();
    std::this_thread::sleep_for(2s);
    const std::uint64_t kept = private_kib();
    std::printf(
        "%-7s answer %4llu MiB (%llu MiB sent): private before %6.1f MiB, peak %6.1f MiB, kept 2 s after "
        "%6.1f MiB; "
        "%.1f s; %lld meetings stored; refused told %d\n",
        name, static_cast<unsigned long long>(answer_mib),
        static_cast<unsigned long long>(proxy.bytes_sent() >> 20), before / 1024.0, peak / 1024.0,
        kept / 1024.0, secs, static_cast<long long>(store.meetings()), told->refusals.load());
}

constexpr const char* kNoted = "0190a1b2-c3d4-7e5f-8a9b-100000000000";

void trickle() {
    const auto limit = std::chrono::seconds(env_mib("PELMOSET_BENCH_TRICKLE_SECS", 60));
    CoreApiFake fake;
    serve_basics(fake);
    fake.on("PUT", std::string("/meetings/") + kNoted + "/notes", Reply::json(200, R"({"notes_version":4})"));
    AnswerShape shape;
    shape.mode = AnswerShape::Mode::Trickle;
    shape.rate = 1;
    const auto noted = [&] {
        for (const auto& r : fake.received())
            if (r.method == "PUT" && r.body.find("typed during the trickle") != std::string::npos)
                return true;
        return false;
    };
    AnswerProxy proxy("127.0.0.1", fake.port(), shape);
    Store store("trickle");
    // The meeting, as an earlier pull stored it.
    meetings::PulledMeeting listed;
    listed.meeting_id = kNoted;
    listed.title = "Server meeting";
    listed.notes = "n";
    listed.started_at_ms = 1'700'000'000'000;
    listed.ended_at_ms = 1'700'000'060'000;
    listed.duration_ms = 60'000;
    listed.team_id = kTeam;
    listed.notes_version = 1;
    listed.recorded_by = meetings::Recorder{std::string("person-2"), "Bo", 0x336699};
    (void)store.store->apply_meeting_list(std::string("person-1"), {listed}, {}, false);
    auto told = std::make_shared<Told>();
    auto sync = sync_for(store, proxy.base_url(), told, nullptr, true);
    while (proxy.shaped() == 0) std::this_thread::sleep_for(10ms);
    (void)store.store->update_notes(kNoted, "Server meeting", "typed during the trickle",
                                    utils::Timestamp::from_unix_millis(1'700'000'100'000), 1);
    const auto typed = std::chrono::steady_clock::now();
    while (!noted() && std::chrono::steady_clock::now() - typed < limit) std::this_thread::sleep_for(20ms);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
    std::printf("trickle a note typed during the trickled list: %s after %.1f s; told unreachable: %s\n",
                noted() ? "on the server" : "NOT on the server", secs, told->unavailable ? "yes" : "no");

    // Dropped once the list trickles again.
    const std::uint64_t asked = proxy.shaped();
    while (proxy.shaped() == asked && std::chrono::steady_clock::now() - typed < limit)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(500ms);
    const std::weak_ptr<sync::worker::Shared> state = sync->shared();
    const auto dropped = std::chrono::steady_clock::now();
    sync.reset();
    while (!state.expired() && std::chrono::steady_clock::now() - dropped < limit)
        std::this_thread::sleep_for(5ms);
    std::printf("trickle the worker's thread %s %.2f s after the drop\n",
                state.expired() ? "ended" : "had NOT ended",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - dropped).count());
}

void disk_full() {
    const char* full_dir = std::getenv("PELMOSET_BENCH_FULL_DIR");
    if (full_dir == nullptr || *full_dir == '\0') {
        std::printf(
            "diskfull needs PELMOSET_BENCH_FULL_DIR, a small filesystem of its own (a 64 MiB tmpfs)\n");
        return;
    }
    CoreApiFake fake;
    serve_basics(fake);
    fake.otherwise([](const testing::Received& r) {
        if (r.method == "GET" && r.path().ends_with("/transcript"))
            return Reply::json(200,
                               R"({"closed":true,"lines":[{"channel":"mic","line_seq":0,"start_sample":0,)"
                               R"("end_sample":48000,"text":"a line of the transcript"}]})");
        return Reply::empty(404);
    });
    AnswerShape shape;
    shape.mode = AnswerShape::Mode::InflateList;
    shape.records = 10'000;
    shape.record_bytes = 2'048;
    shape.team_id = kTeam;
    shape.recorder_id = "person-1";
    AnswerProxy proxy("127.0.0.1", fake.port(), shape);
    Store store("diskfull", full_dir);
    auto told = std::make_shared<Told>();
    auto sync = sync_for(store, proxy.base_url(), told);
    const std::filesystem::path ballast = store.dir / "ballast";
    {
        struct statvfs fs {};
        statvfs(full_dir, &fs);
        const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
        std::ofstream out(ballast, std::ios::binary);
        const std::string block(1 << 20, '\0');
        for (std::uint64_t left = free > (2u << 20) ? free - (2u << 20) : 0; left >= block.size() && out;
             left -= block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const meetings::Session session{"sess-1", "dev-1"};
    const auto started = std::chrono::steady_clock::now();
    (void)sync::worker::pull_meetings(*sync->shared(), session, false);
    const double during = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "diskfull first pull, the disk full: %lld of 10000 meetings stored in %.1f s; disk full told: %s\n",
        static_cast<long long>(store.meetings()), during, told->disk_full ? "yes" : "no");
    std::filesystem::remove(ballast);
    (void)sync::worker::pull_meetings(*sync->shared(), session, false);
    std::printf("diskfull next pull, room again: %lld of 10000 meetings stored; disk full told: %s\n",
                static_cast<long long>(store.meetings()), told->disk_full ? "yes" : "no");
}

void refused_hour() {
    // Each list refused in turn, the others answered: how often the refused one is asked for in an hour.
    for (const char* path : {"/meetings", "/folders", "/reminders"}) {
        CoreApiFake fake;
        serve_basics(fake);
        fake.on("GET", path, Reply::json(503, R"({"error":"unavailable"})"));
        Store store("refused");
        auto told = std::make_shared<Told>();
        auto clock = std::make_shared<test::ManualClock>();
        auto sync = sync_for(store, fake.base_url(), told, clock);
        const meetings::Session session{"sess-1", "dev-1"};
        for (int minute = 0; minute < 60; ++minute) {
            (void)sync->shared()->cycle(session);
            clock->advance(60s);
        }
        int asked = 0;
        for (const auto& r : fake.received())
            if (r.method == "GET" && r.path() == path) ++asked;
        if (std::string_view(path) == "/meetings") {
            std::printf("refused an hour of cycles, one a minute: the list asked for %d times (%d GiB at the "
                        "list's bound)\n",
                        asked, asked);
        } else {
            std::printf("refused an hour of cycles, one a minute: %s asked for %d times\n", path, asked);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // As the application sets it: large freed blocks go back to the system.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    std::vector<std::string> runs;
    for (int i = 1; i < argc; ++i) runs.emplace_back(argv[i]);
    if (runs.empty()) runs = {"list", "record", "trickle", "diskfull", "refused"};
    const std::uint64_t list_mib = env_mib("PELMOSET_BENCH_LIST_MIB", 256);
    const std::uint64_t record_mib = env_mib("PELMOSET_BENCH_RECORD_MIB", 256);
    for (const std::string& run : runs) {
        if (run == "list") {
            AnswerShape shape;
            shape.mode = AnswerShape::Mode::InflateList;
            shape.record_bytes = 10 * 1024;
            shape.records = list_mib * 1024 * 1024 / shape.record_bytes;
            shape.team_id = kTeam;
            pull_through("list", shape, list_mib);
        } else if (run == "record") {
            AnswerShape shape;
            shape.mode = AnswerShape::Mode::InflateRecord;
            shape.note_bytes = record_mib * 1024 * 1024;
            shape.team_id = kTeam;
            pull_through("record", shape, record_mib);
        } else if (run == "trickle") {
            trickle();
        } else if (run == "diskfull") {
            disk_full();
        } else if (run == "refused") {
            refused_hour();
        } else {
            std::fprintf(stderr, "unknown run %s (list, record, trickle, diskfull, refused)\n", run.c_str());
            return 2;
        }
    }
    return 0;
}
