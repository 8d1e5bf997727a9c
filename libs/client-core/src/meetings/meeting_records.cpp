// Meetings as the application keeps them: begin, save, list, place, delete and the counts still to send.
#include "logging/logging.hpp"
#include "meetings/held_notes.hpp"
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "utils/ids.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

// Each row of the query as its record, in the order read; the first row that is no record fails the read.
StoreResult<std::vector<MeetingRecord>> read_records(sql::Connection& db, const sql::Query& query) {
    std::vector<MeetingRecord> records;
    std::optional<MeetingStoreError> failure;
    db.each(query, [&](const sql::Row& row) {
        if (failure) return;
        auto record = record_from_row(decode::RowReader::read(row, 0));
        if (!record) {
            failure = record.error();
            return;
        }
        records.push_back(std::move(*record));
    });
    if (failure) return Err{*failure};
    return records;
}

// Each row of the query as a view of its record, handed to `take` while the row is read; the first row that
// is no record fails the read and ends the handing.
StoreResult<void> each_view(sql::Connection& db, const sql::Query& query,
                            const std::function<void(const MeetingView&)>& take) {
    std::optional<MeetingStoreError> failure;
    db.each(query, [&](const sql::Row& row) {
        if (failure) return;
        auto record = view_from_row(decode::RowViewReader::read(row, 0));
        if (!record) {
            failure = record.error();
            return;
        }
        take(*record);
    });
    if (failure) return Err{*failure};
    return {};
}

}  // namespace

StoreResult<void> MeetingStore::begin(std::string_view id, std::string_view title,
                                      const utils::Timestamp& started_at, std::string_view team_id,
                                      std::optional<std::int16_t> utc_offset_minutes) {
    if (!utils::ids::parse_uuid(id)) return Err{MeetingStoreError::invalid_record("id is not a UUID")};
    auto started = millis_since_epoch(started_at, "started_at is before 1970");
    if (!started) return Err{started.error()};

    Row row;
    row.id = std::string(id);
    row.title = std::string(title);
    row.started_at_ms = *started;
    row.sync_state = std::string(words::pending);
    row.sync_attempts = 0;
    row.capture_state = std::string(words::recording);
    row.team_id = std::string(team_id);
    row.utc_offset_minutes = utc_offset_minutes;

    auto inserted = with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        if (db.run(st::insert_meeting(row)) == 1) return true;
        // Nothing inserted is no error only when the meeting is there already; otherwise the ignored
        // insert broke a constraint of the file's schema and the recording would be kept nowhere.
        if (db.value<d::Bool>(st::meeting_exists_exactly(row.id)).value_or(false)) return false;
        return Err{MeetingStoreError::unexpected("the meeting was not stored")};
    });
    if (!inserted) {
        logging::error(kLogTarget, "meeting recording was not stored", {{"meeting_id", id}});
        return Err{inserted.error()};
    }
    logging::info(kLogTarget, "meeting recording began", {{"meeting_id", id}, {"inserted", *inserted}});
    return {};
}

StoreResult<void> MeetingStore::save(const MeetingRecord& meeting) {
    auto converted = row_from_record(meeting);
    if (!converted) return Err{converted.error()};
    Row row = std::move(*converted);
    const std::int64_t now = now_ms();
    if (now < 0) return Err{MeetingStoreError::invalid_record("clock is before 1970")};

    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<void> {
            if (auto stored = stored_meeting_id(db, row.id)) row.id = std::move(*stored);
            auto previous = db.first<d::Text, d::Text, d::I64, d::OptI16>(st::notes_before_save(row.id));
            // The offset recorded when the meeting began wins over the record's.
            if (previous && std::get<3>(*previous)) row.utc_offset_minutes = std::get<3>(*previous);
            db.run(st::upsert_meeting(row));
            if (previous && std::get<0>(*previous) == row.title && std::get<1>(*previous) == row.notes)
                return {};
            const std::int64_t stamp = previous ? ops::next_stamp(now, std::get<2>(*previous)) : now;
            db.run(st::mark_notes_changed(row.id, stamp));
            return {};
        });
    });
}

// Each row becomes its record as it is read, and the records are put newest first here: an ORDER BY would
// have SQLite sort whole rows, notes and all, spilling a large list to a temporary file.
StoreResult<std::vector<MeetingRecord>> MeetingStore::list() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingRecord>> {
        auto read = read_records(db, st::list_meetings());
        if (!read) return Err{read.error()};
        std::vector<MeetingRecord> records = std::move(*read);
        // Rows come in the order written, mostly oldest or newest first: such a list is turned or kept.
        const auto newer = [](const MeetingRecord& a, const MeetingRecord& b) {
            return b.started_at < a.started_at;
        };
        const auto older = [](const MeetingRecord& a, const MeetingRecord& b) {
            return a.started_at < b.started_at;
        };
        if (std::is_sorted(records.begin(), records.end(), newer)) return records;
        if (std::is_sorted(records.begin(), records.end(), older)) {
            // Turned, then each run of equal starts turned back: equal starts keep the order read, as the
            // stable sort below and `list_newest` keep them.
            std::reverse(records.begin(), records.end());
            for (auto run = records.begin(); run != records.end();) {
                auto end = std::find_if(run, records.end(), [&](const MeetingRecord& r) {
                    return r.started_at != run->started_at;
                });
                std::reverse(run, end);
                run = end;
            }
            return records;
        }
        std::stable_sort(records.begin(), records.end(), newer);
        return records;
    });
}

StoreResult<void> MeetingStore::each_listed(const std::function<void(const MeetingView&)>& take) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        return each_view(db, st::list_meetings_last_written_first(), take);
    });
}

StoreResult<void> MeetingStore::each_newest(std::uint32_t count,
                                            const std::function<void(const MeetingView&)>& take) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        return each_view(db, st::list_newest_meetings(count), take);
    });
}

StoreResult<void> MeetingStore::each_by_ids(const std::vector<std::string>& ids,
                                            const std::function<void(const MeetingView&)>& take) {
    return with_connection([&](sql::Connection& db) -> StoreResult<void> {
        std::set<std::string, std::less<>> seen;
        for (const std::string& id : ids) {
            auto read = each_view(db, st::listed_meeting(id), [&](const MeetingView& record) {
                if (seen.emplace(record.id).second) take(record);
            });
            if (!read) return read;
        }
        return {};
    });
}

StoreResult<std::vector<MeetingRecord>> MeetingStore::list_newest(std::uint32_t count) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingRecord>> {
        return read_records(db, st::list_newest_meetings(count));
    });
}

StoreResult<std::vector<MeetingRecord>> MeetingStore::list_by_ids(const std::vector<std::string>& ids) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<MeetingRecord>> {
        std::vector<MeetingRecord> records;
        records.reserve(ids.size());
        std::set<std::string> seen;
        for (const std::string& id : ids) {
            auto read = read_records(db, st::listed_meeting(id));
            if (!read) return Err{read.error()};
            for (MeetingRecord& record : *read)
                if (seen.insert(record.id).second) records.push_back(std::move(record));
        }
        std::stable_sort(records.begin(), records.end(), [](const MeetingRecord& a, const MeetingRecord& b) {
            return b.started_at < a.started_at;
        });
        return records;
    });
}

StoreResult<bool> MeetingStore::place(std::string_view id, std::string_view team_id,
                                      const std::optional<std::string>& folder_id) {
    bool locked = false;
    auto placed = with_connection([&](sql::Connection& db) -> StoreResult<bool> {
        BriefBusyWait brief(db);
        try {
            StoreResult<bool> done = db.transaction([&]() -> StoreResult<bool> {
                if (folder_id) {
                    auto folder_team = db.value<d::Text>(st::folder_team(*folder_id));
                    if (folder_team && *folder_team != team_id) return false;
                }
                return db.run(st::set_placement(id, team_id, folder_id, words::pending)) == 1;
            });
            if (done.ok()) write_back_held(db, held_notes_file_);
            return done;
        } catch (const sql::Error& e) {
            locked = refused_by_lock(e);
            throw;
        }
    });
    if (locked) hold_edit(held_notes_file_, HeldPlacement{std::string(id), std::string(team_id), folder_id});
    return placed;
}

StoreResult<void> MeetingStore::delete_meeting(std::string_view id) {
    auto held = connection();
    if (!held) return Err{held.error()};
    sql::Connection& db = **held;
    auto deleted = ops::guarded([&] {
        return db.transaction([&]() -> StoreResult<void> {
            ops::delete_meeting_rows(db, id);
            return {};
        });
    });
    if (!deleted) return deleted;
    auto edits = this->edits();
    if (!edits) return Err{edits.error()};
    (*edits)->deleted_meetings[utils::ids::to_lower(id)] = ++(*edits)->delete_generation;
    logging::info(kLogTarget, "meeting deleted locally", {{"meeting_id", id}});
    return {};
}

StoreResult<std::vector<TeamCount>> MeetingStore::pending_by_team() {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<TeamCount>> {
        std::vector<TeamCount> counts;
        for (auto& [team, count] : db.load<d::Text, d::I64>(st::pending_by_team())) {
            constexpr std::int64_t most = std::numeric_limits<std::uint32_t>::max();
            counts.push_back(
                {std::move(team), static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, most))});
        }
        return counts;
    });
}

}  // namespace client_core::meetings
