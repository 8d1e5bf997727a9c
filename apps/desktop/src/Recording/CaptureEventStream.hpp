// The events of one capture: any thread yields into it without waiting, it buffers without limit, and one
// consumer takes them in order until the stream is finished. Events yielded after the end are dropped.
#pragma once

#include "CaptureEvent.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class CaptureEventStream {
  public:
    CaptureEventStream() : state_(std::make_shared<State>()) {}

    void yield(const CaptureEvent& event) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->finished) return;
            state_->events.push_back(event);
        }
        state_->ready.notify_one();
    }

    void finish() {
        {
            std::lock_guard lock(state_->mutex);
            state_->finished = true;
        }
        state_->ready.notify_all();
    }

    // The next event, waiting for one; none once the stream is finished and drained.
    std::optional<CaptureEvent> next() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [this] { return !state_->events.empty() || state_->finished; });
        return takeLocked();
    }

    // The next event, waiting at most the given time.
    std::optional<CaptureEvent> next(std::chrono::milliseconds timeout) {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout, [this] { return !state_->events.empty() || state_->finished; });
        return takeLocked();
    }

    std::optional<CaptureEvent> poll() {
        std::lock_guard lock(state_->mutex);
        return takeLocked();
    }

    bool isFinished() const {
        std::lock_guard lock(state_->mutex);
        return state_->finished && state_->events.empty();
    }

  private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable ready;
        std::deque<CaptureEvent> events;
        bool finished = false;
    };

    std::optional<CaptureEvent> takeLocked() {
        if (state_->events.empty()) return std::nullopt;
        CaptureEvent event = state_->events.front();
        state_->events.pop_front();
        return event;
    }

    std::shared_ptr<State> state_;
};
