// One sync cycle's worth of Core API calls (12 requests) from HttpCoreApi to the local TLS fake, with
// idle connections reused and with reuse turned off. Items are requests; the run ends with the ratio of the
// medians of the reported repetitions (Google Benchmark's own calibration runs are not among them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "ratio_report.hpp"
#include "support/core_api_fake.hpp"
#include "sync/http/core_api.hpp"

namespace {

using namespace client_core;
using testing::CoreApiFake;
using testing::Received;
using testing::Reply;

constexpr const char* kMeeting = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr int kRequestsPerCycle = 12;

struct Server {
    testing::TestAuthority authority;
    CoreApiFake fake{{authority.issue({"localhost"}), "localhost"}};

    Server() {
        std::string m = std::string("/meetings/") + kMeeting;
        fake.on("GET", "/health",
                Reply::json(200, R"({"min_client_version":"0.6.0","modules":{"meetings":"ok"}})"));
        fake.on("GET", "/sessions/current", Reply::empty(204));
        fake.on("GET", "/folders",
                Reply::json(200, R"([{"id":"f1","team_id":"t1","name":"Q3","color":"00ff00"}])"));
        fake.on("PUT", m, Reply::json(200, R"({"ended":false})"));
        fake.on("PUT", m + "/notes", Reply::json(200, R"({"notes_version":4})"));
        fake.on("PUT", m + "/enhanced-notes", Reply::json(200, R"({"body_version":2})"));
        fake.on("GET", "/reminders", Reply::json(200, R"({"reminders":[],"suggestions":[],"cursor":7})"));
        fake.on(
            "PUT", "/reminders/r1",
            Reply::json(
                200,
                R"({"id":"r1","team_id":"t1","title":"T","note":"","position":1,"source_keys":[],"version":2,"deleted":false})"));
        fake.on("POST", m + "/end", Reply::empty(204));
        fake.on("PUT", m + "/placement", Reply::empty(204));
        std::string meeting =
            R"({"meeting_id":")" + std::string(kMeeting) +
            R"(","started_at_ms":1,"ended_at_ms":2,"duration_ms":1,"title":"Weekly","notes":"# Notes","notes_version":4,"team_id":"t1","recorded_by":{"person_id":"p1","name":"Ana","color":"5f6372"}})";
        std::string list = "[";
        for (int i = 0; i < 20; ++i) list += (i ? "," : "") + meeting;
        fake.on("GET", "/meetings", Reply::json(200, list + "]"));
        std::string lines;
        for (int i = 0; i < 50; ++i) {
            lines += (i ? "," : "") + std::string(R"({"channel":"mic","line_seq":)") + std::to_string(i) +
                     R"(,"start_sample":0,"end_sample":48000,"text":"a line of the transcript"})";
        }
        fake.on("GET", m + "/transcript", Reply::json(200, R"({"closed":true,"lines":[)" + lines + "]}"));
    }
};

Server& server() {
    static Server s;
    return s;
}

bool cycle(const sync::http::HttpCoreApi& api, const meetings::Session& s) {
    sync::api::ReminderPutBody reminder;
    reminder.team_id = "t1";
    reminder.title = "T";
    bool ok = api.health(s).ok();
    ok &= api.check_session(s).ok();
    ok &= api.folders(s).ok();
    ok &= api.start(s, kMeeting, 1, "t1", std::nullopt).ok();
    ok &= api.put_notes(s, kMeeting, {"Weekly", "# Notes", 3}).ok();
    ok &= api.put_enhanced(s, kMeeting, {"AI", 1}).ok();
    ok &= api.reminder_changes(s, 0).ok();
    ok &= api.put_reminder(s, "r1", reminder).ok();
    ok &= api.end(s, kMeeting, 2, 1).ok();
    ok &= api.place(s, kMeeting, {"t1", std::nullopt}).ok();
    ok &= api.list_meetings(s).ok();
    ok &= api.transcript(s, kMeeting).ok();
    return ok;
}

void syncCycles(benchmark::State& state, bool reuse) {
    Server& srv = server();
    sync::http::AgentOptions options;
    options.trusted_ca_pem = srv.authority.certificate_pem();
    if (!reuse) options.limits.idle_per_host = 0;
    sync::http::HttpCoreApi api(srv.fake.base_url(), sync::http::Agent(options));
    meetings::Session session{"sess-1", "dev-1"};
    std::size_t connections_before = srv.fake.connections();
    for (auto _ : state) {
        if (!cycle(api, session)) {
            state.SkipWithError("a call failed");
            return;
        }
        srv.fake.clear();
    }
    auto cycles = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRequestsPerCycle);
    state.counters["connections/cycle"] =
        static_cast<double>(srv.fake.connections() - connections_before) / cycles;
}
void BM_SyncCycleReuse(benchmark::State& state) {
    syncCycles(state, true);
}
void BM_SyncCycleNoReuse(benchmark::State& state) {
    syncCycles(state, false);
}
BENCHMARK(BM_SyncCycleReuse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SyncCycleNoReuse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The real time per cycle of the run whose name begins with `prefix` (its options follow a slash).
double realTime(const bench::Medians& m, const std::string& prefix) {
    for (const std::string& name : m.names())
        if (name.rfind(prefix + "/", 0) == 0 || name == prefix) return m.real(name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, [](const bench::Medians& m) {
        const double on = realTime(m, "BM_SyncCycleReuse"), off = realTime(m, "BM_SyncCycleNoReuse");
        if (on > 0)
            std::printf(
                "a cycle with reuse %.2f ms, without %.2f ms: reuse off / reuse on %.2f (medians, "
                "loopback)\n",
                on, off, off / on);
    });
}
