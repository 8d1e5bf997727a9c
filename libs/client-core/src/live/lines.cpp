#include "live/lines.hpp"

#include "pcm.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client_core::live {

std::uint64_t seconds_to_position(double seconds) {
    if (!(seconds > 0)) return 0;  // NaN and negative times
    const double scaled = std::round(seconds * static_cast<double>(meeting_sample_rate));
    // 2^64 is exact as a double; every double below it converts.
    if (scaled >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(scaled);
}

void Timeline::mark(std::uint64_t stream_position, std::uint64_t meeting_sample) {
    // Positions never go back; should one, the marks after it are dropped so that they stay ordered.
    while (!marks_.empty() && marks_.back().first >= stream_position) marks_.pop_back();
    marks_.emplace_back(stream_position, meeting_sample);
}

void Timeline::forget_before(std::uint64_t stream_position) {
    auto it = std::upper_bound(marks_.begin(), marks_.end(), stream_position,
                               [](std::uint64_t p, const auto& m) { return p < m.first; });
    if (it == marks_.begin()) return;
    marks_.erase(marks_.begin(), std::prev(it));
}

std::uint64_t Timeline::to_meeting(std::uint64_t stream_position) const {
    auto it = std::upper_bound(marks_.begin(), marks_.end(), stream_position,
                               [](std::uint64_t p, const auto& m) { return p < m.first; });
    const auto& mark = it == marks_.begin() ? marks_.front() : *std::prev(it);
    const std::uint64_t offset = stream_position > mark.first ? stream_position - mark.first : 0;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return mark.second > max - offset ? max : mark.second + offset;
}

std::optional<LiveLine> LineState::line(const Timeline& timeline, const LiveEvent& event) {
    const bool final = event.is_final();
    LiveLine out;
    double start = 0;
    double end = 0;
    if (final) {
        const auto& f = std::get<LiveEvent::Final>(event.kind);
        out.text = std::string(protocol::pcm::trim_white_space(f.text));
        out.language = f.language;
        out.confidence = f.confidence;
        start = f.start;
        end = f.end;
    } else {
        const auto& p = std::get<LiveEvent::Partial>(event.kind);
        out.text = std::string(protocol::pcm::trim_white_space(p.text));
        start = p.start;
        end = p.end;
    }

    if (out.text.empty() && !final) {
        const bool was_pending = pending;
        pending = false;
        if (!was_pending) return std::nullopt;
        out.line_seq = next;
        return out;
    }

    out.start_sample = timeline.to_meeting(seconds_to_position(start));
    out.end_sample = timeline.to_meeting(seconds_to_position(end));
    out.line_seq = next;
    out.committed = final;
    if (final) {
        ++next;
        pending = false;
    } else {
        pending = true;
    }
    return out;
}

std::vector<bool> suspect_flags(std::span<const StoredTranscriptLine> lines) {
    std::vector<bool> flags;
    flags.reserve(lines.size());
    std::size_t flagged = 0;
    for (const StoredTranscriptLine& line : lines) {
        const bool s = protocol::pcm::suspect(line.text, line.language, line.confidence);
        flags.push_back(s);
        flagged += s ? 1 : 0;
    }
    if (2 * flagged > lines.size()) std::fill(flags.begin(), flags.end(), false);
    return flags;
}

}  // namespace client_core::live
