#include "Base/MemoryTrim.hpp"

#include "Base/Log.hpp"

#include <malloc.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The first trim once work has been quiet this long, then the later ones, each after the one before.
constexpr std::array<std::chrono::milliseconds, 3> kTrims{std::chrono::seconds(2), std::chrono::seconds(8),
                                                          std::chrono::seconds(15)};

class Trimmer {
  public:
    ~Trimmer() {
        {
            const std::lock_guard held(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void request() {
        {
            const std::lock_guard held(lock_);
            next_ = 0;
            due_ = Clock::now() + kTrims[0];
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    std::atomic<int> done{0};

  private:
    void run() {
        pthread_setname_np(pthread_self(), "memory-trim");
        std::unique_lock held(lock_);
        while (!stopping_) {
            if (!due_) {
                wake_.wait(held);
                continue;
            }
            if (wake_.wait_until(held, *due_) == std::cv_status::no_timeout) continue;
            if (stopping_ || !due_ || Clock::now() < *due_) continue;
            held.unlock();
            const bool returned = malloc_trim(0) == 1;
            ++done;
            Log::Logger("app").debug("freed memory trimmed, some returned: {}", Log::pub(returned));
            held.lock();
            ++next_;
            if (next_ < kTrims.size())
                due_ = Clock::now() + kTrims[next_];
            else
                due_.reset();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<Clock::time_point> due_;
    std::size_t next_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

Trimmer& trimmer() {
    static Trimmer shared;
    return shared;
}

}  // namespace

namespace MemoryTrim {

void afterLargeWork() {
    trimmer().request();
}

}  // namespace MemoryTrim
