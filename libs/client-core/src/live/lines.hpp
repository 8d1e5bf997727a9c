// Live transcript lines: the timeline from a session's stream position to meeting samples, the numbering
// of a channel's lines, and the noise flags of a stored transcript.
#pragma once

#include "audio_messages.hpp"
#include "live/event.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace client_core::live {

using protocol::Channel;

inline constexpr std::uint64_t meeting_sample_rate = 48000;

// Seconds of a session's audio as a stream position: round(max(t, 0) × 48,000), halves away from zero;
// NaN gives 0 and a time beyond 64 bits the largest value.
std::uint64_t seconds_to_position(double seconds);

// Marks (stream position, meeting sample), strictly increasing in stream position and never empty: the
// audio sent at that stream position began at that meeting sample.
class Timeline {
  public:
    explicit Timeline(std::uint64_t start_sample) : marks_{{0, start_sample}} {}

    // Replaces the last mark when it has the same stream position, else appends.
    void mark(std::uint64_t stream_position, std::uint64_t meeting_sample);

    // Drops the marks before the last one at or before this stream position (audio confirmed up to it).
    void forget_before(std::uint64_t stream_position);

    // The meeting sample of a stream position (saturating).
    std::uint64_t to_meeting(std::uint64_t stream_position) const;

    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& marks() const { return marks_; }

  private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> marks_;
};

// One line as the channel loop hands it on.
struct LiveLine {
    std::string text;
    std::optional<std::string> language;
    std::optional<float> confidence;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    bool committed = false;

    bool operator==(const LiveLine&) const = default;
};

// The line numbering of one channel, once the stored numbers are known.
struct LineState {
    std::uint64_t next = 0;  // the line_seq that the next final line gets
    Channel channel = Channel::Mic;
    bool pending = false;  // a partial line with the number `next` is showing

    // The line for one event, if any. A partial line and the final line that replaces it share a number;
    // a partial that turns empty yields one empty uncommitted line that clears it.
    std::optional<LiveLine> line(const Timeline& timeline, const LiveEvent& event);
};

// One row of the store's transcript lines, as far as the audio path reads it.
struct StoredTranscriptLine {
    Channel channel = Channel::Mic;
    std::uint64_t line_seq = 0;
    std::uint64_t start_sample = 0;
    std::uint64_t end_sample = 0;
    std::string text;
    std::optional<float> confidence;
    std::optional<std::string> language;

    bool operator==(const StoredTranscriptLine&) const = default;
};

// The noise flag of every line, in order; when more than half of the lines are flagged, none is.
std::vector<bool> suspect_flags(std::span<const StoredTranscriptLine> lines);

}  // namespace client_core::live
