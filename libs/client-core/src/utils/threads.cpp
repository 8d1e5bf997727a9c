#include "utils/threads.hpp"

#include <pthread.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace client_core::utils::threads {
namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

// Never destroyed: a thread may end while the process's static objects are being destroyed.
Count& count() {
    static Count* c = new Count;
    return *c;
}

}  // namespace

bool spawn(const char* name, std::function<void()> body) {
    Count& c = count();
    {
        std::lock_guard lock(c.mutex);
        ++c.running;
    }
    try {
        std::thread([name, body = std::move(body)]() mutable {
            pthread_setname_np(pthread_self(), name);
            body();
            body = nullptr;  // what it holds goes before the thread counts as ended
            Count& c = count();
            std::lock_guard lock(c.mutex);
            --c.running;
            c.ended.notify_all();
        }).detach();
        return true;
    } catch (const std::exception&) {
        std::lock_guard lock(c.mutex);
        --c.running;
        c.ended.notify_all();
        return false;
    }
}

bool wait_all_ended(std::chrono::milliseconds timeout) {
    Count& c = count();
    std::unique_lock lock(c.mutex);
    return c.ended.wait_for(lock, timeout, [&] { return c.running == 0; });
}

int running() {
    Count& c = count();
    std::lock_guard lock(c.mutex);
    return c.running;
}

}  // namespace client_core::utils::threads
