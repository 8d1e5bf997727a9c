#include "reminders/store.hpp"

#include "json/json.hpp"
#include "meetings/held_notes.hpp"
#include "reminders/locked.hpp"
#include "reminders/rules.hpp"
#include "reminders/statements.hpp"

#include <optional>
#include <tuple>

namespace client_core::reminders {
namespace {

using Kind = ReminderError::Kind;
namespace st = statements;
namespace d = sql::decode;

utils::Result<std::vector<std::string>, ReminderError> parse_source_keys(std::string_view text) {
    auto keys = protocol::json::read_list_from_str<std::string>(text);
    if (!keys) return utils::Err{ReminderError::storage(keys.error().text())};
    return std::move(keys).value();
}

}  // namespace

namespace detail {
namespace {

// The row a checked draft writes; the source columns are the caller's.
ReminderRow row_from_draft(const ReminderDraft& draft) {
    ReminderRow row;
    row.id = draft.id;
    row.team_id = draft.team_id;
    row.title = draft.title;
    row.note = draft.note;
    row.due_date = draft.due_date;
    row.due_time = draft.due_time;
    row.completed_at_ms = draft.completed_at_ms;
    row.position = draft.position;
    row.list_id = draft.list_id;
    row.urgency = draft.urgency;
    row.urgency_reason = draft.urgency_reason;
    return row;
}

void require_team(sql::Connection& conn, std::string_view team_id) {
    if (!conn.value<sql::decode::Bool>(statements::team_exists(team_id)).value_or(false))
        refuse(ReminderError::Kind::UnknownTeam);
}

ReminderRow read_back(sql::Connection& conn, std::string_view id) {
    auto row = conn.value<decode::Reminder>(statements::reminder_by_id(id));
    if (!row) throw sql::Error("record not found");
    return std::move(*row);
}

}  // namespace

void write_draft(sql::Connection& conn, const ReminderDraft& r, std::int64_t now) {
    namespace st = statements;
    namespace d = sql::decode;
    auto facts = conn.first<d::Text, d::OptI64, d::Bool, d::I64, d::Text>(st::reminder_sync_facts(r.id));
    ReminderRow write = row_from_draft(r);
    if (!facts) {
        require_team(conn, r.team_id);
        conn.run(st::insert_reminder(write, st::kPending, now));
        return;
    }
    const auto& [sync_state, version, deleted, updated_at_ms, team_id] = *facts;
    if (deleted) refuse(ReminderError::Kind::NotFound);
    if (r.team_id != team_id) require_team(conn, r.team_id);
    auto stored_urgency = conn.value<d::OptText>(st::reminder_urgency(r.id)).value_or(std::nullopt);
    if (stored_urgency != r.urgency) write.urgency_reason.clear();
    conn.run(st::edit_reminder(write, kept_sync_state(sync_state), edit_time(now, updated_at_ms)));
}

void write_deletion(sql::Connection& conn, std::string_view id, std::int64_t now) {
    namespace st = statements;
    namespace d = sql::decode;
    auto facts = conn.first<d::Text, d::OptI64, d::Bool, d::I64, d::Text>(st::reminder_sync_facts(id));
    if (!facts || std::get<2>(*facts)) refuse(ReminderError::Kind::NotFound);
    const auto& [sync_state, version, deleted, updated_at_ms, team_id] = *facts;
    conn.run(st::tombstone_reminder(id, kept_sync_state(sync_state), edit_time(now, updated_at_ms)));
}

std::optional<std::int64_t> changed_at(sql::Connection& conn, std::string_view id) {
    namespace d = sql::decode;
    auto facts =
        conn.first<d::Text, d::OptI64, d::Bool, d::I64, d::Text>(statements::reminder_sync_facts(id));
    if (!facts) return std::nullopt;
    return std::get<3>(*facts);
}
}  // namespace detail

std::optional<std::string> source_meeting_id(const std::optional<std::string>& kind,
                                             const std::optional<std::string>& id) {
    if (kind && *kind == "meeting" && id) return id;
    return std::nullopt;
}

utils::Result<ReminderRecord, ReminderError> to_record(const ReminderRow& row) {
    auto keys = parse_source_keys(row.source_keys);
    if (!keys) return utils::Err{std::move(keys).error()};
    return ReminderRecord{row.id,
                          row.team_id,
                          row.title,
                          row.note,
                          row.due_date,
                          row.due_time,
                          row.completed_at_ms,
                          row.position,
                          source_meeting_id(row.source_kind, row.source_id),
                          std::move(keys).value(),
                          row.list_id,
                          row.urgency,
                          row.urgency_reason};
}

utils::Result<SuggestionRecord, ReminderError> to_record(const SuggestionRow& row) {
    auto keys = parse_source_keys(row.source_keys);
    if (!keys) return utils::Err{std::move(keys).error()};
    return SuggestionRecord{row.id,
                            row.team_id,
                            source_meeting_id(row.source_kind, row.source_id),
                            row.title,
                            row.note,
                            row.due_date,
                            row.due_time,
                            std::move(keys).value(),
                            row.list_id,
                            row.proposed_list,
                            row.urgency,
                            row.urgency_reason};
}

utils::Result<std::string, ReminderError> source_keys_json(const std::vector<std::string>& keys) {
    try {
        return protocol::json::to_json(keys);
    } catch (const std::exception& e) {
        return utils::Err{ReminderError::storage(e.what())};
    }
}

}  // namespace client_core::reminders

namespace client_core::meetings {

using reminders::ReminderDraft;
using reminders::ReminderError;
using reminders::ReminderRecord;
using reminders::ReminderRow;
using reminders::SuggestionRecord;
using Kind = ReminderError::Kind;
namespace st = reminders::statements;
namespace d = sql::decode;
namespace rd = reminders::detail;

namespace {

template <typename Row, typename Record>
utils::Result<std::vector<Record>, ReminderError> convert_all(const std::vector<std::tuple<Row>>& rows) {
    std::vector<Record> out;
    out.reserve(rows.size());
    for (const auto& [row] : rows) {
        auto record = reminders::to_record(row);
        if (!record) return utils::Err{std::move(record).error()};
        out.push_back(std::move(record).value());
    }
    return out;
}

}  // namespace

utils::Result<std::vector<ReminderRecord>, ReminderError> MeetingStore::reminders() {
    return rd::locked<std::vector<ReminderRecord>>(*this, [&](sql::Connection& conn) {
        return convert_all<ReminderRow, ReminderRecord>(
            conn.load<reminders::decode::Reminder>(st::live_reminders()));
    });
}

utils::Result<ReminderRecord, ReminderError> MeetingStore::save_reminder(const ReminderDraft& draft) {
    auto checked = reminders::rules::check_reminder_draft(draft);
    if (!checked) return utils::Err{std::move(checked).error()};
    const ReminderDraft& r = *checked;
    const std::int64_t now = rd::clock_ms(*this);

    bool refused = false;
    auto row = rd::locked<ReminderRow>(*this, [&](sql::Connection& conn) {
        BriefBusyWait brief(conn);
        try {
            ReminderRow stored = conn.transaction([&] {
                rd::write_draft(conn, r, now);
                return rd::read_back(conn, r.id);
            });
            write_back_held(conn, held_notes_file_);
            return stored;
        } catch (const sql::Error& e) {
            refused = refused_by_lock(e);
            throw;
        }
    });
    if (refused) hold_edit(held_notes_file_, HeldReminder{r, now});
    if (!row) return utils::Err{std::move(row).error()};
    return reminders::to_record(*row);
}

utils::Result<void, ReminderError> MeetingStore::delete_reminder(std::string_view id) {
    auto canonical = reminders::canonical_id(id);
    if (!canonical) return utils::Err{std::move(canonical).error()};
    const std::int64_t now = rd::clock_ms(*this);
    bool refused = false;
    auto deleted = rd::locked<void>(*this, [&](sql::Connection& conn) {
        BriefBusyWait brief(conn);
        try {
            conn.transaction([&] { rd::write_deletion(conn, *canonical, now); });
            write_back_held(conn, held_notes_file_);
        } catch (const sql::Error& e) {
            refused = refused_by_lock(e);
            throw;
        }
    });
    if (refused) hold_edit(held_notes_file_, HeldReminderDeletion{*canonical, now});
    return deleted;
}

utils::Result<std::vector<SuggestionRecord>, ReminderError> MeetingStore::suggestions() {
    return rd::locked<std::vector<SuggestionRecord>>(*this, [&](sql::Connection& conn) {
        return convert_all<reminders::SuggestionRow, SuggestionRecord>(
            conn.load<reminders::decode::Suggestion>(st::waiting_suggestions()));
    });
}

utils::Result<ReminderRecord, ReminderError> MeetingStore::accept_suggestion(std::string_view suggestion_id,
                                                                             const ReminderDraft& draft) {
    auto sid = reminders::canonical_id(suggestion_id);
    if (!sid) return utils::Err{std::move(sid).error()};
    auto checked = reminders::rules::check_reminder_draft(draft);
    if (!checked) return utils::Err{std::move(checked).error()};
    const ReminderDraft& r = *checked;
    const std::int64_t now = rd::clock_ms(*this);

    auto row = rd::locked<ReminderRow>(*this, [&](sql::Connection& conn) {
        return conn.transaction([&] {
            auto source = conn.first<d::Text, d::OptText, d::Text>(st::waiting_suggestion_source(*sid));
            if (!source) rd::refuse(Kind::NotFound);
            rd::require_team(conn, r.team_id);
            ReminderRow write = rd::row_from_draft(r);
            std::tie(write.source_kind, write.source_id, write.source_keys) = std::move(*source);
            conn.run(st::insert_reminder(write, st::kAccepting, now));
            conn.run(st::record_suggestion_accept(*sid, r.id));
            return rd::read_back(conn, r.id);
        });
    });
    if (!row) return utils::Err{std::move(row).error()};
    return reminders::to_record(*row);
}

utils::Result<void, ReminderError> MeetingStore::dismiss_suggestion(std::string_view suggestion_id) {
    auto sid = reminders::canonical_id(suggestion_id);
    if (!sid) return utils::Err{std::move(sid).error()};
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        if (conn.run(st::dismiss_waiting_suggestion(*sid)) == 0) rd::refuse(Kind::NotFound);
    });
}

}  // namespace client_core::meetings
