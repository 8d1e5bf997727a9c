// Opening the menu-bar panel with 200 reminders: a render of the panel view into the row widgets it already
// holds, next to computing its view models alone (the groups, the rows' texts, the recent meetings). The
// closing line gives the ratio.
#include "App/RootMenuBar.hpp"
#include "MenuBar/PanelModel.hpp"
#include "MenuBar/PanelViews.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

using State = AppFeature::State;

QUuid id(int n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

const feature::Calendar& utc() {
    static const feature::Calendar calendar;
    return calendar;
}

feature::Date reference() {
    feature::DateComponents c;
    c.year = 2026;
    c.month = 12;
    c.day = 17;
    c.hour = 10;
    return utc().date(c);
}

// 200 open reminders over three weeks, some timed, in the personal team; the Scheduled list shown.
State panelState() {
    State s;
    Account account;
    account.person.name = "Ana Souza";
    account.person.id = id(9);
    Team personal = Team::personal(id(1));
    account.teams = {personal};
    s.account = account;
    s.teams = feature::IdentifiedArray<Team>({personal});
    s.countsDate = reference();
    std::vector<Reminder> reminders;
    for (int i = 0; i < 200; ++i) {
        Reminder r;
        r.id = id(100 + i);
        r.teamID = id(1);
        r.title = "Reminder number " + std::to_string(i) + " with a title of ordinary length";
        r.dueDate = DateComponents::ymd(2026, 12, 10 + i % 21);
        if (i % 3 == 0) r.dueTime = DateComponents::hm(8 + i % 10, (i * 7) % 60);
        r.position = i;
        reminders.push_back(r);
    }
    s.reminders = feature::IdentifiedArray<Reminder>(reminders);
    s.menuBar.list = ReminderList::of(ReminderList::Kind::scheduled);
    return s;
}

struct Box {
    State state = panelState();
    std::vector<std::weak_ptr<RootViewStore::Observer>> observers;

    RootViewStore store() {
        return RootViewStore([this] { return &state; }, [](AppFeature::Action) {},
                             [this](RootViewStore::Observer fn) -> feature::Observation {
                                 auto held = std::make_shared<RootViewStore::Observer>(std::move(fn));
                                 observers.push_back(held);
                                 return held;
                             });
    }
    void changed(const State& before) {
        for (auto& weak : observers)
            if (auto fn = weak.lock()) (*fn)(&before, &state);
    }
};

PanelEnvironment environment() {
    return {[] { return reference(); }, utc(), feature::Locale{"en_US"}};
}

void BM_RenderPanel(benchmark::State& run) {
    Box box;
    MenuBarPanelView view(RootMenuBar::panel(box.store()), {}, environment());
    view.resize(view.sizeHint());
    for (auto _ : run) {
        // A new reference moment: every group and row is worked out and drawn into its kept widget.
        const State before = box.state;
        box.state.countsDate = box.state.countsDate + 1;
        box.changed(before);
        benchmark::DoNotOptimize(view.sizeHint());
    }
}
BENCHMARK(BM_RenderPanel)->Unit(benchmark::kMillisecond);

void BM_ComputeModels(benchmark::State& run) {
    State state = panelState();
    const feature::Locale en{"en_US"};
    for (auto _ : run) {
        state.countsDate = state.countsDate + 1;
        auto groups = RootMenuBar::groups(state, utc(), en);
        auto meetings = RootMenuBar::meetings(state, reference(), utc(), en);
        benchmark::DoNotOptimize(groups);
        benchmark::DoNotOptimize(meetings);
    }
}
BENCHMARK(BM_ComputeModels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ClosingLineReporter reporter([](const bench::CpuTimes& times) {
        const double render = bench::cpuTime(times, "BM_RenderPanel");
        const double models = bench::cpuTime(times, "BM_ComputeModels");
        if (render > 0 && models > 0)
            std::printf("opening the panel with 200 reminders: %.2f ms, its view models alone %.2f ms, ratio %.2f\n",
                        render, models, render / models);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
