// A channel's own thread: runs the steps handed to it one after another and, on every wake-up from the
// real-time side (an eventfd, so waking takes no lock), the drain. Ends when destroyed, after the steps
// already handed over.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class SerialWorker {
  public:
    explicit SerialWorker(std::string name, std::function<void()> drain = {});
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> step);
    // Runs `step` on the worker and waits for it (at once when called from the worker).
    void run(const std::function<void()>& step);
    // Waits until every step handed over so far has run.
    void flush();
    bool onWorker() const;

    // For the real-time side: write 1 to it to run the drain.
    int wakeFd() const { return wakeFd_; }

  private:
    void loop();

    std::function<void()> drain_;
    int wakeFd_ = -1;
    std::mutex mutex_;
    std::deque<std::function<void()>> steps_;
    bool ending_ = false;
    std::thread thread_;
};
