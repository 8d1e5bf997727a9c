// The home page over 10,000 meetings, shown offscreen at 860×700: what one state change costs the page, each
// from the store's notice to the frame painted (the posted events handled) — a hover moving to another row,
// the minute tick, one new meeting at the top — next to the render of one row alone (its inputs changed,
// then painted). Also the first screenful: the page made over the whole list and shown until its first
// frame. The last lines report each change / one row's render, as ratios of the medians.
#include "App/AppFeature.hpp"
#include "App/RootViewStore.hpp"
#include "App/RootHomePages.hpp"
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using State = AppFeature::State;
using Clock = std::chrono::steady_clock;

constexpr int kMeetings = 10'000;
constexpr double kNow = 1'796'040'000;  // Monday, 30 November 2026, 11:20 UTC
// The page's clock: still, but for the minute tick, which moves it a minute on each time.
double pageNow = kNow;

QUuid uuid(unsigned n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 16, QLatin1Char('0')));
}

PageEnvironment environment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return feature::Date{pageNow}; }, feature::Calendar(options), feature::Locale{"en_US"}};
}

Meeting meetingAt(unsigned n, double startedAt) {
    Meeting m;
    m.id = uuid(n);
    m.title = "Weekly sync " + std::to_string(n);
    m.notes = "Agenda and decisions of meeting " + std::to_string(n);
    m.teamID = uuid(2);
    m.folderID = uuid(20);
    m.startedAt = feature::Date{startedAt};
    return m;
}

// Ana in Acme with its Design folder, and a meeting every three hours back from now, newest first.
State account() {
    State s;
    Account account;
    account.person = Person{uuid(9), "Ana Souza", "ana@example.com", 0xC2553A};
    Team acme;
    acme.id = uuid(2);
    acme.name = "Acme";
    acme.color = 0x2F3E9E;
    acme.myRole = Role::owner;
    account.teams = {acme};
    s.account = account;
    s.teams = feature::IdentifiedArray<Team>({acme});
    s.folders = feature::IdentifiedArray<Folder>({Folder{uuid(20), uuid(2), "Design", 0x2E7D66}});
    std::vector<Meeting> meetings;
    meetings.reserve(kMeetings);
    for (int i = 0; i < kMeetings; ++i) meetings.push_back(meetingAt(100 + i, kNow - 600 - i * 3 * 3600.0));
    s.meetings = feature::IdentifiedArray<Meeting>(std::move(meetings));
    return s;
}

// A root store the benchmark edits: the views' observers told of each edit as the real store tells them.
class Root {
  public:
    State state = account();

    RootViewStore store() {
        return RootViewStore([this] { return &state; }, [](AppFeature::Action) {},
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers_.push_back(held);
                                 return held;
                             });
    }
    void notify(const State& before) {
        const auto observers = observers_;
        for (auto& weak : observers)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
    }

  private:
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers_;
};

struct Page {
    Root root;
    std::unique_ptr<HomeView> view;
    Page() {
        view = std::make_unique<HomeView>(RootHomePages::homePage(root.store()), environment());
        view->resize(860, 700);
        view->show();
        QCoreApplication::processEvents();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Page>& shared() {
    static std::unique_ptr<Page> page;
    return page;
}

Page& page() {
    if (!shared()) shared() = std::make_unique<Page>();
    return *shared();
}

// The handling of the notice and of what it posted (deletions, the repaint), timed by hand: the copy of the
// state before the edit is the store's, not the page's.
template <class Edit>
void timeChanges(benchmark::State& state, Edit edit) {
    Page& p = page();
    int n = 0;
    for (auto _ : state) {
        const State before = p.root.state;
        edit(p, n++);
        const auto t0 = Clock::now();
        p.root.notify(before);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

void BM_Hover(benchmark::State& state) {
    timeChanges(state, [](Page& p, int n) { p.root.state.hoveredMeetingID = uuid(100 + n % 4); });
}
BENCHMARK(BM_Hover)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MinuteTick(benchmark::State& state) {
    Page& p = page();
    for (auto _ : state) {
        pageNow += 60;  // the tick comes because a minute has passed: the rows' times move on
        const auto t0 = Clock::now();
        p.view->refresh();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // The clock back where the other cases expect it.
    pageNow = kNow;
    p.view->refresh();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_MinuteTick)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new meeting at the top, taken away again on the next iteration: every iteration is one meeting more or
// one less.
void BM_OneNewMeeting(benchmark::State& state) {
    timeChanges(state, [](Page& p, int n) {
        const Meeting fresh = meetingAt(50, kNow - 60);
        if (n % 2 == 0)
            p.root.state.meetings.insert(0, fresh);
        else
            p.root.state.meetings.remove(fresh.id);
    });
}
BENCHMARK(BM_OneNewMeeting)->UseManualTime()->Unit(benchmark::kMillisecond);

// One row's render and paint, its hover changed each time.
void BM_OneRowRender(benchmark::State& state) {
    Page& p = page();
    MeetingRow* row = p.view->sections()->row(uuid(101));
    if (!row) {
        state.SkipWithError("no row for the second meeting");
        return;
    }
    MeetingRowInputs inputs = row->inputs();
    const QString time = QStringLiteral("8:20 AM");
    for (auto _ : state) {
        inputs.isHovered = !inputs.isHovered;
        const auto t0 = Clock::now();
        row->render(inputs, time);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_OneRowRender)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new page over the whole list, shown and its first frame painted.
void BM_FirstScreenful(benchmark::State& state) {
    Root root;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto view = std::make_unique<HomeView>(RootHomePages::homePage(root.store()), environment());
        view->resize(860, 700);
        view->show();
        QCoreApplication::processEvents();
        const bool listed = view->sections()->row(uuid(100)) != nullptr;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!listed) {
            state.SkipWithError("the first row is not made");
            break;
        }
        state.counters["rows_made"] = double(view->sections()->madeRows().size());
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_FirstScreenful)->UseManualTime()->Unit(benchmark::kMillisecond);

void closingLines(const bench::Medians& m) {
    const double row = m.real("BM_OneRowRender/manual_time");
    const auto line = [&](const char* what, const char* name, double goal) {
        const double t = m.real(name);
        std::printf(
            "%d meetings, %s: %.3f ms (goal %.0f ms), one row's render %.3f ms, ratio %.1f (medians)\n",
            kMeetings, what, t, goal, row, row > 0 ? t / row : 0.0);
    };
    line("a hover", "BM_Hover/manual_time", 2);
    line("the minute tick", "BM_MinuteTick/manual_time", 20);
    line("one new meeting", "BM_OneNewMeeting/manual_time", 5);
    line("the first screenful", "BM_FirstScreenful/manual_time", 100);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::runWithMedians(argc, argv, closingLines);
    shared().reset();
    return status;
}
