#include "Reminders/ReminderWriteOrder.hpp"

#include "Base/Log.hpp"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

const Log::Logger& remindersLog() {
    static const Log::Logger logger("reminders");
    return logger;
}

// How many tickets are taken and not yet run or dropped.
class Outstanding {
  public:
    void taken() {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    void finished() {
        {
            std::lock_guard lock(mutex_);
            --count_;
        }
        changed_.notify_all();
    }
    // True once nothing is outstanding; waits at most `slice`.
    bool waitIdle(std::chrono::milliseconds slice) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, slice, [&] { return count_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t count_ = 0;
};

}  // namespace

struct ReminderWriteOrder::Ticket::Pending {
    feature::Turnstile::Ticket turn;
    std::shared_ptr<Outstanding> outstanding;

    // The turn goes to the next ticket, and the queue counts this one as done.
    void finish() {
        turn.release();
        outstanding->finished();
    }
};

ReminderWriteOrder::Ticket& ReminderWriteOrder::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        dropUnrun();
        pending_ = std::move(other.pending_);
    }
    return *this;
}

ReminderWriteOrder::Ticket::~Ticket() {
    dropUnrun();
}

std::int64_t ReminderWriteOrder::Ticket::number() const {
    return pending_ ? static_cast<std::int64_t>(pending_->turn.number()) : 0;
}

void ReminderWriteOrder::Ticket::dropUnrun() {
    if (!pending_) return;
    remindersLog().notice("reminder write ticket {} dropped without its write; the next write goes ahead",
                          Log::pub(number()));
    std::exchange(pending_, nullptr)->finish();
}

ReminderWriteOrder ReminderWriteOrder::make() {
    auto turnstile = std::make_shared<feature::Turnstile>();
    auto outstanding = std::make_shared<Outstanding>();
    ReminderWriteOrder order;
    order.ticket = [turnstile, outstanding] {
        outstanding->taken();
        return Ticket(std::make_shared<Ticket::Pending>(Ticket::Pending{turnstile->take(), outstanding}));
    };
    order.run = [](Ticket ticket, Write write) -> feature::Task<void> {
        std::shared_ptr<Ticket::Pending> pending = std::exchange(ticket.pending_, nullptr);
        if (!pending) {
            co_await write();
            co_return;
        }
        // Detached: cancelling the caller neither ends the wait nor skips the write, so the order goes on.
        auto inTurn = [pending, write]() -> feature::Task<void> {
            co_await pending->turn.turn();
            try {
                co_await write();
            } catch (...) {
                remindersLog().error("reminder write {} failed on its own; the next write goes ahead",
                                     Log::pub(static_cast<std::int64_t>(pending->turn.number())));
            }
            pending->finish();
        };
        co_await feature::detached(inTurn);
    };
    order.drain = [outstanding](std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const auto slice = std::chrono::milliseconds(5);
        for (;;) {
            QCoreApplication* app = QCoreApplication::instance();
            const bool turnsLoop = app && QThread::currentThread() == app->thread();
            if (turnsLoop) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (outstanding->waitIdle(turnsLoop ? std::chrono::milliseconds(0) : slice)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (turnsLoop) outstanding->waitIdle(std::chrono::milliseconds(1));
        }
    };
    return order;
}

ReminderWriteOrder ReminderWriteOrder::liveValue() {
    static const ReminderWriteOrder shared = make();
    return shared;
}

ReminderWriteOrder ReminderWriteOrder::testValue() {
    ReminderWriteOrder order;
    order.ticket = [] { return Ticket(); };
    order.run = [](Ticket, Write write) -> feature::Task<void> { co_await write(); };
    order.drain = [](std::chrono::milliseconds) { return true; };
    return order;
}
