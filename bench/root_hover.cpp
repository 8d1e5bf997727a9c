// 100,000 hover actions (a hover and its end, alternating over 50 rows) reduced through the whole root
// composition, `AppFeature::reduce` with its children's scopes and closing steps, next to a bare std::visit
// calling the same two handlers on a bare optional. The last line reports the ratio root / bare in CPU time
// (the machine is shared).
#include "App/AppFeature.hpp"

#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <variant>
#include <vector>

namespace {

constexpr int kActions = 100'000;

const std::vector<QUuid>& rows() {
    static const std::vector<QUuid> ids = [] {
        std::vector<QUuid> made;
        for (int i = 0; i < 50; ++i) made.push_back(QUuid::createUuid());
        return made;
    }();
    return ids;
}

void BM_RootComposition(benchmark::State& state) {
    AppFeature feature;
    AppFeature::State root;
    std::vector<AppFeature::Action> actions;
    actions.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        const QUuid& id = rows()[static_cast<std::size_t>(i / 2) % rows().size()];
        if (i % 2 == 0) {
            actions.emplace_back(AppFeature::MeetingHovered{id});
        } else {
            actions.emplace_back(AppFeature::MeetingHoverEnded{id});
        }
    }
    for (auto _ : state) {
        for (const auto& action : actions) {
            auto effect = feature.reduce(root, action);
            benchmark::DoNotOptimize(effect);
        }
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_RootComposition)->Unit(benchmark::kMillisecond);

struct Hovered {
    QUuid id;
};
struct HoverEnded {
    QUuid id;
};

void BM_BareVisit(benchmark::State& state) {
    std::optional<QUuid> hovered;
    std::vector<std::variant<Hovered, HoverEnded>> actions;
    actions.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        const QUuid& id = rows()[static_cast<std::size_t>(i / 2) % rows().size()];
        if (i % 2 == 0) {
            actions.emplace_back(Hovered{id});
        } else {
            actions.emplace_back(HoverEnded{id});
        }
    }
    for (auto _ : state) {
        for (const auto& action : actions) {
            std::visit(
                [&hovered](const auto& a) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Hovered>) {
                        hovered = a.id;
                    } else if (hovered == a.id) {
                        hovered.reset();
                    }
                },
                action);
            benchmark::DoNotOptimize(hovered);
        }
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_BareVisit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithClosingLine(argc, argv, [](const bench::CpuTimes& times) {
        const double root = bench::cpuTime(times, "BM_RootComposition");
        const double bare = bench::cpuTime(times, "BM_BareVisit");
        std::printf("100,000 hovers: root %.2f ms, bare %.3f ms, ratio root/bare %.0f\n", root, bare,
                    bare > 0 ? root / bare : 0.0);
    });
}
