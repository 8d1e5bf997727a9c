// The live transcript of a recording: transcript entries by id, in the order of their offsets. Unlike other
// state values it tells its readers of every write, also of one that leaves the lines as they were, so a
// view follows each line that arrived even when it repeats one already shown.
#pragma once

#include "Shared/Meeting.hpp"

#include <feature/fields.hpp>
#include <feature/identified_array.hpp>

#include <cstdint>
#include <utility>

class TranscriptLines : public feature::IdentifiedArray<TranscriptEntry> {
  public:
    using Lines = feature::IdentifiedArray<TranscriptEntry>;

    TranscriptLines() = default;
    TranscriptLines(Lines lines) : Lines(std::move(lines)) {}  // NOLINT: assigned from plain lists
    TranscriptLines(std::initializer_list<TranscriptEntry> lines) : Lines(lines) {}

    // Counts a write, changed or not; readers are told of it.
    void noteWrite() { ++writes_; }
    std::uint64_t writes() const { return writes_; }

    // By the lines alone: the count of writes takes no part.
    friend bool operator==(const TranscriptLines& a, const TranscriptLines& b) {
        return static_cast<const Lines&>(a) == static_cast<const Lines&>(b);
    }

  private:
    std::uint64_t writes_ = 0;
};

namespace feature {
// Every write is a change: a counted one, or one that made the lines a buffer of their own.
template <>
inline bool changed<TranscriptLines>(const TranscriptLines& before, const TranscriptLines& after) {
    return before.writes() != after.writes() || !before.sharesStorage(after);
}
}  // namespace feature
