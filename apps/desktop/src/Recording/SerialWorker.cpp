#include "SerialWorker.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <future>

SerialWorker::SerialWorker(std::string name, std::function<void()> drain)
    : drain_(std::move(drain)), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { loop(); });
    pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) close(wakeFd_);
}

void SerialWorker::post(std::function<void()> step) {
    {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

void SerialWorker::run(const std::function<void()>& step) {
    if (onWorker()) {
        step();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    post([&] {
        step();
        done.set_value();
    });
    finished.wait();
}

void SerialWorker::flush() {
    run([] {});
}

bool SerialWorker::onWorker() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialWorker::loop() {
    for (;;) {
        pollfd fd{wakeFd_, POLLIN, 0};
        poll(&fd, 1, 100);
        std::uint64_t count = 0;
        [[maybe_unused]] auto got = read(wakeFd_, &count, sizeof count);
        for (;;) {
            std::function<void()> step;
            {
                std::lock_guard lock(mutex_);
                if (steps_.empty()) break;
                step = std::move(steps_.front());
                steps_.pop_front();
            }
            step();
        }
        if (drain_) drain_();
        std::lock_guard lock(mutex_);
        if (ending_ && steps_.empty()) return;
    }
}
