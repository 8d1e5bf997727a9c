// Tasks, executors, blocking calls, detached tasks and the store's delivery rules on the toy application, on
// real threads where the rule is about threads (the rules on local features: store_order_test.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "feature/attempt.hpp"
#include "feature/store.hpp"
#include "feature/task.hpp"
#include "gtest_issues.hpp"
#include "toy_feature.hpp"

namespace {

using namespace std::chrono_literals;
using feature::ManualExecutor;
using feature::Task;
using feature::WorkerPool;

feature::ContextPtr contextOn(feature::Executor& main, feature::Executor* blocking = nullptr) {
    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &main;
    ctx->blocking = blocking;
    ctx->cancel = feature::CancelState::make();
    return ctx;
}

Task<int> answer(std::vector<std::string>& log) {
    log.push_back("answer runs");
    co_return 42;
}

Task<int> failing() {
    throw std::runtime_error("boom");
    co_return 0;
}

TEST(Task, IsLazyAndPassesResultsAndExceptionsToTheAwaiter) {
    ManualExecutor main;
    std::vector<std::string> log;
    std::string caught;
    int got = 0;
    bool ended = false;
    feature::spawn(
        contextOn(main),
        [&]() -> Task<void> {
            auto t = answer(log);
            log.push_back("made");
            got = co_await t;
            try {
                co_await failing();
            } catch (const std::runtime_error& e) {
                caught = e.what();
            }
        },
        [&](std::exception_ptr e) { ended = !e; });
    EXPECT_TRUE(log.empty());  // spawning never runs inline
    main.runAll();
    EXPECT_EQ(log, (std::vector<std::string>{"made", "answer runs"}));
    EXPECT_EQ(got, 42);
    EXPECT_EQ(caught, "boom");
    EXPECT_TRUE(ended);
}

Task<void> failingWith(std::string what) {
    throw std::invalid_argument(what);
    co_return;
}

// One attempt gives the failure of its kind as a value, leaves the target as it was when the call failed,
// and lets another kind of failure pass; a blocking call is attempted the same way.
TEST(Task, AnAttemptGivesItsFailureAndKeepsTheTargetOnFailure) {
    ManualExecutor main;
    WorkerPool pool(1);
    std::vector<std::string> log;
    int got = 7, kept = 7, blocked = 0;
    std::optional<std::runtime_error> none, failed, blockingFailed;
    std::optional<std::runtime_error> dropped;
    std::string passed;
    bool done = false;
    feature::spawn(contextOn(main, &pool), [&]() -> Task<void> {
        none = co_await feature::attempt<std::runtime_error>(got, answer(log));
        failed = co_await feature::attempt<std::runtime_error>(kept, failing());
        auto blocking = [] { return 3; };
        blockingFailed = co_await feature::attempt<std::runtime_error>(blocked, feature::blocking(blocking));
        dropped = co_await feature::attempt<std::runtime_error>(answer(log));
        try {
            (void)co_await feature::attempt<std::runtime_error>(failingWith("other"));
        } catch (const std::invalid_argument& e) {
            passed = e.what();
        }
        done = true;
    });
    ASSERT_TRUE(main.runUntil([&] { return done; }, 5s));
    EXPECT_EQ(got, 42);
    EXPECT_FALSE(none.has_value());
    ASSERT_TRUE(failed.has_value());
    EXPECT_STREQ(failed->what(), "boom");
    EXPECT_EQ(kept, 7) << "a failed call wrote its target";
    EXPECT_EQ(blocked, 3);
    EXPECT_FALSE(blockingFailed.has_value());
    EXPECT_FALSE(dropped.has_value());
    EXPECT_EQ(log.size(), 2u) << "the call whose value is dropped still runs";
    EXPECT_EQ(passed, "other") << "a failure of another kind is not the attempt's";
}

TEST(Task, BlockingCallRunsOnTheWorkerPoolAndResumesOnTheMainExecutor) {
    ManualExecutor main;
    WorkerPool pool(2);
    std::thread::id before, inside, after;
    bool done = false;
    feature::spawn(contextOn(main, &pool), [&]() -> Task<void> {
        before = std::this_thread::get_id();
        inside = co_await feature::blocking([] { return std::this_thread::get_id(); });
        after = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(main.runUntil([&] { return done; }, 5s));
    EXPECT_EQ(before, std::this_thread::get_id());
    EXPECT_NE(inside, std::this_thread::get_id());
    EXPECT_EQ(after, std::this_thread::get_id());
}

TEST(Task, DetachedWorkFinishesWhenItsCallerIsCancelled) {
    ManualExecutor main;
    WorkerPool pool(1);
    auto ctx = contextOn(main, &pool);
    std::promise<void> release;
    auto gate = release.get_future().share();
    std::atomic<bool> saved{false};
    bool callerEnded = false;
    feature::spawn(
        ctx,
        [&]() -> Task<void> {
            auto save = [&, gate]() -> Task<void> {
                auto write = [&, gate] {
                    gate.wait();
                    saved = true;
                };
                co_await feature::blocking(write);
            };
            co_await feature::detached(save);
        },
        [&](std::exception_ptr) { callerEnded = true; });
    main.runAll();
    ctx->cancel->cancel();
    release.set_value();
    ASSERT_TRUE(main.runUntil([&] { return callerEnded; }, 5s));
    EXPECT_TRUE(saved);
}

// A blocking call under way runs to its end; what its effect sends after a cancellation is dropped.
TEST(Store, CallUnderWayFinishesButItsAnswerIsDroppedAfterCancellation) {
    ManualExecutor main;
    WorkerPool pool(2);
    std::promise<void> entered, release;
    auto gate = release.get_future().share();
    std::atomic<bool> finished{false};
    toy::TickClient client{feature::unimplemented<feature::AsyncStream<int>()>("TickClient.ticks"),
                           [&, gate](std::string text) {
                               entered.set_value();
                               gate.wait();
                               finished = true;
                               return "saved " + text;
                           }};
    auto deps = feature::DependencyValues::test();
    deps.set<toy::TickClient>(client);
    feature::Store<toy::App> store(toy::App::State{}, {&main, &pool, deps});
    store.send(toy::App::OpenTimer{});
    store.send(toy::App::TimerAction{toy::Timer::Save{"notes"}});
    auto inCall = entered.get_future();
    ASSERT_TRUE(main.runUntil([&] { return inCall.wait_for(0s) == std::future_status::ready; }, 5s));
    store.send(toy::App::ReplaceTimer{});  // the old timer's effects are cancelled; a new timer shows
    release.set_value();
    ASSERT_TRUE(main.runUntil([&] { return store.runningEffects() == 0; }, 5s));
    EXPECT_TRUE(finished);
    ASSERT_TRUE(store.state().timer);
    EXPECT_EQ(store.state().timer->saved, "");  // "saved notes" never reached the new timer
}

// A view can outlive its store's teardown (a widget hidden while the window goes): an effect it asks for then
// is not spawned, so no job waits on the main executor for a turn it may never get.
TEST(Store, AnEffectAskedForAfterTeardownIsNeverSpawned) {
    ManualExecutor main;
    std::atomic<int> saves{0};
    toy::TickClient client{feature::unimplemented<feature::AsyncStream<int>()>("TickClient.ticks"),
                           [&](std::string text) {
                               ++saves;
                               return text;
                           }};
    auto deps = feature::DependencyValues::test();
    deps.set<toy::TickClient>(client);
    auto core = std::make_shared<feature::detail::StoreCore<toy::Timer>>(toy::Timer::State{}, toy::Timer{},
                                                                        feature::StoreOptions{&main, nullptr, deps});
    core->cancelAll();
    core->send(toy::Timer::Save{"late"});
    EXPECT_EQ(main.pending(), 0u);
    EXPECT_EQ(core->runningEffects(), 0u);
    main.runAll();
    EXPECT_EQ(saves.load(), 0);
    EXPECT_EQ(core->state().saved, "");
}

TEST(Store, ChangeSetsComeOncePerDrainedBatchThatChangedAField) {
    ManualExecutor main;
    auto clock = std::make_shared<feature::TestClock>();
    auto deps = feature::DependencyValues::test();
    deps.clock = clock;
    feature::Store<toy::App> store(toy::App::State{}, {&main, &main, deps});
    std::vector<std::size_t> sets;
    auto observation =
        store.observeChanges([&](const feature::FieldSet& changed) { sets.push_back(changed.to_ulong()); });
    store.send(toy::App::CounterAction{toy::Counter::Increment{}});  // field 0
    store.send(toy::App::SendTwice{});                               // log (field 5), in one batch
    store.send(toy::App::StopChain{});                               // nothing changes
    store.send(toy::App::OpenTimer{});                               // timer (field 2)
    EXPECT_EQ(sets, (std::vector<std::size_t>{1u << 0, 1u << 5, 1u << 2}));
}

TEST(Store, ViewStoresOfChildrenReadTheirPartAndSendThroughTheParent) {
    ManualExecutor main;
    feature::Store<toy::App> store(toy::App::State{}, {&main, &main, feature::DependencyValues::test()});
    auto root = store.view();
    auto counter = root.scopeField<toy::App::CounterAction>(&toy::App::State::counter);
    counter.send(toy::Counter::Increment{});
    EXPECT_EQ(counter.state()->value, 1);

    auto sheet = root.scopePresented<toy::App::DestinationAction>(&toy::App::State::destination);
    EXPECT_EQ(sheet.state(), nullptr);
    store.send(toy::App::OpenConfirm{"sure?"});
    auto confirm = sheet.scopeCase<toy::Destination::ConfirmSheet, toy::Destination::ConfirmAction>();
    auto timer = sheet.scopeCase<toy::Destination::TimerSheet, toy::Destination::TimerAction>();
    ASSERT_NE(confirm.state(), nullptr);
    EXPECT_EQ(confirm.state()->message, "sure?");
    EXPECT_EQ(timer.state(), nullptr);
    confirm.send(toy::Confirm::Confirmed{});
    EXPECT_EQ(store.state().log, std::vector<std::string>{"confirmed"});

    store.send(toy::App::PathAction{feature::StackPush<toy::Page::State>{{0}, {"a", 0}}});
    auto page = root.scopeElement<toy::App::PathAction>(&toy::App::State::path, feature::StackElementId{0});
    EXPECT_EQ(page.state()->title, "a");
    page.send(toy::Page::Loaded{});
    EXPECT_EQ(page.state()->loads, 1);
    store.send(toy::App::PathAction{feature::StackPopFrom{{0}}});
    EXPECT_EQ(page.state(), nullptr);
}


TEST(Store, DestroyingTheStoreCancelsItsEffects) {
    ManualExecutor main;
    auto clock = std::make_shared<feature::TestClock>();
    auto deps = feature::DependencyValues::test();
    deps.clock = clock;
    {
        feature::Store<toy::App> store(toy::App::State{}, {&main, &main, deps});
        store.send(toy::App::Search{"q"});
        main.runAll();
        EXPECT_EQ(clock->sleepers(), 1u);
    }
    main.runAll();
    EXPECT_EQ(clock->sleepers(), 0u);
}

}  // namespace
