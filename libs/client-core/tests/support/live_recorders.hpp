// Listeners that record what the live transcription reports, and a transcriber whose sessions the test
// scripts.
#pragma once

#include "live/listeners.hpp"
#include "live/transcriber.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace client_core::test {

class RecordingTranscripts final : public live::TranscriptListener {
  public:
    void line(const meetings::TranscriptLine& line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<meetings::TranscriptLine> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<meetings::TranscriptLine> lines_;
};

class RecordingStatus final : public live::LiveStatusListener {
  public:
    void live_status(const std::string& meeting_id, live::LiveStatus status) override {
        std::lock_guard lock(mutex_);
        statuses_.emplace_back(meeting_id, status);
    }
    std::vector<live::LiveStatus> of(const std::string& meeting_id) const {
        std::lock_guard lock(mutex_);
        std::vector<live::LiveStatus> out;
        for (const auto& [id, s] : statuses_) {
            if (id == meeting_id) out.push_back(s);
        }
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, live::LiveStatus>> statuses_;
};

// Sessions that record the audio they get and hand out the events the test queues.
class ScriptedTranscriber final : public live::LiveTranscriber {
  public:
    struct Session {
        std::uint64_t start_sample = 0;
        std::vector<std::vector<float>> blocks;
        bool finished = false;
    };

    // Outcomes of the next opens, in order; an empty list opens.
    void fail_next_opens(std::vector<live::LiveOpenError> errors) {
        std::lock_guard lock(mutex_);
        for (auto e : errors) opens_.push_back(e);
    }
    // The next send of the current session fails.
    void fail_next_send() { fail_send_ = true; }
    void fail_next_poll() { fail_poll_ = true; }
    void queue(live::LiveEvent event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    void queue_on_finish(live::LiveEvent event) {
        std::lock_guard lock(mutex_);
        finish_events_.push_back(std::move(event));
    }

    int open_calls() const { return open_calls_.load(); }
    std::vector<Session> sessions() const {
        std::lock_guard lock(mutex_);
        return sessions_;
    }

    utils::Result<std::unique_ptr<live::LiveSession>, live::LiveOpenError> open(
        const std::string&, protocol::Channel, std::uint64_t start_sample,
        const meetings::Session&) override {
        ++open_calls_;
        std::lock_guard lock(mutex_);
        if (!opens_.empty()) {
            auto e = opens_.front();
            opens_.pop_front();
            return utils::Err{e};
        }
        sessions_.push_back(Session{start_sample, {}, false});
        return std::unique_ptr<live::LiveSession>(new Scripted(this, sessions_.size() - 1));
    }

  private:
    class Scripted final : public live::LiveSession {
      public:
        Scripted(ScriptedTranscriber* owner, std::size_t index) : owner_(owner), index_(index) {}
        utils::Result<void, live::SessionFailure> send(std::span<const float> samples) override {
            if (owner_->fail_send_.exchange(false)) return utils::Err{live::SessionFailure{}};
            std::lock_guard lock(owner_->mutex_);
            owner_->sessions_[index_].blocks.emplace_back(samples.begin(), samples.end());
            return {};
        }
        utils::Result<std::vector<live::LiveEvent>, live::SessionFailure> poll() override {
            if (owner_->fail_poll_.exchange(false)) return utils::Err{live::SessionFailure{}};
            std::lock_guard lock(owner_->mutex_);
            std::vector<live::LiveEvent> out(owner_->events_.begin(), owner_->events_.end());
            owner_->events_.clear();
            return out;
        }
        std::vector<live::LiveEvent> finish(std::chrono::milliseconds) override {
            std::lock_guard lock(owner_->mutex_);
            owner_->sessions_[index_].finished = true;
            std::vector<live::LiveEvent> out(owner_->finish_events_.begin(), owner_->finish_events_.end());
            owner_->finish_events_.clear();
            return out;
        }

      private:
        ScriptedTranscriber* owner_;
        std::size_t index_;
    };

    mutable std::mutex mutex_;
    std::deque<live::LiveOpenError> opens_;
    std::deque<live::LiveEvent> events_;
    std::deque<live::LiveEvent> finish_events_;
    std::vector<Session> sessions_;
    std::atomic<int> open_calls_{0};
    std::atomic<bool> fail_send_{false};
    std::atomic<bool> fail_poll_{false};
};

inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace client_core::test
