// Reminder, suggestion and list writes reach the store in the order the root decided them, one at a time.
// The decision point takes a ticket while it reduces; the write's effect later hands the ticket and the
// write to run(), which starts the write once every earlier ticket's write has finished (or its ticket was
// dropped unrun) and returns when it has finished. A waiting run() is not stopped by its caller's
// cancellation. One order per process; tickets start at 0 at each launch.
#pragma once

#include <feature/task.hpp>
#include <feature/turnstile.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct ReminderWriteOrder {
    // A place in the order. Move-only: exactly one run() uses it. Destroyed unrun, it gives its turn to the
    // next ticket and logs it (not an error: the order goes on), so a dropped effect cannot stall every later
    // write.
    class Ticket {
      public:
        struct Pending;

        Ticket() = default;
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

        std::int64_t number() const;

      private:
        friend struct ReminderWriteOrder;
        explicit Ticket(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {}
        void dropUnrun();
        std::shared_ptr<Pending> pending_;  // null for the test value's tickets and once run
    };

    using Write = std::function<feature::Task<void>()>;

    // The next ticket; call where the write is decided (on the main thread).
    std::function<Ticket()> ticket;
    // Runs the write when the ticket's turn comes; returns once it has finished.
    std::function<feature::Task<void>(Ticket ticket, Write write)> run;
    // Waits, at most `timeout` and turning the Qt event loop when there is one on this thread, until every
    // ticket taken has been run or dropped. True when the queue emptied in time. The quit path uses it.
    std::function<bool(std::chrono::milliseconds timeout)> drain;

    // One fresh order (the live value is one of these, made once per process).
    static ReminderWriteOrder make();
    static ReminderWriteOrder liveValue();
    // Every ticket is 0 and every write runs at once; nothing is reported.
    static ReminderWriteOrder testValue();
};
