// Checked conversions of transcript line, audio chunk and resumption rows. Positions are unsigned in the
// core and signed 64-bit in the store; every crossing is checked.
#pragma once

#include "live/lines.hpp"
#include "meetings/conversions.hpp"
#include "meetings/rows.hpp"
#include "meetings/sync_records.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::meetings {

using live::StoredTranscriptLine;

inline constexpr std::uint64_t kMaxStoredPosition = 9'223'372'036'854'775'807u;

std::string_view channel_word(protocol::Channel channel);
// "mic" or "system", exactly; none for any other text.
std::optional<protocol::Channel> channel_of_word(std::string_view word);

StoreResult<StoredTranscriptLine> stored_line_from_row(const LineRow& row);
StoreResult<std::vector<StoredTranscriptLine>> stored_lines_from_rows(const std::vector<LineRow>& rows);

// "transcript position is out of range" when a position does not fit the signed columns.
StoreResult<NewLineRow> new_line_row(std::string_view meeting_id, const StoredTranscriptLine& line);
StoreResult<std::vector<NewLineRow>> new_line_rows(std::string_view meeting_id,
                                                   const std::vector<StoredTranscriptLine>& lines);

StoreResult<SpooledFrame> frame_from_row(const ChunkRow& row);
StoreResult<ResumptionMark> resumption_from_row(std::int64_t resumed_at_ms, std::int64_t start_sample);

}  // namespace client_core::meetings
