// titleChanged on an open reminder's page, reduced through the root's reminders screen scope (the root's
// collections lent into a copy of the feature state and taken out again) with 1,000 and 10,000 reminders,
// next to the same reduce on a bare feature state holding the same reminders. The copy-in must stay O(1):
// the lent collections share their storage. The last lines report the ratio root / bare per size.
#include "App/AppFeature.hpp"

#include <feature/clock.hpp>
#include <feature/dependencies.hpp>

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QUuid idOf(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return QUuid::fromString(QString::fromLatin1(text));
}

feature::IdentifiedArray<Reminder> reminders(int count) {
    std::vector<Reminder> all;
    all.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        Reminder r;
        r.id = idOf(i);
        r.teamID = idOf(900000);
        r.title = "Reminder " + std::to_string(i);
        r.position = i;
        all.push_back(std::move(r));
    }
    return feature::IdentifiedArray<Reminder>(std::move(all));
}

RemindersFeature::State openOn(RemindersFeature::State state, const Reminder& open) {
    state.expanded = open.id;
    state.editing = ReminderEdit(open);
    return state;
}

template <class Body>
void withTestClock(Body&& body) {
    auto clock = std::make_shared<feature::TestClock>();
    feature::withDependencies([&](feature::DependencyValues& d) { d.clock = clock; },
                              std::forward<Body>(body));
}


void BM_TitleChangedThroughRootScope(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    AppFeature feature;
    AppFeature::State root;
    root.reminders = reminders(count);
    root.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all));
    root.remindersUI = openOn(root.remindersUI, root.reminders[0]);
    int n = 0;
    withTestClock([&] {
        for (auto _ : st) {
            auto effect =
                feature.reduce(root, AppFeature::Action(AppFeature::RemindersScreen{
                                         RemindersFeature::TitleChanged{"Reminder " + std::to_string(++n)}}));
            benchmark::DoNotOptimize(effect);
        }
    });
    st.SetItemsProcessed(st.iterations());
}

void BM_TitleChangedOnBareState(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    RemindersFeature feature;
    RemindersFeature::State state;
    state.reminders = reminders(count);
    state.list = ReminderList::of(ReminderList::Kind::all);
    state = openOn(state, state.reminders[0]);
    int n = 0;
    withTestClock([&] {
        for (auto _ : st) {
            auto effect =
                feature.reduce(state, RemindersFeature::TitleChanged{"Reminder " + std::to_string(++n)});
            benchmark::DoNotOptimize(effect);
        }
    });
    st.SetItemsProcessed(st.iterations());
}

BENCHMARK(BM_TitleChangedThroughRootScope)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TitleChangedOnBareState)->Arg(1000)->Arg(10000);

void closingLines(const bench::Medians& m) {
    for (const int size : {1000, 10000}) {
        const double root = m.cpu("BM_TitleChangedThroughRootScope/" + std::to_string(size));
        const double bare = m.cpu("BM_TitleChangedOnBareState/" + std::to_string(size));
        if (bare > 0)
            std::printf("titleChanged with %d reminders: root scope / bare state = %.2f (medians)\n", size,
                        root / bare);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, closingLines);
}
