// The updater's event channel: any thread yields into it without waiting, it buffers without limit, and one
// consumer takes the events in order until the channel is finished.
#pragma once

#include "UpdaterEvent.hpp"

#include "feature/async_stream.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class UpdaterEventStream {
  public:
    UpdaterEventStream() : state_(std::make_shared<State>()) {}

    // A stream that has already ended.
    static UpdaterEventStream finished() {
        UpdaterEventStream stream;
        stream.finish();
        return stream;
    }

    void yield(UpdaterEvent event) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->finished) return;
            // A listening effect takes the event; one that has ended leaves it to the next consumer.
            if (state_->listener && state_->listener->yield(event)) return;
            state_->listener.reset();
            state_->events.push_back(std::move(event));
        }
        state_->ready.notify_one();
    }

    void finish() {
        std::optional<feature::AsyncStream<UpdaterEvent>::Continuation> listener;
        {
            std::lock_guard lock(state_->mutex);
            state_->finished = true;
            listener = std::exchange(state_->listener, std::nullopt);
        }
        state_->ready.notify_all();
        if (listener) listener->finish();
    }

    // The channel for an effect to await: the events waiting first, then each one as it is yielded, until the
    // channel is finished. Once the effect's stream ends (cancelled or dropped), later events wait here
    // again. Only one listener at a time: a new one replaces the last.
    feature::AsyncStream<UpdaterEvent> listen() {
        auto [stream, continuation] = feature::AsyncStream<UpdaterEvent>::make();
        bool finished = false;
        {
            std::lock_guard lock(state_->mutex);
            while (auto event = takeLocked()) continuation.yield(std::move(*event));
            finished = state_->finished;
            if (!finished) state_->listener = continuation;
        }
        if (finished) continuation.finish();
        return std::move(stream);
    }

    // The next event, waiting for one; none once the stream is finished and drained.
    std::optional<UpdaterEvent> next() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [this] { return !state_->events.empty() || state_->finished; });
        return takeLocked();
    }

    // The next event if one is waiting, without blocking.
    std::optional<UpdaterEvent> poll() {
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
        std::deque<UpdaterEvent> events;
        bool finished = false;
        std::optional<feature::AsyncStream<UpdaterEvent>::Continuation> listener;
    };

    std::optional<UpdaterEvent> takeLocked() {
        if (state_->events.empty()) return std::nullopt;
        UpdaterEvent event = std::move(state_->events.front());
        state_->events.pop_front();
        return event;
    }

    std::shared_ptr<State> state_;
};
