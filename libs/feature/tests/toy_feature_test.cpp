// The toy application through the test store: cancellation, presentation, the navigation stack, and the
// test store's own failures.
#include <gtest/gtest.h>

#include <optional>

#include "feature/clock.hpp"
#include "feature/test_store.hpp"
#include "gtest_issues.hpp"
#include "toy_feature.hpp"

namespace {

using namespace toy;
using feature::AsyncStream;
using feature::Dismiss;
using feature::seconds;
using feature::StackElement;
using feature::StackElementId;
using feature::StackPopFrom;
using feature::StackPush;
using feature::TestStore;
using State = App::State;

// A tick client whose stream the test feeds, and whose saves answer "saved <text>".
struct Ticks {
    feature::AsyncStream<int>::Continuation feed;
    std::shared_ptr<std::optional<AsyncStream<int>>> stream;
    bool terminated = false;

    Ticks() : Ticks(AsyncStream<int>::make()) {}
    explicit Ticks(std::pair<AsyncStream<int>, AsyncStream<int>::Continuation> made)
        : feed(made.second),
          stream(std::make_shared<std::optional<AsyncStream<int>>>(std::move(made.first))) {
        feed.onTermination([this] { terminated = true; });
    }
    TickClient client() const {
        auto s = stream;
        return TickClient{[s] { return std::move(**s); }, [](std::string text) { return "saved " + text; }};
    }
};

class ToyFeature : public ::testing::Test {
  protected:
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    Ticks ticks;
    std::function<void(feature::DependencyValues&)> deps() {
        return [this](feature::DependencyValues& d) {
            d.clock = clock;
            d.set<TickClient>(ticks.client());
        };
    }
    App::PathAction element(std::uint64_t id, Page::Action a) {
        return App::PathAction{StackElement<Page::Action>{StackElementId{id}, a}};
    }
    App::PathAction push(std::uint64_t id, std::string title) {
        return App::PathAction{StackPush<Page::State>{StackElementId{id}, Page::State{std::move(title), 0}}};
    }
};

TEST_F(ToyFeature, ChildOnFieldAndOnComputedProperty) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::CounterAction{Counter::Increment{}}, [](State& s) { s.counter.value = 1; });
    store.send(App::TotalAction{Counter::Decrement{}}, [](State& s) { s.total = -1; });
}

TEST_F(ToyFeature, SearchCancelsTheOneInFlight) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::Search{"a"});
    clock->advance(seconds(0.3));
    store.send(App::Search{"ab"});
    clock->advance(seconds(0.3));  // the first search would have answered now
    clock->advance(seconds(0.2));
    store.receive<App::SearchResult>([](const App::SearchResult& r) { return r.query == "ab"; },
                                     [](State& s) { s.log = {"found ab"}; });
}

TEST_F(ToyFeature, ChainRunsInOrderAndStopsMidwayWhenCancelled) {
    {
        TestStore<App> store(State{}, App{}, deps());
        store.send(App::Chain{});
        clock->advance(seconds(1));
        store.receive<App::Step>([](State& s) { s.log = {"step 1"}; });
        clock->advance(seconds(1));
        store.receive<App::Step>([](State& s) { s.log.push_back("step 2"); });
        store.receive<App::Step>([](State& s) { s.log.push_back("step 3"); });
    }
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::Chain{});
    clock->advance(seconds(1));
    store.receive<App::Step>([](State& s) { s.log = {"step 1"}; });
    store.send(App::StopChain{});
    clock->advance(seconds(10));
    EXPECT_EQ(store.runningEffects(), 0u);
    EXPECT_EQ(clock->sleepers(), 0u);
}

TEST_F(ToyFeature, MergedSendsAreReducedInListedOrderRightAfter) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::SendTwice{});
    store.receive<App::Noted>([](State& s) { s.log = {"first"}; });
    store.receive<App::Noted>([](State& s) { s.log.push_back("second"); });
}

TEST_F(ToyFeature, DismissingThePresentedChildEndsItsStream) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::OpenTimer{}, [](State& s) { s.timer = Timer::State{}; });
    store.send(App::TimerAction{Timer::Start{}});
    ticks.feed.yield(7);
    store.receive<Timer::Tick>([](State& s) {
        s.timer->ticks = {7};
        s.log = {"parent saw tick"};
    });
    store.send(App::TimerAction{Dismiss{}}, [](State& s) {
        s.log.push_back("parent saw dismiss");
        s.timer = std::nullopt;
    });
    EXPECT_TRUE(ticks.terminated);
    EXPECT_FALSE(ticks.feed.yield(8));  // the stream has ended: nothing more is delivered
    EXPECT_EQ(store.runningEffects(), 0u);
}

TEST_F(ToyFeature, ClearingOrReplacingThePresentedChildCancelsItsEffects) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "clear");
        Ticks fresh;
        TestStore<App> store(State{}, App{}, [&](feature::DependencyValues& d) {
            d.clock = clock;
            d.set<TickClient>(fresh.client());
        });
        store.send(App::OpenTimer{}, [](State& s) { s.timer = Timer::State{}; });
        store.send(App::TimerAction{Timer::Start{}});
        if (replace) {
            store.send(App::ReplaceTimer{}, [](State& s) { s.timer = Timer::State{}; });
        } else {
            store.send(App::CloseTimer{}, [](State& s) { s.timer = std::nullopt; });
        }
        EXPECT_TRUE(fresh.terminated);
        EXPECT_EQ(store.runningEffects(), 0u);
    }
}

TEST_F(ToyFeature, ActionForAnAbsentChildReachesOnlyTheParent) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::TimerAction{Timer::Tick{3}}, [](State& s) { s.log = {"parent saw tick"}; });
}

TEST_F(ToyFeature, DestinationChildReducesAndDismissesItself) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::OpenConfirm{"sure?"},
               [](State& s) { s.destination = Destination::ConfirmSheet{{"sure?"}}; });
    store.send(App::DestinationAction{Destination::ConfirmAction{Confirm::Confirmed{}}},
               [](State& s) { s.log = {"confirmed"}; });
    store.send(App::DestinationAction{Destination::ConfirmAction{Confirm::Cancelled{}}});
    store.receive<App::DestinationAction>(
        [](const App::DestinationAction& a) { return std::holds_alternative<Dismiss>(a.action); },
        [](State& s) { s.destination = std::nullopt; });
}

TEST_F(ToyFeature, DestinationCaseChangeCancelsTheOldCasesEffects) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(App::OpenTimerSheet{}, [](State& s) { s.destination = Destination::TimerSheet{}; });
    store.send(App::DestinationAction{Destination::TimerAction{Timer::Start{}}});
    store.send(App::OpenConfirm{"x"}, [](State& s) { s.destination = Destination::ConfirmSheet{{"x"}}; });
    EXPECT_TRUE(ticks.terminated);
}

TEST_F(ToyFeature, PopCancelsTheElementsEffectsAfterTheParentSawIt) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(push(0, "a"), [](State& s) { s.path.push(Page::State{"a", 0}); });
    store.send(element(0, Page::Load{}));
    clock->advance(seconds(0.5));
    store.send(App::PathAction{StackPopFrom{StackElementId{0}}}, [](State& s) {
        s.log = {"pop with 1 pages"};
        s.path.removeAll();
    });
    clock->advance(seconds(2));
    EXPECT_EQ(store.runningEffects(), 0u);
}

TEST_F(ToyFeature, DismissFromAnElementsEffectPopsItAndEverythingAbove) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(push(0, "a"), [](State& s) { s.path.push(Page::State{"a", 0}); });
    store.send(push(1, "b"), [](State& s) { s.path.push(Page::State{"b", 0}); });
    store.send(element(1, Page::Load{}));
    store.send(element(0, Page::Done{}));
    store.receive<StackPopFrom>([](const StackPopFrom& p) { return p.id == StackElementId{0}; },
                                [](State& s) {
                                    s.log = {"pop with 2 pages"};
                                    s.path.removeAll();
                                });
    clock->advance(seconds(2));  // the load of the page above was cancelled with it
    EXPECT_EQ(store.runningEffects(), 0u);
    store.send(element(1, Page::Loaded{}));  // an action for a vanished id is harmless
}

TEST_F(ToyFeature, TwoPagesOfOneKindNeverCancelEachOthersEffects) {
    TestStore<App> store(State{}, App{}, deps());
    store.send(push(0, "same"), [](State& s) { s.path.push(Page::State{"same", 0}); });
    store.send(push(1, "same"), [](State& s) { s.path.push(Page::State{"same", 0}); });
    store.send(element(0, Page::Load{}));
    clock->advance(seconds(0.5));
    store.send(element(1, Page::Load{}));  // cancel-in-flight, but in its own element's scope
    clock->advance(seconds(0.5));
    store.receive<Page::Loaded>([](State& s) { s.path.get(StackElementId{0})->loads = 1; });
    clock->advance(seconds(0.5));
    store.receive<Page::Loaded>([](State& s) { s.path.get(StackElementId{1})->loads = 1; });
}

// The test store's own failures, each seen through an issue capture.
TEST_F(ToyFeature, TestStoreFailsOnAWrongExpectedState) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, deps());
        store.send(App::CounterAction{Counter::Increment{}}, [](State& s) { s.counter.value = 2; });
    }
    ASSERT_EQ(issues.messages().size(), 1u);
    EXPECT_TRUE(issues.contains("counter.value:\n    - 2\n    + 1")) << issues.messages()[0];
    EXPECT_TRUE(issues.contains("toy_feature_test.cpp:")) << issues.messages()[0];
}

TEST_F(ToyFeature, TestStoreFailsOnAnActionNotAsserted) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, deps());
        store.send(App::SendTwice{});
    }
    EXPECT_TRUE(issues.contains("2 received action(s) were not asserted: Noted, Noted"));
}

TEST_F(ToyFeature, TestStoreFailsOnAnEffectStillRunning) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, deps());
        store.send(App::Search{"q"});
    }
    EXPECT_TRUE(issues.contains("1 effect(s) still running at the end of the test"));
    EXPECT_EQ(clock->sleepers(), 0u);  // and it was cancelled afterwards
}

TEST_F(ToyFeature, TestStoreFailsOnAnUnimplementedDependency) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, [this](feature::DependencyValues& d) { d.clock = clock; });
        store.send(App::OpenTimer{}, [](State& s) { s.timer = Timer::State{}; });
        store.send(App::TimerAction{Timer::Start{}});
    }
    EXPECT_EQ(issues.messages(), std::vector<std::string>{"Unimplemented: TickClient.ticks"});
}

TEST_F(ToyFeature, TestStoreFailsOnAnotherActionThanExpected) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, deps());
        store.send(App::SendTwice{});
        store.receive<App::Step>();
        store.skipReceivedActions();
    }
    ASSERT_EQ(issues.messages().size(), 1u);
    EXPECT_TRUE(issues.contains("expected to receive Step, received Noted")) << issues.messages()[0];
}

TEST_F(ToyFeature, NonExhaustiveStoreChecksOnlyTheClaimsMade) {
    feature::IssueCapture issues;
    {
        TestStore<App> store(State{}, App{}, deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(App::CounterAction{Counter::Increment{}});
        store.send(App::SendTwice{});
        store.receive<App::Noted>([](const App::Noted& n) { return n.what == "second"; },
                                  [](State& s) {
                                      s.log = {"first", "second"};
                                  });
        store.send(App::Search{"left running"});
    }
    EXPECT_TRUE(issues.messages().empty()) << issues.messages()[0];
}

}  // namespace
