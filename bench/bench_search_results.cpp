// The search page's results over 5,000 meetings with 8 KB notes each: the root state's `searchResults` (trim,
// fold the query once, fold each text a slice at a time into one reused buffer, stop at the first match) next
// to a plain search that folds every title and note whole through ICU and runs std::search. Both find the
// same meetings. One query matches near the end of a few notes (nearly the whole text is read), one early in
// many, one nowhere. The last line reports the ratio root / plain in CPU time (the machine is shared).
#include "App/RootDerived.hpp"
#include "Shared/RootOrdering.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMeetings = 5000;
constexpr std::size_t kNotesBytes = 8 * 1024;

const char* const kWords[] = {"agenda",   "review",   "Budget",   "ação",      "próximos", "passos",
                              "Über",     "Straße",   "decision", "follow-up", "owner",    "launch",
                              "customer", "feedback", "Q3",       "timeline",  "risks",    "notes",
                              "— ",       "café",     "design",   "hiring",    "metrics",  "roadmap"};

std::vector<Meeting> makeMeetings() {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::vector<Meeting> meetings;
    meetings.reserve(kMeetings);
    for (int i = 0; i < kMeetings; ++i) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.title = "Weekly sync " + std::to_string(i);
        std::string notes;
        notes.reserve(kNotesBytes + 64);
        // Every 50th note mentions the rare phrase near its end, every 3rd the common one early.
        if (i % 3 == 0) notes += "## Kick-off\n";
        while (notes.size() < kNotesBytes - 40) {
            notes += kWords[word(random)];
            notes += notes.size() % 97 < 8 ? "\n- " : " ";
        }
        if (i % 50 == 0) notes += "Quarterly ÉTÉ Retrospective";
        m.notes = std::move(notes);
        m.startedAt = feature::Date{1.8e9 - i * 3600.0};
        meetings.push_back(std::move(m));
    }
    return meetings;
}

const std::vector<Meeting>& meetings() {
    static const std::vector<Meeting> shared = makeMeetings();
    return shared;
}

// The root state holding the same meetings.
RootState& rootState() {
    static RootState state = [] {
        RootState s;
        s.meetings = feature::IdentifiedArray<Meeting>(meetings());
        return s;
    }();
    return state;
}

std::string foldWhole(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.foldCase();
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

bool plainContains(const std::string& text, const std::string& foldedQuery) {
    const std::string folded = foldWhole(text);
    return std::search(folded.begin(), folded.end(), foldedQuery.begin(), foldedQuery.end()) != folded.end();
}

std::vector<Meeting> plainSearch(const std::vector<Meeting>& all, const std::string& query) {
    std::vector<Meeting> found;
    const std::string_view trimmed = trimmedSearchQuery(query);
    if (trimmed.empty()) return found;
    const std::string folded = foldWhole(std::string(trimmed));
    for (const Meeting& meeting : all) {
        if (plainContains(meeting.title, folded) || plainContains(meeting.notes, folded)) {
            found.push_back(meeting);
        }
    }
    return found;
}

const std::string kQueries[] = {"  été retrospective ", "kick-off", "nowhere to be found"};

void BM_RootSearchResults(benchmark::State& state) {
    RootState& root = rootState();
    root.searchQuery = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = searchResults(root);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kMeetings * kNotesBytes));
}
BENCHMARK(BM_RootSearchResults)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PlainFoldThenSearch(benchmark::State& state) {
    const std::string& query = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = plainSearch(meetings(), query);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kMeetings * kNotesBytes));
}
BENCHMARK(BM_PlainFoldThenSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void closingLines(const bench::Medians& m) {
    for (int i = 0; i < 3; ++i) {
        const double root = m.cpu("BM_RootSearchResults/" + std::to_string(i));
        const double plain = m.cpu("BM_PlainFoldThenSearch/" + std::to_string(i));
        std::printf("query \"%s\": root %.2f ms, plain %.2f ms, ratio root/plain %.2f (medians)\n",
                    kQueries[i].c_str(), root, plain, plain > 0 ? root / plain : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Both searches must agree before either is timed.
    for (const auto& query : kQueries) {
        rootState().searchQuery = query;
        const auto a = searchResults(rootState());
        const auto b = plainSearch(meetings(), query);
        if (a != b) {
            std::fprintf(stderr, "the searches disagree on \"%s\": %zu and %zu\n", query.c_str(), a.size(),
                         b.size());
            return 1;
        }
    }
    return bench::runWithMedians(argc, argv, closingLines);
}
