#include "meetings/transcripts.hpp"

namespace client_core::meetings {
namespace {

using utils::Err;

MeetingStoreError invalid(std::string_view message) {
    return MeetingStoreError::invalid_record(message);
}

}  // namespace

std::string_view channel_word(protocol::Channel channel) {
    return channel == protocol::Channel::Mic ? words::mic : words::system;
}

std::optional<protocol::Channel> channel_of_word(std::string_view word) {
    if (word == words::mic) return protocol::Channel::Mic;
    if (word == words::system) return protocol::Channel::System;
    return std::nullopt;
}

StoreResult<StoredTranscriptLine> stored_line_from_row(const LineRow& row) {
    auto channel = channel_of_word(row.channel);
    if (!channel) return Err{invalid("stored channel is unknown")};
    if (row.line_seq < 0) return Err{invalid("stored line_seq is negative")};
    if (row.start_sample < 0) return Err{invalid("stored start_sample is negative")};
    if (row.end_sample < 0) return Err{invalid("stored end_sample is negative")};
    StoredTranscriptLine line;
    line.channel = *channel;
    line.line_seq = static_cast<std::uint64_t>(row.line_seq);
    line.start_sample = static_cast<std::uint64_t>(row.start_sample);
    line.end_sample = static_cast<std::uint64_t>(row.end_sample);
    line.text = row.text;
    line.confidence = row.confidence;
    line.language = row.language;
    return line;
}

StoreResult<std::vector<StoredTranscriptLine>> stored_lines_from_rows(const std::vector<LineRow>& rows) {
    std::vector<StoredTranscriptLine> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        auto line = stored_line_from_row(row);
        if (!line) return Err{line.error()};
        out.push_back(std::move(*line));
    }
    return out;
}

StoreResult<NewLineRow> new_line_row(std::string_view meeting_id, const StoredTranscriptLine& line) {
    if (line.line_seq > kMaxStoredPosition || line.start_sample > kMaxStoredPosition ||
        line.end_sample > kMaxStoredPosition)
        return Err{invalid("transcript position is out of range")};
    NewLineRow row;
    row.meeting_id = std::string(meeting_id);
    row.channel = std::string(channel_word(line.channel));
    row.line_seq = static_cast<std::int64_t>(line.line_seq);
    row.start_sample = static_cast<std::int64_t>(line.start_sample);
    row.end_sample = static_cast<std::int64_t>(line.end_sample);
    row.text = line.text;
    row.confidence = line.confidence;
    row.language = line.language;
    return row;
}

StoreResult<std::vector<NewLineRow>> new_line_rows(std::string_view meeting_id,
                                                   const std::vector<StoredTranscriptLine>& lines) {
    std::vector<NewLineRow> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) {
        auto row = new_line_row(meeting_id, line);
        if (!row) return Err{row.error()};
        rows.push_back(std::move(*row));
    }
    return rows;
}

StoreResult<SpooledFrame> frame_from_row(const ChunkRow& row) {
    auto channel = channel_of_word(row.channel);
    if (!channel) return Err{invalid("stored channel is unknown")};
    if (row.seq < 0) return Err{invalid("stored seq is negative")};
    return SpooledFrame{*channel, static_cast<std::uint64_t>(row.seq), row.payload};
}

StoreResult<ResumptionMark> resumption_from_row(std::int64_t resumed_at_ms, std::int64_t start_sample) {
    if (start_sample < 0) return Err{invalid("stored start sample is negative")};
    return ResumptionMark{resumed_at_ms, static_cast<std::uint64_t>(start_sample)};
}

}  // namespace client_core::meetings
