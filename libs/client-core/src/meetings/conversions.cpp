#include "meetings/conversions.hpp"

#include "utils/ids.hpp"

#include <limits>

namespace client_core::meetings {
namespace {

using utils::Err;

MeetingStoreError invalid(std::string_view message) {
    return MeetingStoreError::invalid_record(message);
}

bool is_uuid(std::string_view id) {
    return utils::ids::parse_uuid(id).has_value();
}

}  // namespace

StoreResult<std::int64_t> millis_since_epoch(const utils::Timestamp& time, std::string_view before_1970) {
    auto span = time.since_epoch();
    if (!span) return Err{invalid(before_1970)};
    return millis_of(*span);
}

StoreResult<std::int64_t> millis_of(const utils::Duration& duration) {
    auto ms = duration.rounded_millis();
    if (!ms) return Err{invalid("duration is out of range")};
    return *ms;
}

StoreResult<utils::Timestamp> time_from_millis(std::int64_t ms) {
    if (ms < 0) return Err{invalid("stored milliseconds are negative")};
    // Whole seconds in 64 bits hold every non-negative millisecond count.
    return utils::Timestamp::from_unix_millis(ms);
}

StoreResult<utils::Duration> duration_from_millis(std::int64_t ms) {
    if (ms < 0) return Err{invalid("stored milliseconds are negative")};
    return utils::Duration::from_millis(static_cast<std::uint64_t>(ms));
}

StoreResult<Row> row_from_record(const MeetingRecord& record) {
    if (!is_uuid(record.id)) return Err{invalid("id is not a UUID")};
    if (!record.started_at.since_epoch()) return Err{invalid("started_at is before 1970")};
    if (!record.ended_at) return Err{invalid("ended_at is missing")};
    if (!record.ended_at->since_epoch()) return Err{invalid("ended_at is before 1970")};
    if (!record.duration) return Err{invalid("duration is missing")};
    if (*record.ended_at < record.started_at) return Err{invalid("ended_at is before started_at")};

    auto started = millis_since_epoch(record.started_at, "started_at is before 1970");
    if (!started) return Err{started.error()};
    auto ended = millis_since_epoch(*record.ended_at, "ended_at is before 1970");
    if (!ended) return Err{ended.error()};
    auto duration = millis_of(*record.duration);
    if (!duration) return Err{duration.error()};

    Row row;
    row.id = record.id;
    row.title = record.title;
    row.started_at_ms = *started;
    row.ended_at_ms = *ended;
    row.duration_ms = *duration;
    row.notes = record.notes;
    row.sync_state = std::string(words::pending);
    row.sync_attempts = 0;
    row.capture_state = std::string(words::stopped);
    row.team_id = record.team_id;
    row.utc_offset_minutes = record.utc_offset_minutes;
    return row;
}

namespace {

// A stored row's record (Row to MeetingRecord, RowView to MeetingView), with the checks of both.
template <typename Out, typename In>
StoreResult<Out> meeting_of_row(In& row) {
    if (!is_uuid(row.id)) return Err{invalid("stored id is not a UUID")};
    auto started = time_from_millis(row.started_at_ms);
    if (!started) return Err{started.error()};
    std::optional<utils::Timestamp> ended;
    if (row.ended_at_ms) {
        auto t = time_from_millis(*row.ended_at_ms);
        if (!t) return Err{t.error()};
        ended = *t;
    }
    std::optional<utils::Duration> duration;
    if (row.duration_ms) {
        auto d = duration_from_millis(*row.duration_ms);
        if (!d) return Err{d.error()};
        duration = *d;
    }

    Out record;
    record.id = std::move(row.id);
    record.title = std::move(row.title);
    record.started_at = *started;
    record.ended_at = ended;
    record.duration = duration;
    record.notes = std::move(row.notes);
    record.team_id = std::move(row.team_id);
    record.folder_id = std::move(row.folder_id);
    record.notes_version = row.notes_version;
    if (row.recorder_name) {
        typename decltype(record.recorded_by)::value_type recorder;
        recorder.person_id = std::move(row.recorded_by);
        recorder.name = std::move(*row.recorder_name);
        recorder.color = row.recorder_color && *row.recorder_color >= 0
                             ? static_cast<std::uint32_t>(*row.recorder_color)
                             : 0;
        record.recorded_by = std::move(recorder);
    }
    record.last_edited_by = std::move(row.last_edited_by);
    record.last_edited_by_name = std::move(row.last_edited_by_name);
    record.utc_offset_minutes = row.utc_offset_minutes;
    return record;
}

}  // namespace

StoreResult<MeetingRecord> record_from_row(Row row) {
    return meeting_of_row<MeetingRecord>(row);
}

StoreResult<MeetingView> view_from_row(RowView row) {
    return meeting_of_row<MeetingView>(row);
}

StoreResult<std::vector<MeetingRecord>> records_from_rows(const std::vector<Row>& rows) {
    std::vector<MeetingRecord> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        auto record = record_from_row(row);
        if (!record) return Err{record.error()};
        out.push_back(std::move(*record));
    }
    return out;
}

StoreResult<AccountRow> account_row(const LocalAccount& account) {
    if (account.color > kMaxStoredColor) return Err{invalid("color is out of range")};
    return AccountRow{account.person_id, account.name, account.email,
                      static_cast<std::int64_t>(account.color), account.personal_team_id};
}

StoreResult<LocalAccount> account_from_row(const AccountRow& row) {
    if (row.color < 0) return Err{invalid("stored color is negative")};
    if (row.color > kMaxStoredColor) return Err{invalid("stored color is out of range")};
    return LocalAccount{row.person_id, row.name, row.email, static_cast<std::uint32_t>(row.color),
                        row.personal_team_id};
}

StoreResult<std::vector<TeamRow>> team_rows(const std::vector<RemoteTeam>& teams) {
    std::vector<TeamRow> rows;
    rows.reserve(teams.size());
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const auto& t = teams[i];
        if (t.color > kMaxStoredColor) return Err{invalid("color is out of range")};
        if (i > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return Err{invalid("too many teams")};
        rows.push_back(TeamRow{t.id, t.name, static_cast<std::int64_t>(t.color), t.personal, t.owner,
                               static_cast<std::int32_t>(i)});
    }
    return rows;
}

StoreResult<RemoteTeam> team_from_row(const TeamRow& row) {
    if (row.color < 0) return Err{invalid("stored team color is negative")};
    if (row.color > kMaxStoredColor) return Err{invalid("stored team color is out of range")};
    return RemoteTeam{row.id, row.name, static_cast<std::uint32_t>(row.color), row.personal, row.owner};
}

StoreResult<FolderRow> folder_row(const RemoteFolder& folder) {
    if (folder.color > kMaxStoredColor) return Err{invalid("folder color is out of range")};
    return FolderRow{folder.id, folder.team_id, folder.name, static_cast<std::int64_t>(folder.color)};
}

StoreResult<RemoteFolder> folder_from_row(const FolderRow& row) {
    if (row.color < 0) return Err{invalid("stored folder color is negative")};
    if (row.color > kMaxStoredColor) return Err{invalid("stored folder color is out of range")};
    return RemoteFolder{row.id, row.team_id, row.name, static_cast<std::uint32_t>(row.color)};
}

std::optional<EnhancedState> enhanced_state_of(std::string_view word) {
    if (word == words::generating) return EnhancedState::Generating;
    if (word == words::ready) return EnhancedState::Ready;
    if (word == words::empty) return EnhancedState::Empty;
    if (word == words::failed) return EnhancedState::Failed;
    return std::nullopt;
}

std::string_view enhanced_state_word(EnhancedState state) {
    switch (state) {
        case EnhancedState::Generating:
            return words::generating;
        case EnhancedState::Ready:
            return words::ready;
        case EnhancedState::Empty:
            return words::empty;
        case EnhancedState::Failed:
            return words::failed;
    }
    return words::failed;
}

std::optional<std::int32_t> stored_recorder_color(std::uint32_t color) {
    if (color > kMaxStoredColor) return std::nullopt;
    return static_cast<std::int32_t>(color);
}

}  // namespace client_core::meetings
