// A large account's first sync as the window's observers of the root live it: 10,000 meetings and 5,000
// reminders (a tenth overdue, a third in one of 20 lists). Each root change runs what the menu-bar icon, the
// sidebar and the home page read of the reminders (`menuBarIconState`, the sidebar's built-in and list rows,
// `reminderCounts`); next to it, the same root change with no observer. The replay stores the 10,000
// meetings in 100 batches through the root's reducer, each batch followed by 99 small root changes that
// leave the reminders alone, and reports its longest turn (reduce and observers). The last line gives the
// observers' cost per change, the change alone and the ratio, from medians.
#include "App/AppFeature.hpp"
#include "App/RootDerived.hpp"
#include "App/RootSidebar.hpp"
#include "ratio_report.hpp"

#include <feature/dependencies.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMeetings = 10'000;
constexpr int kReminders = 5'000;
constexpr int kLists = 20;
constexpr int kBatch = 100;

const QUuid kTeam = QUuid::fromString(QStringLiteral("0c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d"));
const feature::Date kNow{1'798'488'000};  // 2026-12-28 20:00 UTC

QUuid numbered(int kind, int i) {
    return QUuid::fromString(QStringLiteral("%1-0000-4000-8000-%2")
                                 .arg(kind, 8, 10, QLatin1Char('0'))
                                 .arg(i, 12, 10, QLatin1Char('0')));
}

Meeting meetingAt(int i) {
    Meeting m;
    m.id = numbered(1, i);
    m.title = "Weekly sync " + std::to_string(i);
    m.notes = "Agenda and decisions of meeting " + std::to_string(i);
    m.startedAt = feature::Date{1.79e9 - i * 3600.0};
    m.endedAt = m.startedAt + 1800;
    m.duration = 1800;
    m.teamID = kTeam;
    m.notesVersion = 3;
    return m;
}

RootState baseState() {
    RootState s;
    s.teams = feature::IdentifiedArray<Team>{Team::personal(kTeam)};
    s.countsDate = kNow;
    std::vector<ReminderListModel> lists;
    for (int i = 0; i < kLists; ++i) {
        ReminderListModel l;
        l.id = numbered(2, i);
        l.name = "List " + std::to_string(i);
        l.position = i;
        lists.push_back(std::move(l));
    }
    s.lists = feature::IdentifiedArray<ReminderListModel>(std::move(lists));
    std::vector<Reminder> reminders;
    for (int i = 0; i < kReminders; ++i) {
        Reminder r;
        r.id = numbered(3, i);
        r.title = "Reminder " + std::to_string(i);
        r.teamID = kTeam;
        r.position = i;
        if (i % 3 == 0) r.listID = numbered(2, i % kLists);
        if (i % 10 == 0) r.dueDate = DateComponents::ymd(2026, 12, 20);  // overdue
        if (i % 10 == 1) r.dueDate = DateComponents::ymd(2027, 1, 5);
        if (i % 7 == 0) r.completedAt = feature::Date{1.79e9};
        reminders.push_back(std::move(r));
    }
    s.reminders = feature::IdentifiedArray<Reminder>(std::move(reminders));
    return s;
}

RootState& fullState() {
    static RootState state = [] {
        RootState s = baseState();
        std::vector<Meeting> meetings;
        for (int i = 0; i < kMeetings; ++i) meetings.push_back(meetingAt(i));
        s.meetings = feature::IdentifiedArray<Meeting>(std::move(meetings));
        return s;
    }();
    return state;
}

// What the observers of the root read of the reminders after a change.
std::int64_t observe(const RootState& state) {
    std::int64_t seen = menuBarIconState(state);
    for (const auto& row : RootSidebar::builtInRows(state)) seen += row.count;
    for (const auto& row : RootSidebar::listRows(state)) seen += row.count;
    seen += reminderCounts(state).today;
    return seen;
}

// A small root change that leaves the reminders alone: a meeting's title.
void smallChange(RootState& state, int n) {
    const QUuid id = state.meetings[static_cast<std::size_t>(n) % state.meetings.size()].id;
    state.meetings.modify(id, [n](Meeting& m) { m.title = "Retitled " + std::to_string(n); });
}

void BM_RootChangeWithObservers(benchmark::State& state) {
    RootState root = fullState();
    int n = 0;
    for (auto _ : state) {
        const RootState before = root;  // as the store keeps the state before a change for its observers
        smallChange(root, ++n);
        benchmark::DoNotOptimize(observe(root));
    }
}
BENCHMARK(BM_RootChangeWithObservers)->Unit(benchmark::kMicrosecond);

void BM_RootChangeAlone(benchmark::State& state) {
    RootState root = fullState();
    int n = 0;
    for (auto _ : state) {
        const RootState before = root;
        smallChange(root, ++n);
        benchmark::DoNotOptimize(root.meetings.size());
    }
}
BENCHMARK(BM_RootChangeAlone)->Unit(benchmark::kMicrosecond);

// The whole first sync, batch by batch; the longest turn in ms as a counter.
void BM_FirstSyncReplay(benchmark::State& state) {
    AppFeature feature;
    std::vector<Meeting> all;
    for (int i = 0; i < kMeetings; ++i) all.push_back(meetingAt(i));
    double longest = 0;
    for (auto _ : state) {
        RootState root = baseState();
        for (int stored = kBatch; stored <= kMeetings; stored += kBatch) {
            const auto start = std::chrono::steady_clock::now();
            std::vector<Meeting> loaded(all.begin(), all.begin() + stored);
            std::vector<QUuid> changed;
            for (int i = stored - kBatch; i < stored; ++i)
                changed.push_back(all[static_cast<std::size_t>(i)].id);
            const AppFeature::Action action =
                AppFeature::MeetingsLoaded{std::move(loaded), std::nullopt, false, std::move(changed)};
            {
                const RootState before = root;
                auto effect = feature.reduce(root, action);
                benchmark::DoNotOptimize(effect);
            }
            benchmark::DoNotOptimize(observe(root));
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            for (int k = 0; k < kBatch - 1; ++k) {
                const auto turn = std::chrono::steady_clock::now();
                const RootState before = root;
                smallChange(root, stored + k);
                benchmark::DoNotOptimize(observe(root));
                longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - turn)
                                                .count());
            }
        }
        benchmark::DoNotOptimize(root.meetings.size());
    }
    state.counters["longestTurnMs"] = longest;
}
BENCHMARK(BM_FirstSyncReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

void closingLine(const bench::CpuTimes& times) {
    const double observed = bench::cpuTime(times, "BM_RootChangeWithObservers");
    const double alone = bench::cpuTime(times, "BM_RootChangeAlone");
    std::printf(
        "%d meetings, %d reminders: a root change with its observers %.1f us, the change alone %.1f us, "
        "ratio observed/alone %.2f; first sync in batches of %d: longest turn %.1f ms, all %.0f ms\n",
        kMeetings, kReminders, observed, alone, alone > 0 ? observed / alone : 0.0, kBatch,
        times.counter("BM_FirstSyncReplay/iterations:1", "longestTurnMs"),
        bench::cpuTime(times, "BM_FirstSyncReplay/iterations:1"));
}

}  // namespace

int main(int argc, char** argv) {
    return feature::withDependencies(
        [](feature::DependencyValues& values) {
            feature::Calendar::Options options;
            options.timeZone = "UTC";
            values.calendar = feature::Calendar(options);
        },
        [&] { return bench::runWithClosingLine(argc, argv, closingLine); });
}
