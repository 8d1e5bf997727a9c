// The store's list of meetings as views: each meeting's texts are views into the buffer the core handed
// over, which the list keeps and frees when it goes, so a note is held once, where the core wrote it. The
// buffer is read as the list's encoding (a count, then the records), bounds-checked, leniently (an
// ill-formed text is repaired into a copy the list keeps, unless the core checked the texts already);
// bytes that are no such list fail the lift.
#pragma once

#include "CoreInterface.hpp"
#include "StoreRecords.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace client_core {

using MeetingView = meetings::MeetingView;

class MeetingList {
  public:
    MeetingList() = default;
    // How the texts of a buffer are read: checked and repaired, or, for a list the core's store read (its
    // every text checked strictly as the store read it), taken as they stand; bounds are checked either way.
    enum class Texts { repaired, checkedByTheCore };
    // The list encoded in `buffer`, which the list takes over (freed at once when it is no such list).
    // Throws CoreInterfaceError with the read's failure.
    static MeetingList lift(CoreBuffer buffer, Texts texts = Texts::repaired);
    // Views into records held by the list: for a list that did not come through the core.
    static MeetingList holding(std::vector<MeetingRecord> records);

    MeetingList(MeetingList&& other) noexcept;
    MeetingList& operator=(MeetingList&& other) noexcept;
    MeetingList(const MeetingList&) = delete;
    MeetingList& operator=(const MeetingList&) = delete;
    ~MeetingList();

    std::size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }
    const MeetingView& operator[](std::size_t i) const { return views_[i]; }
    const MeetingView& at(std::size_t i) const { return views_.at(i); }
    std::vector<MeetingView>::const_iterator begin() const { return views_.begin(); }
    std::vector<MeetingView>::const_iterator end() const { return views_.end(); }
    // Copies of the meetings that own their texts.
    std::vector<MeetingRecord> records() const;

  private:
    void release();

    CoreBuffer buffer_{0, 0, nullptr};
    std::deque<std::string> repairs_;  // texts repaired on the way in; a deque keeps them in place
    std::vector<MeetingRecord> held_;  // holding()'s records
    std::vector<MeetingView> views_;
};

}  // namespace client_core
