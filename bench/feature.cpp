// Actions per second through a store whose feature scopes a child and answers with a merge of sends, next to
// calling the same reduce functions directly; and the cost of a change set on a state of 60 fields. The
// reporter prints the store's rate as a share of the direct one.
#include "ratio_report.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <variant>

#include "feature/compose.hpp"
#include "feature/fields.hpp"
#include "feature/store.hpp"

namespace {

using feature::Effect;

struct Counter {
    struct State {
        int value = 0;
        FEATURE_FIELDS(State, value)
    };
    struct Increment {};
    using Action = std::variant<Increment>;
    Effect<Action> reduce(State& s, const Action&) {
        ++s.value;
        return Effect<Action>::none();
    }
};

struct Root {
    struct State {
        Counter::State counter;
        int taps = 0;
        int notes = 0;
        FEATURE_FIELDS(State, counter, taps, notes)
    };
    struct CounterAction {
        Counter::Action action;
    };
    struct Tap {};
    struct Note {};
    using Action = std::variant<CounterAction, Tap, Note>;

    Effect<Action> reduce(State& state, const Action& action) {
        return feature::Compose(state, action)
            .scope<CounterAction>(&State::counter, Counter{})
            .reduce([](State& s, const Action& a) { return core(s, a); });
    }
    // A tap answers with the child's increment and a note, sent in that order.
    static Effect<Action> core(State& s, const Action& a) {
        using E = Effect<Action>;
        if (std::holds_alternative<Tap>(a)) {
            ++s.taps;
            return E::merge(E::send(CounterAction{Counter::Increment{}}), E::send(Note{}));
        }
        if (std::holds_alternative<Note>(a)) ++s.notes;
        return E::none();
    }
};

// One tap is three reduces: the tap, the child's increment, the note.
void BM_Store_TapThroughScopedChild(benchmark::State& state) {
    feature::ManualExecutor main;
    feature::Store<Root> store(Root::State{}, {&main, &main, feature::DependencyValues::test()});
    for (auto _ : state) {
        store.send(Root::Tap{});
        benchmark::DoNotOptimize(store.state().notes);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_Store_TapThroughScopedChild);

// The same three steps, calling the reduce functions directly.
void BM_Direct_TapThroughScopedChild(benchmark::State& state) {
    Root::State s;
    Counter counter;
    for (auto _ : state) {
        auto tap = Root::core(s, Root::Tap{});
        auto inc = counter.reduce(s.counter, Counter::Increment{});
        auto note = Root::core(s, Root::Note{});
        benchmark::DoNotOptimize(tap);
        benchmark::DoNotOptimize(inc);
        benchmark::DoNotOptimize(note);
        benchmark::DoNotOptimize(s.notes);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_Direct_TapThroughScopedChild);

// clang-format off
struct Wide {
#define WIDE_ROW(n) int i##n = n; std::string s##n = "field " #n; double d##n = n * 0.5;
    WIDE_ROW(0) WIDE_ROW(1) WIDE_ROW(2) WIDE_ROW(3) WIDE_ROW(4) WIDE_ROW(5) WIDE_ROW(6) WIDE_ROW(7)
    WIDE_ROW(8) WIDE_ROW(9) WIDE_ROW(10) WIDE_ROW(11) WIDE_ROW(12) WIDE_ROW(13) WIDE_ROW(14) WIDE_ROW(15)
    WIDE_ROW(16) WIDE_ROW(17) WIDE_ROW(18) WIDE_ROW(19)
#undef WIDE_ROW
    FEATURE_FIELDS(Wide, i0, s0, d0, i1, s1, d1, i2, s2, d2, i3, s3, d3, i4, s4, d4, i5, s5, d5, i6, s6, d6, i7,
                   s7, d7, i8, s8, d8, i9, s9, d9, i10, s10, d10, i11, s11, d11, i12, s12, d12, i13, s13, d13,
                   i14, s14, d14, i15, s15, d15, i16, s16, d16, i17, s17, d17, i18, s18, d18, i19, s19, d19)
};
// clang-format on
static_assert(feature::fieldCount<Wide>() == 60);

void BM_ChangeSet_60Fields(benchmark::State& state) {
    Wide before, after;
    after.s17 = "changed";
    for (auto _ : state) {
        auto set = feature::changes(before, after);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeSet_60Fields);

void closingLines(const bench::Medians& m) {
    const double store = m.counter("BM_Store_TapThroughScopedChild", "items_per_second"),
                 direct = m.counter("BM_Direct_TapThroughScopedChild", "items_per_second");
    std::printf(
        "actions/s  store %.3g  direct %.3g  ratio store/direct %.3f (direct is %.1fx faster), medians\n",
        store, direct, direct > 0 ? store / direct : 0.0, store > 0 ? direct / store : 0.0);
    std::printf("change set of 60 fields: %.0f ns (median)\n", m.real("BM_ChangeSet_60Fields"));
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithMedians(argc, argv, closingLines);
}
