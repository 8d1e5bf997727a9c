// Writes run in ticket order, one at a time, whatever order their runs are called in; a dropped ticket
// gives its turn away; drain waits for the queue, bounded.
#include "Base/Log.hpp"
#include "Reminders/ReminderWriteOrder.hpp"
#include "RunTask.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Ticket = ReminderWriteOrder::Ticket;

namespace {

// Runs several tasks at once on this thread's executor (their blocking calls on the worker pool).
class Concurrent {
  public:
    std::shared_ptr<feature::CancelState> start(feature::Task<void> task) {
        auto ctx = std::make_shared<feature::TaskContext>();
        ctx->executor = &testExecutor();
        ctx->cancel = feature::CancelState::make();
        auto shared = std::make_shared<feature::Task<void>>(std::move(task));
        ++started_;
        feature::spawn(
            ctx, [shared]() -> feature::Task<void> { co_await std::move(*shared); },
            [this](std::exception_ptr) { ++ended_; });
        return ctx->cancel;
    }
    bool finish(std::chrono::milliseconds timeout = 10s) {
        return testExecutor().runUntil([this] { return ended_ == started_; }, timeout);
    }
    void turn() { testExecutor().runAll(); }

  private:
    int started_ = 0;
    int ended_ = 0;
};

// Every write notes when it starts and ends; `slow` writes wait on the worker pool first.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    void note(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    ReminderWriteOrder::Write write(int n, std::chrono::milliseconds slow = 0ms) {
        return [this, n, slow]() -> feature::Task<void> {
            const int now = ++running;
            int seen = mostAtOnce.load();
            while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
            }
            note("start " + std::to_string(n));
            if (slow > 0ms) {
                auto wait = [slow] { std::this_thread::sleep_for(slow); };
                co_await feature::blocking(wait);
            }
            note("end " + std::to_string(n));
            --running;
        };
    }
};

TEST(ReminderWriteOrderTest, TicketsCountFromZero) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    Ticket a = order.ticket(), b = order.ticket(), c = order.ticket();
    EXPECT_EQ(a.number(), 0);
    EXPECT_EQ(b.number(), 1);
    EXPECT_EQ(c.number(), 2);
    Journal journal;
    Concurrent tasks;
    tasks.start(order.run(std::move(a), journal.write(0)));
    tasks.start(order.run(std::move(b), journal.write(1)));
    tasks.start(order.run(std::move(c), journal.write(2)));
    EXPECT_TRUE(tasks.finish());
}

TEST(ReminderWriteOrderTest, RunsCalledTwoOneZeroWriteZeroOneTwo) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    std::vector<Ticket> tickets;
    for (int i = 0; i < 3; ++i) tickets.push_back(order.ticket());
    Journal journal;
    Concurrent tasks;
    for (int i = 2; i >= 0; --i) {
        tasks.start(order.run(std::move(tickets[static_cast<std::size_t>(i)]), journal.write(i)));
        tasks.turn();
    }
    ASSERT_TRUE(tasks.finish());
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2"}));
}

TEST(ReminderWriteOrderTest, ASlowWriteHoldsBackTheNextEvenWhenItsRunCameFirst) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    Ticket zero = order.ticket(), one = order.ticket();
    Journal journal;
    Concurrent tasks;
    tasks.start(order.run(std::move(one), journal.write(1)));
    tasks.turn();
    tasks.start(order.run(std::move(zero), journal.write(0, 80ms)));
    ASSERT_TRUE(tasks.finish());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1"}));
}

TEST(ReminderWriteOrderTest, NeverTwoAtOnceInAnyCallingOrder) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    std::vector<std::pair<int, Ticket>> tickets;
    for (int i = 0; i < 24; ++i) tickets.emplace_back(i, order.ticket());
    std::shuffle(tickets.begin(), tickets.end(), std::mt19937(7));
    Journal journal;
    Concurrent tasks;
    for (auto& [n, ticket] : tickets) {
        tasks.start(order.run(std::move(ticket), journal.write(n, n % 3 == 0 ? 3ms : 0ms)));
    }
    ASSERT_TRUE(tasks.finish());
    EXPECT_EQ(journal.mostAtOnce.load(), 1);
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i) {
        expected.push_back("start " + std::to_string(i));
        expected.push_back("end " + std::to_string(i));
    }
    EXPECT_EQ(journal.events, expected);
}

TEST(ReminderWriteOrderTest, ADroppedTicketFreesTheNextWithOneLogLine) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    Journal journal;
    Concurrent tasks;
    Log::Capture log;
    {
        Ticket dropped = order.ticket();
        Ticket next = order.ticket();
        tasks.start(order.run(std::move(next), journal.write(1)));
        tasks.turn();
        EXPECT_TRUE(journal.events.empty());
    }
    ASSERT_TRUE(tasks.finish());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 1", "end 1"}));
    EXPECT_EQ(log.messages("reminders").size(), 1u);
}

TEST(ReminderWriteOrderTest, ACancelledCallerStillWritesInItsTurn) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    Ticket zero = order.ticket(), one = order.ticket();
    Journal journal;
    Concurrent tasks;
    auto cancel = tasks.start(order.run(std::move(one), journal.write(1)));
    tasks.turn();
    cancel->cancel();
    tasks.turn();
    tasks.start(order.run(std::move(zero), journal.write(0)));
    ASSERT_TRUE(tasks.finish());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1"}));
}

TEST(ReminderWriteOrderTest, DrainWaitsForTheQueueOrItsTime) {
    const ReminderWriteOrder order = ReminderWriteOrder::make();
    EXPECT_TRUE(order.drain(0ms));
    auto held = std::make_shared<Ticket>(order.ticket());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(order.drain(40ms));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 40ms);

    Journal journal;
    std::thread writer([&] {
        std::this_thread::sleep_for(30ms);
        runTask(order.run(std::move(*held), journal.write(0)));
    });
    EXPECT_TRUE(order.drain(5s));
    writer.join();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 0", "end 0"}));
}

TEST(ReminderWriteOrderTest, TheTestValueRunsEachWriteAtOnce) {
    const ReminderWriteOrder order = ReminderWriteOrder::testValue();
    feature::IssueCapture issues;
    Ticket a = order.ticket(), b = order.ticket();
    EXPECT_EQ(a.number(), 0);
    EXPECT_EQ(b.number(), 0);
    Journal journal;
    runTask(order.run(std::move(b), journal.write(1)));
    runTask(order.run(std::move(a), journal.write(0)));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"start 1", "end 1", "start 0", "end 0"}));
    EXPECT_TRUE(issues.messages().empty());
}

}  // namespace
