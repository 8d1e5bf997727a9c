// The search page from a keystroke to its rendered results, over 1,000 meetings with 10 KB notes each: a
// key typed into the search field (offscreen) goes through the root store's action, the search, the day
// sections and the rows' repaint; next to it, a plain case-insensitive QString::contains over the same
// titles and notes. Each run types one letter or takes it back, so every keystroke changes the query. The
// last line reports the ratio page / plain in CPU time (the machine is shared). The first key on a page just
// opened over meetings never searched is timed beside the warm one, once the notes are folded ahead and typed
// at once while they are not, and beside the search that folds every note on the main thread.
#include "App/RootHomePages.hpp"
#include "Shared/RootOrdering.hpp"
#include "ratio_report.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kMeetings = 1000;
constexpr std::size_t kNotesBytes = 10 * 1024;

const char* const kWords[] = {"agenda", "review", "Budget", "ação",     "próximos", "passos",   "Über",
                              "Straße", "owner",  "launch", "customer", "feedback", "timeline", "risks",
                              "café",   "design", "hiring", "metrics",  "roadmap",  "decision"};

std::vector<Meeting> makeMeetings() {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::vector<Meeting> meetings;
    for (int i = 0; i < kMeetings; ++i) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.title = "Weekly sync " + std::to_string(i);
        m.teamID = Team::placeholderID();
        std::string notes;
        while (notes.size() < kNotesBytes - 40) {
            notes += kWords[word(random)];
            notes += notes.size() % 97 < 8 ? "\n- " : " ";
        }
        // Every 40th note ends with the phrase the keystrokes look for.
        if (i % 40 == 0) notes += "Quarterly Retrospective";
        m.notes = std::move(notes);
        m.startedAt = feature::Date{1.8e9 - i * 3600.0};
        meetings.push_back(std::move(m));
    }
    return meetings;
}

// The root's part for the page: the query stored as the reducer stores it, and the observers told.
struct SearchRoot {
    AppFeature::State state;
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers;

    RootViewStore store() {
        return RootViewStore([this] { return &state; },
                             [this](AppFeature::Action action) {
                                 const auto* query = std::get_if<AppFeature::SearchQueryChanged>(&action);
                                 if (!query) return;
                                 const AppFeature::State before = state;
                                 state.searchQuery = query->query;
                                 for (auto& weak : observers)
                                     if (auto fn = weak.lock()) (*fn)(&before, &state);
                             },
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers.push_back(held);
                                 return held;
                             });
    }
};

struct Texts {
    std::vector<QString> titles;
    std::vector<QString> notes;
};

const std::vector<Meeting>& meetings() {
    static const std::vector<Meeting> shared = makeMeetings();
    return shared;
}

const Texts& texts() {
    static const Texts shared = [] {
        Texts t;
        for (const Meeting& m : meetings()) {
            t.titles.push_back(QString::fromStdString(m.title));
            t.notes.push_back(QString::fromStdString(m.notes));
        }
        return t;
    }();
    return shared;
}

void BM_SearchPageKeystroke(benchmark::State& state) {
    SearchRoot root;
    root.state.meetings = feature::IdentifiedArray<Meeting>(meetings());
    root.state.searchQuery = "retrospectiv";
    SearchView page(RootHomePages::searchPage(root.store()),
                    {[] { return feature::Date{1.8e9}; }, feature::Calendar(), feature::Locale{"en_US"}});
    page.resize(860, 900);
    page.show();
    QCoreApplication::processEvents();
    QLineEdit* field = page.field();
    field->setCursorPosition(static_cast<int>(field->text().size()));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, Qt::Key_E);
        typed = !typed;
        page.repaint();
    }
    state.counters["results"] = static_cast<double>(searchResults(root.state).size());
}
BENCHMARK(BM_SearchPageKeystroke)->Unit(benchmark::kMillisecond);

// The same meetings under new identifiers: none of their notes is folded yet.
feature::IdentifiedArray<Meeting> unseenMeetings() {
    std::vector<Meeting> copy = meetings();
    for (Meeting& m : copy) m.id = QUuid::createUuid();
    return feature::IdentifiedArray<Meeting>(std::move(copy));
}

// The search page over the root's meetings, shown and painted once.
std::unique_ptr<SearchView> openedPage(SearchRoot& root) {
    auto page = std::make_unique<SearchView>(
        RootHomePages::searchPage(root.store()),
        PageEnvironment{[] { return feature::Date{1.8e9}; }, feature::Calendar(), feature::Locale{"en_US"}});
    page->resize(860, 900);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

// The first key on a page just opened over meetings never searched: the notes folded ahead while the page
// opened (the person's way to the key is left out: the folding thread is waited for outside the timing).
void BM_SearchPageFirstKey(benchmark::State& state) {
    std::size_t results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchRoot root;
        root.state.meetings = unseenMeetings();
        std::unique_ptr<SearchView> page = openedPage(root);
        FoldedNotes::waitUntilPrepared();
        state.ResumeTiming();
        QTest::keyClick(page->field(), Qt::Key_Q);
        page->repaint();
        state.PauseTiming();
        results = searchResults(root.state).size();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_SearchPageFirstKey)->Unit(benchmark::kMillisecond);

// The first key typed at once after the page opens over meetings never searched, while the folding thread
// has only begun: from the key to the page repainted with what the folded notes show. When the rest is
// folded off the main thread the page shows every result; the time from the key to that render is reported
// beside it (outside the timing), and a page that never shows them all fails the run.
void BM_SearchPageKeyAtOnce(benchmark::State& state) {
    const std::size_t expected = searchMeetings(unseenMeetings(), "q", feature::Locale{"en_US"}).size();
    double allShownMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchRoot root;
        root.state.meetings = unseenMeetings();
        std::unique_ptr<SearchView> page = openedPage(root);
        state.ResumeTiming();
        const auto typed = std::chrono::steady_clock::now();
        QTest::keyClick(page->field(), Qt::Key_Q);
        page->repaint();
        state.PauseTiming();
        const auto allShown = [&] {
            std::size_t shown = 0;
            for (const Meeting& m : root.state.meetings) shown += page->sections()->rowGeometry(m.id) ? 1 : 0;
            return shown == expected;
        };
        while (!allShown() && std::chrono::steady_clock::now() - typed < std::chrono::seconds(10))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!allShown()) {
            state.SkipWithError("the page never showed every result");
            break;
        }
        allShownMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - typed).count();
        page.reset();
        FoldedNotes::waitUntilPrepared();
        state.ResumeTiming();
    }
    state.counters["results"] = static_cast<double>(expected);
    state.counters["all_shown_ms"] =
        benchmark::Counter(allShownMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchPageKeyAtOnce)->Unit(benchmark::kMillisecond);

// What the first key cost when it folded every note itself: one search over meetings never searched, with
// nothing folded ahead.
void BM_FirstSearchFoldingEveryNote(benchmark::State& state) {
    std::size_t results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const feature::IdentifiedArray<Meeting> unseen = unseenMeetings();
        state.ResumeTiming();
        results = searchMeetings(unseen, "q", feature::Locale{"en_US"}).size();
    }
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_FirstSearchFoldingEveryNote)->Unit(benchmark::kMillisecond);

void BM_PlainContainsScan(benchmark::State& state) {
    const Texts& all = texts();
    const QString queries[] = {QStringLiteral("retrospective"), QStringLiteral("retrospectiv")};
    bool typed = false;
    std::size_t found = 0;
    for (auto _ : state) {
        const QString& query = queries[typed ? 1 : 0];
        typed = !typed;
        found = 0;
        for (std::size_t i = 0; i < all.titles.size(); ++i)
            if (all.titles[i].contains(query, Qt::CaseInsensitive) ||
                all.notes[i].contains(query, Qt::CaseInsensitive))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK(BM_PlainContainsScan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ClosingLineReporter reporter([](const bench::CpuTimes& times) {
        const double page = bench::cpuTime(times, "BM_SearchPageKeystroke");
        const double plain = bench::cpuTime(times, "BM_PlainContainsScan");
        std::printf(
            "keystroke to rendered results %.2f ms, plain contains scan %.2f ms, ratio page/plain %.2f\n",
            page, plain, plain > 0 ? page / plain : 0.0);
        const double first = times.real("BM_SearchPageFirstKey");
        const double folding = times.real("BM_FirstSearchFoldingEveryNote");
        std::printf(
            "first key on a page just opened %.2f ms (wall), warm key %.2f ms; a first search folding "
            "every note itself %.2f ms\n",
            first, times.real("BM_SearchPageKeystroke"), folding);
        std::printf("a key typed at once after the page opens: shown in %.2f ms (wall, goal 16 ms)\n",
                    times.real("BM_SearchPageKeyAtOnce"));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
