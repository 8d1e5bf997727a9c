// A loaded meeting list of 10,000 meetings reaching the root while three meeting pages are open: the root's
// `meetingsLoaded` (the merge by version, the refresh of the changed meetings' pages, the new ones merged in
// newest first) next to a plain merge of the same arrays through a hash map and a std::stable_sort. Every 10th
// loaded meeting carries a newer version and another folder, the rest are equal; the load comes in store
// order (oldest first). The last line reports the ratio root / plain in CPU time (the machine is shared).
#include "App/AppFeature.hpp"
#include "App/RootDerived.hpp"
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMeetings = 10'000;

const QUuid kTeam = QUuid::fromString(QStringLiteral("0c9b8a7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d"));
const QUuid kFolder = QUuid::fromString(QStringLiteral("f0000000-0000-4000-8000-00000000000a"));

Meeting meetingAt(int i) {
    Meeting m;
    m.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
    m.title = "Weekly sync " + std::to_string(i);
    m.notes = "Agenda and decisions of meeting " + std::to_string(i);
    m.startedAt = feature::Date{1.8e9 - i * 3600.0};
    m.endedAt = m.startedAt + 1800;
    m.duration = 1800;
    m.teamID = kTeam;
    m.notesVersion = 3;
    return m;
}

// The listed meetings newest first, and the load in the store's order with every 10th meeting changed.
struct Arrays {
    std::vector<Meeting> listed;
    std::vector<Meeting> loaded;
    Arrays() {
        for (int i = 0; i < kMeetings; ++i) listed.push_back(meetingAt(i));
        for (int i = kMeetings - 1; i >= 0; --i) {
            Meeting m = meetingAt(i);
            if (i % 10 == 0) {
                m.notesVersion = 4;
                m.notes = m.notes.str() + " (edited)";
                m.folderID = kFolder;
            }
            loaded.push_back(std::move(m));
        }
    }
};

const Arrays& arrays() {
    static const Arrays shared;
    return shared;
}

RootState& rootState() {
    static RootState state = [] {
        RootState s;
        s.teams = feature::IdentifiedArray<Team>{Team::personal(kTeam)};
        s.folders = feature::IdentifiedArray<Folder>{Folder{kFolder, kTeam, "Specs", 0}};
        s.meetings = feature::IdentifiedArray<Meeting>(arrays().listed);
        for (int i : {0, 10, 5'000}) {
            s.path.push(AppPath::MeetingPage{meetingScreen(s, *s.meetings.find(arrays().listed[i].id))});
        }
        return s;
    }();
    return state;
}

struct UuidHash {
    std::size_t operator()(const QUuid& id) const { return qHash(id); }
};

std::vector<Meeting> plainMerge(std::vector<Meeting> listed, const std::vector<Meeting>& loaded) {
    std::unordered_map<QUuid, std::size_t, UuidHash> at;
    at.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) at.emplace(listed[i].id, i);
    for (const Meeting& fresh : loaded) {
        const auto found = at.find(fresh.id);
        if (found == at.end()) {
            at.emplace(fresh.id, listed.size());
            listed.push_back(fresh);
            continue;
        }
        Meeting& m = listed[found->second];
        m.teamID = fresh.teamID;
        m.folderID = fresh.folderID;
        m.recordedBy = fresh.recordedBy;
        m.lastEditedBy = fresh.lastEditedBy;
        m.lastEditedByID = fresh.lastEditedByID;
        if (m.notesVersion < fresh.notesVersion) {
            m.title = fresh.title;
            m.notes = fresh.notes;
            m.notesVersion = fresh.notesVersion;
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Meeting& a, const Meeting& b) { return a.startedAt > b.startedAt; });
    return listed;
}

void BM_RootMeetingsLoaded(benchmark::State& state) {
    AppFeature feature;
    const AppFeature::Action action = AppFeature::MeetingsLoaded{arrays().loaded, std::nullopt, false, {}};
    for (auto _ : state) {
        RootState root = rootState();
        auto effect = feature.reduce(root, action);
        benchmark::DoNotOptimize(effect);
        benchmark::DoNotOptimize(root.meetings.size());
    }
}
BENCHMARK(BM_RootMeetingsLoaded)->Unit(benchmark::kMillisecond);

void BM_PlainMergeAndStableSort(benchmark::State& state) {
    for (auto _ : state) {
        auto merged = plainMerge(arrays().listed, arrays().loaded);
        benchmark::DoNotOptimize(merged.data());
    }
}
BENCHMARK(BM_PlainMergeAndStableSort)->Unit(benchmark::kMillisecond);

void closingLine(const bench::CpuTimes& times) {
    const double root = bench::cpuTime(times, "BM_RootMeetingsLoaded");
    const double plain = bench::cpuTime(times, "BM_PlainMergeAndStableSort");
    std::printf("%d meetings, 3 pages: root %.2f ms, plain %.2f ms, ratio root/plain %.2f\n", kMeetings, root,
                plain, plain > 0 ? root / plain : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Both merges must agree before either is timed.
    RootState root = rootState();
    AppFeature feature;
    (void)feature.reduce(root, AppFeature::MeetingsLoaded{arrays().loaded, std::nullopt, false, {}});
    const std::vector<Meeting> plain = plainMerge(arrays().listed, arrays().loaded);
    if (!std::equal(root.meetings.begin(), root.meetings.end(), plain.begin(), plain.end())) {
        std::fprintf(stderr, "the merges disagree\n");
        return 1;
    }
    return bench::runWithClosingLine(argc, argv, closingLine);
}
