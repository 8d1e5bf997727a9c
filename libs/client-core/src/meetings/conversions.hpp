// Checked conversions between the store's rows and the records of the core interface: meetings, the
// account, teams and folders. Every refusal is InvalidRecord with the message of its check.
#pragma once

#include "meetings/error.hpp"
#include "meetings/records.hpp"
#include "meetings/rows.hpp"
#include "meetings/store.hpp"
#include "utils/result.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace client_core::meetings {

// A time's span since 1970 in whole milliseconds (microseconds rounded, a half upward); `before_1970` is
// the message when it lies before the epoch, "duration is out of range" when it does not fit.
StoreResult<std::int64_t> millis_since_epoch(const utils::Timestamp& time, std::string_view before_1970);
StoreResult<std::int64_t> millis_of(const utils::Duration& duration);

// A stored millisecond count as a time or a duration ("stored milliseconds are negative").
StoreResult<utils::Timestamp> time_from_millis(std::int64_t ms);
StoreResult<utils::Duration> duration_from_millis(std::int64_t ms);

// The row a save writes: "pending", no attempts, "stopped"; the record's folder, version, recorder and
// editor are not used.
StoreResult<Row> row_from_record(const MeetingRecord& record);
StoreResult<MeetingRecord> record_from_row(Row row);
// The same record as views into the row's texts.
StoreResult<MeetingView> view_from_row(RowView row);
StoreResult<std::vector<MeetingRecord>> records_from_rows(const std::vector<Row>& rows);

// Colours are stored in a signed 32-bit column.
inline constexpr std::uint32_t kMaxStoredColor = 2'147'483'647u;

StoreResult<AccountRow> account_row(const LocalAccount& account);
StoreResult<LocalAccount> account_from_row(const AccountRow& row);
StoreResult<std::vector<TeamRow>> team_rows(const std::vector<RemoteTeam>& teams);
StoreResult<RemoteTeam> team_from_row(const TeamRow& row);
StoreResult<FolderRow> folder_row(const RemoteFolder& folder);
StoreResult<RemoteFolder> folder_from_row(const FolderRow& row);

// The stored words of the AI note's state ("generating", "ready", "empty", "failed", exactly).
std::optional<EnhancedState> enhanced_state_of(std::string_view word);
std::string_view enhanced_state_word(EnhancedState state);

// A recorder's colour as stored: none when it does not fit a signed 32-bit value.
std::optional<std::int32_t> stored_recorder_color(std::uint32_t color);

}  // namespace client_core::meetings
