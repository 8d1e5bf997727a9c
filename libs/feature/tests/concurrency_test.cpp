// Clocks, streams and the turnstile, with producers and workers on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "feature/async_stream.hpp"
#include "feature/clock.hpp"
#include "feature/task.hpp"
#include "feature/turnstile.hpp"
#include "gtest_issues.hpp"

namespace {

using namespace std::chrono_literals;
using feature::AsyncStream;
using feature::ManualExecutor;
using feature::seconds;
using feature::Task;

feature::ContextPtr contextOn(feature::Executor& e) {
    auto ctx = std::make_shared<feature::TaskContext>();
    ctx->executor = &e;
    ctx->cancel = feature::CancelState::make();
    return ctx;
}

TEST(TestClock, WakesSleepersInDeadlineOrderIncludingSleepsStartedOnTheWay) {
    ManualExecutor main;
    auto clock = std::make_shared<feature::TestClock>();
    std::vector<std::string> woke;
    feature::spawn(contextOn(main), [&]() -> Task<void> {
        co_await clock->sleep(seconds(3));
        woke.push_back("a at 3");
        co_await clock->sleep(seconds(2));
        woke.push_back("a at 5");
    });
    feature::spawn(contextOn(main), [&]() -> Task<void> {
        co_await clock->sleep(seconds(4));
        woke.push_back("b at 4");
    });
    main.runAll();
    clock->advance(seconds(2.9));
    EXPECT_TRUE(woke.empty());
    clock->advance(seconds(7.1));
    EXPECT_EQ(woke, (std::vector<std::string>{"a at 3", "b at 4", "a at 5"}));
    EXPECT_EQ(clock->now(), seconds(10));
}

TEST(Clock, CancelledSleepEndsAtOnceWithCancelled) {
    ManualExecutor main;
    auto clock = feature::ContinuousClock::live();
    auto ctx = contextOn(main);
    bool cancelled = false, done = false;
    auto start = clock->now();
    feature::spawn(ctx, [&]() -> Task<void> {
        try {
            co_await clock->sleep(seconds(3600));
        } catch (const feature::Cancelled&) {
            cancelled = true;
        }
        done = true;
    });
    main.runAll();
    ctx->cancel->cancel();
    ASSERT_TRUE(main.runUntil([&] { return done; }, 5s));
    EXPECT_TRUE(cancelled);
    EXPECT_LT(clock->now() - start, seconds(5));
}

TEST(Clock, LiveSleepLastsItsDuration) {
    ManualExecutor main;
    auto clock = feature::ContinuousClock::live();
    feature::Instant start = clock->now(), end{};
    bool done = false;
    feature::spawn(contextOn(main), [&]() -> Task<void> {
        co_await clock->sleep(20ms);
        end = clock->now();
        done = true;
    });
    ASSERT_TRUE(main.runUntil([&] { return done; }, 5s));
    EXPECT_GE(end - start, 20ms);
}

// poll takes what is queued now, in order, and answers nothing at once when nothing is.
TEST(AsyncStream, PollTakesTheQueuedValuesWithoutWaiting) {
    auto [stream, feed] = AsyncStream<int>::make();
    EXPECT_EQ(stream.poll(), std::nullopt);
    feed.yield(1);
    feed.yield(2);
    EXPECT_EQ(stream.poll(), 1);
    EXPECT_EQ(stream.poll(), 2);
    EXPECT_EQ(stream.poll(), std::nullopt);
    feed.finish();
    EXPECT_EQ(stream.poll(), std::nullopt);
}

TEST(AsyncStream, DeliversValuesYieldedFromManyThreadsInEachThreadsOrder) {
    ManualExecutor main;
    auto [stream, feed] = AsyncStream<int>::make();
    constexpr int threads = 4, each = 500;
    std::vector<std::vector<int>> seen(threads);
    bool ended = false;
    feature::spawn(contextOn(main),
                   [&, s = std::make_shared<AsyncStream<int>>(std::move(stream))]() -> Task<void> {
                       while (auto v = co_await s->next()) seen[*v / each].push_back(*v % each);
                       ended = true;
                   });
    main.runAll();
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        producers.emplace_back([&feed = feed, t] {
            for (int i = 0; i < each; ++i) feed.yield(t * each + i);
        });
    }
    for (auto& p : producers) p.join();
    feed.finish();
    ASSERT_TRUE(main.runUntil([&] { return ended; }, 5s));
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(each));
        for (int i = 0; i < each; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST(AsyncStream, CancelledConsumerEndsTheStreamAndRunsTerminationOnce) {
    ManualExecutor main;
    auto [stream, feed] = AsyncStream<int>::make();
    std::atomic<int> terminations{0};
    feed.onTermination([&] { ++terminations; });
    auto ctx = contextOn(main);
    std::vector<int> got;
    bool ended = false;
    feature::spawn(ctx, [&, s = std::make_shared<AsyncStream<int>>(std::move(stream))]() -> Task<void> {
        while (auto v = co_await s->next()) got.push_back(*v);
        ended = true;
    });
    feed.yield(1);
    main.runAll();
    ctx->cancel->cancel();
    main.runAll();
    EXPECT_TRUE(ended);
    EXPECT_EQ(got, std::vector<int>{1});
    EXPECT_FALSE(feed.yield(2));
    feed.finish();
    EXPECT_EQ(terminations, 1);
}

// A producer that yields faster than the consumer handles its values (a sync reporting batches while each
// batch's reload is under way) keeps values queued; a cancelled consumer ends at its next wait all the same.
TEST(AsyncStream, CancelledConsumerEndsAtItsNextWaitThoughValuesAreQueued) {
    ManualExecutor main;
    auto [stream, feed] = AsyncStream<int>::make();
    std::atomic<int> terminations{0};
    feed.onTermination([&] { ++terminations; });
    auto ctx = contextOn(main);
    std::vector<int> got;
    bool ended = false;
    feature::spawn(ctx,
                   [&, f = feed, s = std::make_shared<AsyncStream<int>>(std::move(stream))]() -> Task<void> {
                       while (auto v = co_await s->next()) {
                           got.push_back(*v);
                           // Each value's work lets two more arrive before the next wait (up to a bound, so
                           // that a consumer that drains them all still ends).
                           if (*v < 32) {
                               f.yield(*v * 2);
                               f.yield(*v * 2 + 1);
                           }
                           if (*v == 2) ctx->cancel->cancel();
                       }
                       ended = true;
                   });
    feed.yield(1);
    main.runAll();
    EXPECT_TRUE(ended);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    EXPECT_FALSE(feed.yield(9));
    EXPECT_EQ(terminations, 1);
}

TEST(AsyncStream, FinishEndsAfterTheQueuedValues) {
    ManualExecutor main;
    auto [stream, feed] = AsyncStream<int>::make();
    feed.yield(1);
    feed.yield(2);
    feed.finish();
    std::vector<int> got;
    feature::spawn(contextOn(main),
                   [&, s = std::make_shared<AsyncStream<int>>(std::move(stream))]() -> Task<void> {
                       while (auto v = co_await s->next()) got.push_back(*v);
                   });
    main.runAll();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST(Broadcast, EverySubscriberGetsTheValuesAndAnEndedOneLeaves) {
    ManualExecutor main;
    feature::Broadcast<int> broadcast;
    std::vector<std::vector<int>> got(3);
    std::vector<feature::ContextPtr> ctxs;
    for (int i = 0; i < 3; ++i) {
        ctxs.push_back(contextOn(main));
        feature::spawn(ctxs.back(),
                       [&, i, s = std::make_shared<AsyncStream<int>>(broadcast.subscribe())]() -> Task<void> {
                           while (auto v = co_await s->next()) got[i].push_back(*v);
                       });
    }
    main.runAll();
    broadcast.yield(1);
    main.runAll();
    ctxs[1]->cancel->cancel();
    main.runAll();
    EXPECT_EQ(broadcast.subscribers(), 2u);
    broadcast.yield(2);
    broadcast.finish();
    main.runAll();
    EXPECT_EQ(got[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(got[1], (std::vector<int>{1}));
    EXPECT_EQ(got[2], (std::vector<int>{1, 2}));
}

// 1,000 tickets taken on the main thread, their work run on 8 worker threads after random delays: the work
// runs strictly in ticket order, never two at once, and dropped tickets do not hold up the rest.
TEST(Turnstile, ThousandTicketsRunInOrderOnEightWorkers) {
    feature::WorkerPool workers(8);
    feature::Turnstile turnstile;
    std::mt19937 rng(7);
    std::mutex mutex;
    std::vector<std::uint64_t> ran, expected;
    std::atomic<int> active{0}, overlaps{0}, finished{0};
    int started = 0;
    for (int i = 0; i < 1000; ++i) {
        auto ticket = turnstile.take();
        if (rng() % 10 == 0) continue;  // dropped: its effect never starts
        expected.push_back(ticket.number());
        ++started;
        auto delay = std::chrono::microseconds(rng() % 300);
        feature::detach(workers, [&, ticket, delay]() -> Task<void> {
            std::this_thread::sleep_for(delay);
            co_await ticket.turn();
            if (active.fetch_add(1) != 0) ++overlaps;
            {
                std::lock_guard lock(mutex);
                ran.push_back(ticket.number());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(10));
            active.fetch_sub(1);
            ticket.release();
            ++finished;
        });
    }
    for (int waited = 0; finished < started && waited < 30000; ++waited) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(finished, started);
    EXPECT_EQ(overlaps, 0);
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, expected);
}

TEST(Turnstile, CancelledWaitEndsAtOnceAndTheNextTicketGoesOn) {
    ManualExecutor main;
    feature::Turnstile turnstile;
    auto first = turnstile.take();
    auto ctxSecond = contextOn(main);
    std::vector<std::string> log;
    {
        auto second = turnstile.take();
        auto third = turnstile.take();
        feature::spawn(ctxSecond, [&, second]() -> Task<void> {
            try {
                co_await second.turn();
                log.push_back("second ran");
            } catch (const feature::Cancelled&) {
                log.push_back("second cancelled");
            }
        });
        feature::spawn(contextOn(main), [&, third]() -> Task<void> {
            co_await third.turn();
            log.push_back("third ran");
        });
    }
    main.runAll();
    ctxSecond->cancel->cancel();
    main.runAll();
    EXPECT_EQ(log, std::vector<std::string>{"second cancelled"});
    first.release();
    main.runAll();
    EXPECT_EQ(log, (std::vector<std::string>{"second cancelled", "third ran"}));
}

}  // namespace
