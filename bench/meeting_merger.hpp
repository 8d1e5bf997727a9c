// A thread that merges a pulled list of 10,000 meetings recorded by someone else into a store again and
// again, each round with new notes versions so that every listed meeting is updated: the sync's heaviest
// store work, for benchmarks of what must not wait behind it.
#pragma once

#include "meetings/store.hpp"
#include "utils/ids.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class MeetingMerger {
  public:
    static constexpr std::size_t kMeetings = 10'000;

    MeetingMerger(client_core::meetings::MeetingStore& store, std::string person) : store_(store) {
        for (std::size_t i = 0; i < kMeetings; ++i) {
            client_core::meetings::PulledMeeting m;
            m.meeting_id = client_core::utils::ids::new_id();
            m.title = "Meeting " + std::to_string(i);
            m.notes = std::string(200, 'n');
            m.started_at_ms = 1'600'000'000'000 + static_cast<std::int64_t>(i) * 1000;
            m.ended_at_ms = m.started_at_ms + 60'000;
            m.duration_ms = 60'000;
            m.team_id = "personal";
            m.recorded_by = client_core::meetings::Recorder{std::string("person-bo"), "Bo", 0x00ff00};
            list_.push_back(std::move(m));
        }
        // The first merge inserts them; then the thread keeps merging changes.
        (void)store_.apply_meeting_list(person, list_, {}, false);
        thread_ = std::thread([this, person] {
            while (!stop_.load()) {
                for (auto& m : list_) ++m.notes_version;
                // A merge refused by another connection's file lock is tried again.
                if (store_.apply_meeting_list(person, list_, {}, false)) rounds_.fetch_add(1);
            }
        });
    }
    ~MeetingMerger() {
        stop_ = true;
        thread_.join();
    }
    MeetingMerger(const MeetingMerger&) = delete;
    MeetingMerger& operator=(const MeetingMerger&) = delete;

    int rounds() const { return rounds_.load(); }

  private:
    client_core::meetings::MeetingStore& store_;
    std::vector<client_core::meetings::PulledMeeting> list_;
    std::atomic<bool> stop_{false};
    std::atomic<int> rounds_{0};
    std::thread thread_;
};

}  // namespace bench
