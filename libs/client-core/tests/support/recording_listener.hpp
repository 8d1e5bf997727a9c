// A RemoteStatusListener that records every call as a text: "status_changed Unavailable",
// "meetings_changed [a,b]", "notes_conflicted m1 e1 Ann" (an absent editor or name reads "none"),
// "enhanced_conflicted m1 none none", "transcript_replaced m1", "enhanced_notes_changed m1",
// "meeting_retitled m1", "folders_changed", "reminders_changed [m1]", "pull_refused Reminders true".
#pragma once

#include "sync/worker/shared.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace client_core::testing {

class RecordingListener final : public sync::worker::RemoteStatusListener {
  public:
    void status_changed(sync::worker::RemoteStatus status) override {
        add("status_changed " + std::string(sync::worker::status_text(status)));
    }
    void meetings_changed(const std::vector<std::string>& ids) override {
        add("meetings_changed " + list(ids));
    }
    void notes_conflicted(const std::string& meeting_id, const std::optional<std::string>& editor_id,
                          const std::optional<std::string>& editor_name) override {
        add("notes_conflicted " + meeting_id + " " + editor_id.value_or("none") + " " +
            editor_name.value_or("none"));
    }
    void enhanced_conflicted(const std::string& meeting_id, const std::optional<std::string>& editor_id,
                             const std::optional<std::string>& editor_name) override {
        add("enhanced_conflicted " + meeting_id + " " + editor_id.value_or("none") + " " +
            editor_name.value_or("none"));
    }
    void transcript_replaced(const std::string& meeting_id) override {
        add("transcript_replaced " + meeting_id);
    }
    void enhanced_notes_changed(const std::string& meeting_id) override {
        add("enhanced_notes_changed " + meeting_id);
    }
    void meeting_retitled(const std::string& meeting_id) override { add("meeting_retitled " + meeting_id); }
    void folders_changed() override { add("folders_changed"); }
    void reminders_changed(const std::vector<std::string>& suggested_meeting_ids) override {
        add("reminders_changed " + list(suggested_meeting_ids));
    }
    void store_full(bool full) override { add(std::string("store_full ") + (full ? "true" : "false")); }
    void pull_refused(sync::worker::PulledList pulled, bool refused) override {
        add("pull_refused " + std::string(feature::name(pulled)) + (refused ? " true" : " false"));
    }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // Waits (in real time, for other threads) until the recorded calls satisfy `done`; false after the
    // time-out.
    bool wait_until(const std::function<bool(const std::vector<std::string>&)>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return done(calls_); });
    }
    // Waits until `call` has been recorded.
    bool wait_for(const std::string& call,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        return wait_until(
            [&](const std::vector<std::string>& calls) {
                return std::find(calls.begin(), calls.end(), call) != calls.end();
            },
            timeout);
    }

  private:
    static std::string list(const std::vector<std::string>& ids) {
        std::string out = "[";
        for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
        return out + "]";
    }
    void add(std::string call) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
};

}  // namespace client_core::testing
