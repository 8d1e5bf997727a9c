// Decoding a 10 MiB meeting list and a 20,000-line transcript with the wire bodies, next to simdjson
// parsing the same bytes (and, for the list, simdjson decoding into the same bodies with the same checks),
// and the UTF-8 check of the store's text columns (the shared checker with its ASCII fast path, next to a
// check of one byte at a time). Each benchmark reports its throughput; the closing lines report the ratios,
// from the median of repeated runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "sync/http/bodies.hpp"
#include "utf8.hpp"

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

// The text columns of the decoded meeting list, as the store's row readers meet them.
const std::vector<std::string>& text_columns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> out;
        auto list = pj::read_list_from_bytes<MeetingBody>(meetings());
        if (!list.ok()) return out;
        for (MeetingBody& m : *list) {
            out.push_back(std::move(m.meeting_id));
            out.push_back(std::move(m.title));
            out.push_back(std::move(m.notes));
            out.push_back(std::move(m.team_id));
            if (m.folder_id) out.push_back(std::move(*m.folder_id));
        }
        return out;
    }();
    return columns;
}

// A check of one byte at a time, for comparison.
bool valid_bytewise(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = protocol::utf8::sequence_length(s.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

template <bool (*Check)(std::string_view)>
void utf8_columns(benchmark::State& state) {
    const auto& columns = text_columns();
    std::size_t bytes = 0;
    for (const auto& c : columns) bytes += c.size();
    for (auto _ : state) {
        bool all = true;
        for (const auto& c : columns) all &= Check(c);
        if (!all) state.SkipWithError("a column is not UTF-8");
        benchmark::DoNotOptimize(all);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
void BM_Utf8_RowTexts(benchmark::State& state) {
    utf8_columns<protocol::utf8::valid>(state);
}
void BM_Utf8Bytewise_RowTexts(benchmark::State& state) {
    utf8_columns<valid_bytewise>(state);
}
BENCHMARK(BM_Utf8_RowTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Bytewise_RowTexts)->Unit(benchmark::kMillisecond);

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

// The same work as the wire bodies': simdjson's parse, then each element into a MeetingBody with the same
// checks (an object; every required field there with its type; null or a text for the optional ones).
namespace sj = simdjson;
bool text_into(sj::dom::object o, const char* key, std::string& out) {
    std::string_view v;
    if (o[key].get_string().get(v)) return false;
    out.assign(v);
    return true;
}
bool number_into(sj::dom::object o, const char* key, std::int64_t& out) {
    return !o[key].get_int64().get(out);
}
// Absent or null: none; a text: it; anything else fails.
bool optional_into(sj::dom::object o, const char* key, std::optional<std::string>& out) {
    sj::dom::element e;
    if (o[key].get(e)) {
        out.reset();
        return true;
    }
    if (e.is_null()) {
        out.reset();
        return true;
    }
    std::string_view v;
    if (e.get_string().get(v)) return false;
    out = std::string(v);
    return true;
}
bool meeting_into(sj::dom::element e, MeetingBody& m) {
    sj::dom::object o, r;
    if (e.get_object().get(o) || o["recorded_by"].get_object().get(r)) return false;
    return text_into(o, "meeting_id", m.meeting_id) && number_into(o, "started_at_ms", m.started_at_ms) &&
           number_into(o, "ended_at_ms", m.ended_at_ms) && number_into(o, "duration_ms", m.duration_ms) &&
           text_into(o, "title", m.title) && text_into(o, "notes", m.notes) &&
           number_into(o, "notes_version", m.notes_version) && text_into(o, "team_id", m.team_id) &&
           optional_into(o, "folder_id", m.folder_id) &&
           optional_into(r, "person_id", m.recorded_by.person_id) &&
           text_into(r, "name", m.recorded_by.name) && text_into(r, "color", m.recorded_by.color) &&
           optional_into(o, "last_edited_by", m.last_edited_by) &&
           optional_into(o, "last_edited_by_name", m.last_edited_by_name);
}
void BM_SimdjsonBodies_MeetingList(benchmark::State& state) {
    const std::string& text = meetings();
    sj::dom::parser parser;
    for (auto _ : state) {
        // Padded inside the loop: the wire reader takes the bytes as they come, too.
        sj::padded_string padded(text);
        sj::dom::array list;
        if (parser.parse(padded).get_array().get(list)) {
            state.SkipWithError("simdjson failed");
            break;
        }
        std::vector<MeetingBody> out;
        out.reserve(list.size());
        for (sj::dom::element e : list) {
            MeetingBody m;
            if (!meeting_into(e, m)) {
                state.SkipWithError("a meeting does not decode");
                return;
            }
            out.push_back(std::move(m));
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonBodies_MeetingList)->Unit(benchmark::kMillisecond);
void BM_Simdjson_Transcript(benchmark::State& state) { simdjson_parse(state, transcript()); }
BENCHMARK(BM_Simdjson_MeetingList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simdjson_Transcript)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_Wire_MeetingList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wire_Transcript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wire_SkipOnly)->Unit(benchmark::kMillisecond);

// Prints MB/s of each benchmark and the ratios of the pairs: the median of repeated runs (the median
// aggregate where the library computed one), never the last repetition.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end()) continue;
            double mbps = it->second.value / 1e6;
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[name] = mbps;
            } else {
                rates_[name].push_back(mbps);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Pair {
            const char* label;
            const char* ours;
            const char* peer;
            const char* peer_label;
        };
        for (const Pair& p :
             {Pair{"MeetingList", "BM_Wire_MeetingList", "BM_SimdjsonBodies_MeetingList",
                   "simdjson into the bodies"},
              Pair{"MeetingList", "BM_Wire_MeetingList", "BM_Simdjson_MeetingList", "simdjson parse only"},
              Pair{"Transcript", "BM_Wire_Transcript", "BM_Simdjson_Transcript", "simdjson"},
              Pair{"Utf8Columns", "BM_Utf8_RowTexts", "BM_Utf8Bytewise_RowTexts", "bytewise"}}) {
            double ours = median(p.ours);
            double peer = median(p.peer);
            if (ours <= 0 && peer <= 0) continue;
            std::printf("%-12s ours %8.1f MB/s  %s %8.1f MB/s  ratio %.3f (medians)\n", p.label, ours,
                        p.peer_label, peer, peer > 0 ? ours / peer : 0.0);
        }
    }

private:
    double median(const std::string& name) {
        if (auto it = medians_.find(name); it != medians_.end()) return it->second;
        auto it = rates_.find(name);
        if (it == rates_.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
