#include "feature/executor.hpp"

#include <pthread.h>

#include <algorithm>

namespace feature {

void ManualExecutor::post(std::function<void()> job) {
    // Notified under the lock: the job may be run, and the executor destroyed, as soon as the lock is free.
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    posted_.notify_all();
}

bool ManualExecutor::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runAll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // `done` may turn true without a post (another thread's work): look again every few milliseconds.
        std::unique_lock lock(mutex_);
        posted_.wait_until(
            lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2)),
            [this] { return !jobs_.empty(); });
    }
}

bool ManualExecutor::runOne() {
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) return false;
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    job();
    return true;
}

std::size_t ManualExecutor::runAll() {
    std::size_t n = 0;
    while (runOne()) ++n;
    return n;
}

std::size_t ManualExecutor::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

namespace {
thread_local const WorkerPool* currentPool = nullptr;
}

WorkerPool::WorkerPool(std::size_t threads) {
    threads = std::max<std::size_t>(threads, 1);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
        pthread_setname_np(threads_.back().native_handle(), "effect-worker");
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

bool WorkerPool::runsHere() const {
    return currentPool == this;
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8));
    return pool;
}

void WorkerPool::work() {
    currentPool = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace feature
