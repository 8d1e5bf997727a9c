// Decoding a 10 MiB meeting list and a 20,000-line transcript with the wire bodies, next to simdjson
// parsing the same bytes. Each benchmark reports its throughput; the last pair reports the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "json/json.hpp"
#include "sync/http/bodies.hpp"

#if __has_include(<simdjson.h>)
#include <simdjson.h>
#define HAVE_SIMDJSON 1
#endif

namespace {

namespace pj = protocol::json;
using client_core::sync::http::MeetingBody;
using client_core::sync::http::TranscriptBody;

std::string make_meetings(std::size_t target) {
    std::string out = "[";
    for (std::size_t i = 0; out.size() < target; ++i) {
        if (i) out += ',';
        char buf[1024];
        std::snprintf(buf, sizeof buf,
                      R"({"meeting_id":"6f1c2b1e-0000-4000-8000-%012zu","started_at_ms":%zu,"ended_at_ms":%zu,)"
                      R"("duration_ms":3600000,"title":"Weekly sync \u00e9quipe %zu","notes":"- item one\n- item )"
                      R"(two with \"quotes\"\n- item three","notes_version":%zu,"team_id":"team-%zu","folder_id":)"
                      R"(%s,"recorded_by":{"person_id":"p-%zu","name":"Ana Souza","color":"5f6372"},)"
                      R"("last_edited_by":null,"last_edited_by_name":null,"extra":{"tags":["a","b"],"n":1.5}})",
                      i, 1700000000000 + i * 1000, 1700003600000 + i * 1000, i, i % 17, i % 5,
                      i % 3 ? "null" : "\"folder-1\"", i);
        out += buf;
    }
    out += "]";
    return out;
}

std::string make_transcript(std::size_t lines) {
    std::string out = R"({"closed":true,"lines":[)";
    for (std::size_t i = 0; i < lines; ++i) {
        if (i) out += ',';
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      R"({"channel":"%s","line_seq":%zu,"start_sample":%zu,"end_sample":%zu,"text":"and then )"
                      R"(we talked about the roadmap for the next quarter, line %zu","confidence":0.%03zu,)"
                      R"("language":"en"})",
                      i % 2 ? "mic" : "system", i, i * 48000, i * 48000 + 40000, i, i % 1000);
        out += buf;
    }
    out += R"(],"resumptions":[{"resumed_at_ms":1700000000000,"start_sample":480000}]})";
    return out;
}

const std::string& meetings() {
    static const std::string text = make_meetings(10 * 1024 * 1024);
    return text;
}
const std::string& transcript() {
    static const std::string text = make_transcript(20000);
    return text;
}

void BM_Wire_MeetingList(benchmark::State& state) {
    const std::string& text = meetings();
    for (auto _ : state) {
        auto r = pj::read_list_from_bytes<MeetingBody>(text);
        if (!r.ok()) state.SkipWithError(r.error().text().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Wire_Transcript(benchmark::State& state) {
    const std::string& text = transcript();
    for (auto _ : state) {
        auto r = pj::read_body_from_bytes<TranscriptBody>(text);
        if (!r.ok()) state.SkipWithError(r.error().text().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Wire_SkipOnly(benchmark::State& state) {
    const std::string& text = meetings();
    for (auto _ : state) {
        pj::Reader reader(text);
        reader.skip_value();
        reader.finish();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

#ifdef HAVE_SIMDJSON
void simdjson_parse(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    for (auto _ : state) {
        auto doc = parser.parse(padded);
        if (doc.error()) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
void BM_Simdjson_MeetingList(benchmark::State& state) { simdjson_parse(state, meetings()); }
void BM_Simdjson_Transcript(benchmark::State& state) { simdjson_parse(state, transcript()); }
BENCHMARK(BM_Simdjson_MeetingList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simdjson_Transcript)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_Wire_MeetingList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wire_Transcript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wire_SkipOnly)->Unit(benchmark::kMillisecond);

// Prints MB/s of each run and the ratio wire / simdjson for the two documents.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            double mbps = it != run.counters.end() ? it->second.value / 1e6 : 0;
            rates_[run.benchmark_name()] = mbps;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* doc : {"MeetingList", "Transcript"}) {
            double wire = rates_["BM_Wire_" + std::string(doc)];
            double simd = rates_["BM_Simdjson_" + std::string(doc)];
            std::printf("%-12s wire %8.1f MB/s  simdjson %8.1f MB/s  ratio wire/simdjson %.3f\n", doc, wire, simd,
                        simd > 0 ? wire / simd : 0.0);
        }
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
