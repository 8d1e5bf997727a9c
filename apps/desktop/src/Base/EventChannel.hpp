// A channel of events from a platform service: any thread yields into it without waiting, it buffers without
// limit, and one consumer takes the events in order until the channel is finished, either by waiting on it
// (a worker thread) or by listening (an effect awaiting a feature stream). Events yielded after the end are
// dropped.
#pragma once

#include "feature/async_stream.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

template <class Event>
class EventChannel {
  public:
    EventChannel() : state_(std::make_shared<State>()) {}

    // A channel that has already ended.
    static EventChannel finished() {
        EventChannel channel;
        channel.finish();
        return channel;
    }

    void yield(Event event) {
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
        std::optional<typename feature::AsyncStream<Event>::Continuation> listener;
        {
            std::lock_guard lock(state_->mutex);
            state_->finished = true;
            listener = std::exchange(state_->listener, std::nullopt);
        }
        state_->ready.notify_all();
        if (listener) listener->finish();
    }

    // The stream for an effect to await: the events waiting first, then each one as it is yielded, until the
    // channel is finished. Once the effect's stream ends (cancelled or dropped), later events wait here
    // again. Only one listener at a time: a new one replaces the last.
    feature::AsyncStream<Event> listen() {
        auto [stream, continuation] = feature::AsyncStream<Event>::make();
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

    // The next event, waiting for one; none once the channel is finished and drained.
    std::optional<Event> next() {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [this] { return !state_->events.empty() || state_->finished; });
        return takeLocked();
    }

    // The next event, waiting at most the given time.
    std::optional<Event> next(std::chrono::milliseconds timeout) {
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout, [this] { return !state_->events.empty() || state_->finished; });
        return takeLocked();
    }

    // The next event if one is waiting, without blocking.
    std::optional<Event> poll() {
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
        std::deque<Event> events;
        bool finished = false;
        std::optional<typename feature::AsyncStream<Event>::Continuation> listener;
    };

    std::optional<Event> takeLocked() {
        if (state_->events.empty()) return std::nullopt;
        Event event = std::move(state_->events.front());
        state_->events.pop_front();
        return event;
    }

    std::shared_ptr<State> state_;
};
