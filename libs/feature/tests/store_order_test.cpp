// The store's delivery rules on local features: the order of reentrant sends, the dependencies an
// effect sees, and turns given up by effects that never started.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "feature/store.hpp"
#include "feature/turnstile.hpp"
#include "gtest_issues.hpp"

namespace {

using feature::ManualExecutor;

// A feature that records the order in which it reduces.
struct Order {
    struct State {
        std::vector<std::string> seen;
        FEATURE_FIELDS(State, seen)
    };
    struct Named {
        std::string name;
    };
    using Action = std::variant<Named>;
    feature::Effect<Action> reduce(State& s, const Action& a) {
        using E = feature::Effect<Action>;
        const auto& n = std::get<Named>(a).name;
        s.seen.push_back(n);
        if (n == "A") return E::merge(E::send(Named{"B"}), E::send(Named{"C"}));
        if (n == "B") return E::send(Named{"D"});
        return E::none();
    }
};

TEST(Store, ReentrantSendsAreReducedOneAtATimeInArrivalOrder) {
    ManualExecutor main;
    feature::Store<Order> store(Order::State{}, {&main, &main, feature::DependencyValues::test()});
    std::vector<std::string> notified;
    bool sentFromObserver = false;
    auto observation = store.observe([&](const Order::State& before, const Order::State& after) {
        notified.push_back(std::to_string(before.seen.size()) + "->" + std::to_string(after.seen.size()));
        if (!sentFromObserver) {
            sentFromObserver = true;
            store.send(Order::Named{"E"});
        }
    });
    store.send(Order::Named{"A"});
    EXPECT_EQ(store.state().seen, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // One notification per drained batch: A with its sends, then the observer's own send.
    EXPECT_EQ(notified, (std::vector<std::string>{"0->4", "4->5"}));
}

// Observers that send from their call, as a render does when it hides the hovered row: each call returns
// before the next begins, the send is reduced after the notification in progress, and the observers are told
// once more; a chain of such sends ends when the last one sends nothing.
TEST(Store, AnObserversSendWaitsForTheNotificationInProgress) {
    ManualExecutor main;
    feature::Store<Order> store(Order::State{}, {&main, &main, feature::DependencyValues::test()});
    struct Call {
        std::string who;
        std::size_t before, after;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    int depth = 0;
    int deepest = 0;
    // The first observer keeps sending until "H" has been reduced; the second only watches.
    auto sending = store.observe([&](const Order::State& before, const Order::State& after) {
        deepest = std::max(deepest, ++depth);
        calls.push_back({"sender", before.seen.size(), after.seen.size()});
        const std::string last = after.seen.back();
        if (last < "H") store.send(Order::Named{std::string(1, static_cast<char>(last[0] + 1))});
        // What it sent is not reduced yet: its own call sees the state it was told about.
        EXPECT_EQ(store.state().seen.size(), after.seen.size());
        --depth;
    });
    auto watching = store.observe([&](const Order::State& before, const Order::State& after) {
        deepest = std::max(deepest, ++depth);
        calls.push_back({"watcher", before.seen.size(), after.seen.size()});
        --depth;
    });
    store.send(Order::Named{"D"});  // D sends nothing; the chain then runs E, F, G, H
    EXPECT_EQ(store.state().seen, (std::vector<std::string>{"D", "E", "F", "G", "H"}));
    EXPECT_EQ(deepest, 1);
    std::vector<Call> expected;
    for (std::size_t n = 0; n < 5; ++n) {
        expected.push_back({"sender", n, n + 1});
        expected.push_back({"watcher", n, n + 1});
    }
    EXPECT_EQ(calls, expected);
}

// An observer's send whose reduce sends more is reduced with those in one round, in the same order as when
// sent from outside.
TEST(Store, AnObserversSendKeepsTheOrderOfWhatItsReduceSends) {
    ManualExecutor main;
    feature::Store<Order> store(Order::State{}, {&main, &main, feature::DependencyValues::test()});
    std::vector<std::vector<std::string>> seenByObserver;
    auto observation = store.observe([&](const Order::State&, const Order::State& after) {
        seenByObserver.push_back(after.seen);
        if (after.seen.size() == 1) {
            store.send(Order::Named{"A"});
            store.send(Order::Named{"E"});
        }
    });
    store.send(Order::Named{"X"});
    EXPECT_EQ(store.state().seen, (std::vector<std::string>{"X", "A", "B", "C", "D", "E"}));
    EXPECT_EQ(seenByObserver, (std::vector<std::vector<std::string>>{{"X"}, {"X", "A", "B", "C", "D", "E"}}));
}

TEST(Store, EffectsSeeTheStoresDependenciesAndTheScopeOverride) {
    ManualExecutor main;
    auto deps = feature::DependencyValues::test();
    deps.now = [] { return feature::Date{100}; };
    struct Probe {
        struct State {
            std::vector<double> seen;
            FEATURE_FIELDS(State, seen)
        };
        struct Go {};
        struct Saw {
            double t;
        };
        using Action = std::variant<Go, Saw>;
        feature::Effect<Action> reduce(State& s, const Action& a) {
            using E = feature::Effect<Action>;
            if (auto* saw = std::get_if<Saw>(&a)) {
                s.seen.push_back(saw->t);
                return E::none();
            }
            auto body = [](feature::Send<Action> send) -> feature::Task<void> {
                co_await feature::blocking([] {});  // read after a hop, on a resumed task
                send(Saw{feature::dependencies().now().seconds});
            };
            auto changed = feature::withDependencies(
                [](feature::DependencyValues& d) { d.now = [] { return feature::Date{200}; }; },
                [&] { return E::run(body); });
            s.seen.push_back(feature::dependencies().now().seconds);
            return E::concatenate(E::run(body), std::move(changed));
        }
    };
    feature::Store<Probe> store(Probe::State{}, {&main, &main, deps});
    store.send(Probe::Go{});
    main.runAll();
    EXPECT_EQ(store.state().seen, (std::vector<double>{100, 100, 200}));
}

// Writes run in the order they were reduced; a write cancelled before its effect started gives up its turn.
struct Writes {
    struct State {
        std::vector<int> written;
        FEATURE_FIELDS(State, written)
    };
    struct Write {
        int n;
    };
    struct Written {
        int n;
    };
    struct Drop {
        int n;
    };
    using Action = std::variant<Write, Written, Drop>;

    std::shared_ptr<feature::Turnstile> turnstile = std::make_shared<feature::Turnstile>();

    feature::Effect<Action> reduce(State& s, const Action& a) {
        using E = feature::Effect<Action>;
        if (auto* w = std::get_if<Write>(&a)) {
            auto ticket = turnstile->take();
            return E::run([ticket, n = w->n](feature::Send<Action> send) -> feature::Task<void> {
                       co_await ticket.turn();
                       send(Written{n});
                   })
                .cancellable(w->n);
        }
        if (auto* w = std::get_if<Written>(&a)) s.written.push_back(w->n);
        if (auto* d = std::get_if<Drop>(&a)) return E::cancel(d->n);
        return E::none();
    }
};

TEST(Store, TicketOfAnEffectThatNeverStartedGivesUpItsTurn) {
    ManualExecutor main;
    feature::Store<Writes> store(Writes::State{}, {&main, &main, feature::DependencyValues::test()});
    store.send(Writes::Write{1});
    store.send(Writes::Write{2});
    store.send(Writes::Drop{1});  // before the first write's effect has started
    store.send(Writes::Write{3});
    main.runAll();
    EXPECT_EQ(store.state().written, (std::vector<int>{2, 3}));
    EXPECT_EQ(store.runningEffects(), 0u);
}

}  // namespace
