// Where coroutine steps run. The store's main executor runs reduces, effect bodies and deliveries on the
// main thread; a worker pool runs the blocking calls; the manual executor runs everything on the test thread
// when the test says so.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace feature {

class Executor {
  public:
    virtual ~Executor() = default;
    // Queues `job`; callable from any thread. Jobs posted from one thread run in the order posted.
    virtual void post(std::function<void()> job) = 0;
    // True on a thread whose jobs this executor runs.
    virtual bool runsHere() const = 0;
    // Runs what is queued now, where the executor can do that on the caller's thread (the manual one).
    virtual void settle() {}
};

// Runs jobs only when asked, on the thread that asks. Jobs may be posted from any thread.
class ManualExecutor final : public Executor {
  public:
    ManualExecutor() : owner_(std::this_thread::get_id()) {}

    void post(std::function<void()> job) override;
    bool runsHere() const override { return std::this_thread::get_id() == owner_; }
    void settle() override { runAll(); }

    // Runs one queued job; false when none was queued.
    bool runOne();
    // Runs jobs until the queue is empty, including those the jobs post; returns how many ran.
    std::size_t runAll();
    std::size_t pending() const;
    // Runs jobs, waiting for those other threads post, until `done()` holds; false on timeout.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  private:
    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
};

// A fixed set of threads for calls that block (the core's calls, file and socket work).
class WorkerPool final : public Executor {
  public:
    explicit WorkerPool(std::size_t threads);
    // Finishes the queued jobs, then joins the threads.
    ~WorkerPool() override;

    void post(std::function<void()> job) override;
    bool runsHere() const override;

    // The process-wide pool that live stores use for blocking calls.
    static WorkerPool& shared();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace feature
