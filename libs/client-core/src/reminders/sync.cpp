// The store side of the reminder sync pass: what waits to be sent, the settling of the server's answers,
// the pull cursor and the application of a pull.
#include "logging/logging.hpp"
#include "reminders/lists.hpp"
#include "reminders/locked.hpp"
#include "reminders/store.hpp"
#include "reminders/rules.hpp"
#include "reminders/statements.hpp"

#include <algorithm>
#include <tuple>

namespace client_core::reminders::detail {
namespace {

namespace st = statements;
namespace d = sql::decode;

std::string keys_json(const std::vector<std::string>& keys) {
    auto json = source_keys_json(keys);
    if (!json) refuse(std::move(json).error());
    return std::move(json).value();
}

ReminderRow row_from_remote(const RemoteReminder& r) {
    ReminderRow row;
    row.id = r.id;
    row.team_id = r.team_id;
    row.title = r.title;
    row.note = r.note;
    row.due_date = r.due_date;
    row.due_time = r.due_time;
    row.completed_at_ms = r.completed_at_ms;
    row.position = r.position;
    if (r.source) {
        row.source_kind = r.source->kind;
        row.source_id = r.source->id;
    }
    row.source_keys = keys_json(r.source_keys);
    row.list_id = r.list_id;
    row.urgency = r.urgency;
    row.urgency_reason = r.urgency_reason;
    return row;
}

}  // namespace

// The server's copy of one reminder: a deleted copy removes the row, any other replaces it as synced.
void store_remote_reminder(sql::Connection& conn, const RemoteReminder& r, std::int64_t now) {
    if (r.deleted) {
        conn.run(st::delete_reminder_row(r.id));
        return;
    }
    conn.run(st::replace_reminder(row_from_remote(r), r.version, now));
}

// The server's copy after a decision it took: it replaces the local row while the local content still
// equals it; otherwise the local content stays and is sent again on the server's version.
void reconcile_remote_reminder(sql::Connection& conn, const RemoteReminder& r, std::int64_t now) {
    auto local = conn.first<decode::Reminder, d::Bool>(st::reminder_with_tombstone(r.id));
    if (!local) return;
    const auto& [row, deleted] = *local;
    const bool same = !deleted && !r.deleted && row.team_id == r.team_id && row.title == r.title &&
                      row.note == r.note && row.due_date == r.due_date && row.due_time == r.due_time &&
                      row.completed_at_ms == r.completed_at_ms && row.position == r.position &&
                      row.list_id == r.list_id && row.urgency == r.urgency &&
                      row.urgency_reason == r.urgency_reason;
    if (same) {
        store_remote_reminder(conn, r, now);
    } else {
        conn.run(st::set_reminder_version_pending(r.id, r.version));
    }
}

}  // namespace client_core::reminders::detail

namespace client_core::meetings {

using reminders::AppliedReminderChanges;
using reminders::PendingDecision;
using reminders::PendingReminder;
using reminders::ReminderChanges;
using reminders::ReminderError;
using reminders::RemoteReminder;
namespace st = reminders::statements;
namespace d = sql::decode;
namespace rd = reminders::detail;
namespace rl = reminders::lists;

utils::Result<std::vector<PendingDecision>, ReminderError> MeetingStore::pending_decisions() {
    return rd::locked<std::vector<PendingDecision>>(*this, [&](sql::Connection& conn) {
        std::vector<PendingDecision> out;
        for (auto& [id, decision, reminder_id] :
             conn.load<d::Text, d::Text, d::OptText>(st::decided_suggestions())) {
            if (decision != st::kAccept) {
                out.push_back(PendingDecision::dismiss(std::move(id)));
                continue;
            }
            std::optional<reminders::ReminderRow> row;
            if (reminder_id) row = conn.value<reminders::decode::Reminder>(st::reminder_by_id(*reminder_id));
            if (!row) {
                logging::warn(kRemindersLogTarget, "accepted suggestion lost its reminder",
                              {{"suggestion_id", id}});
                conn.run(st::forget_suggestion_decision(id));
                continue;
            }
            out.push_back(PendingDecision::accept(
                std::move(id), {row->id, row->team_id, row->title, row->note, row->due_date, row->due_time,
                                row->position, row->list_id}));
        }
        return out;
    });
}

utils::Result<void, ReminderError> MeetingStore::clear_reminder_list(std::string_view reminder_id) {
    return rd::locked<void>(
        *this, [&](sql::Connection& conn) { conn.run(st::set_reminder_list(reminder_id, std::nullopt)); });
}

utils::Result<void, ReminderError> MeetingStore::settle_accepted_suggestion(std::string_view suggestion_id,
                                                                            const RemoteReminder& reminder) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            rd::reconcile_remote_reminder(conn, reminder, now);
            conn.run(st::suggestion_accepted(suggestion_id, reminder.id));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::settle_dismissed_suggestion(std::string_view suggestion_id) {
    return rd::locked<void>(
        *this, [&](sql::Connection& conn) { conn.run(st::suggestion_dismissed(suggestion_id)); });
}

utils::Result<void, ReminderError> MeetingStore::settle_closed_suggestion(std::string_view suggestion_id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            auto reminder_id = conn.value<d::OptText>(st::accepted_suggestion_reminder(suggestion_id));
            if (reminder_id && *reminder_id) conn.run(st::release_accepting_reminder(**reminder_id));
            conn.run(st::delete_suggestion(suggestion_id));
        });
    });
}

utils::Result<std::vector<PendingReminder>, ReminderError> MeetingStore::pending_reminders() {
    return rd::locked<std::vector<PendingReminder>>(*this, [&](sql::Connection& conn) {
        std::vector<PendingReminder> out;
        for (auto& [row, version, deleted, updated_at_ms] :
             conn.load<reminders::decode::Reminder, d::OptI64, d::Bool, d::I64>(st::reminders_to_send())) {
            out.push_back({std::move(row.id), std::move(row.team_id), std::move(row.title),
                           std::move(row.note), std::move(row.due_date), std::move(row.due_time),
                           row.completed_at_ms, row.position, std::move(row.list_id), std::move(row.urgency),
                           std::move(row.urgency_reason), version, deleted, updated_at_ms});
        }
        return out;
    });
}

utils::Result<void, ReminderError> MeetingStore::mark_reminder_sent(std::string_view id,
                                                                    std::int64_t sent_updated_at_ms,
                                                                    std::int64_t version) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            conn.run(st::set_reminder_version(id, version));
            conn.run(st::mark_reminder_synced(id, sent_updated_at_ms));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::set_reminder_version(std::string_view id,
                                                                      std::int64_t version) {
    return rd::locked<void>(*this,
                            [&](sql::Connection& conn) { conn.run(st::set_reminder_version(id, version)); });
}

utils::Result<void, ReminderError> MeetingStore::remove_reminder_row(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) { conn.run(st::delete_reminder_row(id)); });
}

utils::Result<void, ReminderError> MeetingStore::replace_reminder_with_server_copy(
    const RemoteReminder& reminder) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this,
                            [&](sql::Connection& conn) { rd::store_remote_reminder(conn, reminder, now); });
}

utils::Result<void, ReminderError> MeetingStore::rehome_refused_reminder(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            auto personal = conn.value<d::Text>(st::personal_team());
            auto team = conn.value<d::Text>(st::reminder_team(id));
            if (personal && team && *personal != *team) {
                conn.run(st::move_reminder_to_team(id, *personal));
            } else {
                conn.run(st::delete_reminder_row(id));
                conn.run(st::write_cursor(0));
            }
        });
    });
}

utils::Result<std::vector<rl::PendingMoveDecision>, ReminderError> MeetingStore::pending_move_decisions() {
    return rd::locked<std::vector<rl::PendingMoveDecision>>(*this, [&](sql::Connection& conn) {
        std::vector<rl::PendingMoveDecision> out;
        for (auto& [id, decision] : conn.load<d::Text, d::Text>(st::decided_move_suggestions())) {
            auto kind = decision == st::kAccept ? rl::PendingMoveDecision::Kind::Accept
                                                : rl::PendingMoveDecision::Kind::Dismiss;
            out.push_back({kind, std::move(id)});
        }
        return out;
    });
}

utils::Result<void, ReminderError> MeetingStore::settle_accepted_move_suggestion(
    std::string_view id, const RemoteReminder& reminder) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            rd::reconcile_remote_reminder(conn, reminder, now);
            conn.run(st::move_suggestion_closed(id, st::kAccepted));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::settle_dismissed_move_suggestion(std::string_view id) {
    return rd::locked<void>(
        *this, [&](sql::Connection& conn) { conn.run(st::move_suggestion_closed(id, st::kDismissed)); });
}

utils::Result<void, ReminderError> MeetingStore::settle_closed_move_suggestion(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            if (auto offer = conn.first<d::Text, d::Text>(st::accepted_move_suggestion(id))) {
                const auto& [reminder_id, list_id] = *offer;
                conn.run(st::take_reminder_out_of_list(reminder_id, list_id));
            }
            conn.run(st::delete_move_suggestion(id));
        });
    });
}

utils::Result<std::int64_t, ReminderError> MeetingStore::pull_cursor() {
    return rd::locked<std::int64_t>(
        *this, [&](sql::Connection& conn) { return conn.value<d::I64>(st::read_cursor()).value_or(0); });
}

namespace {

// One pulled reminder; true when it changed a row. A local row waiting to be sent always wins.
bool apply_pulled_reminder(sql::Connection& conn, const RemoteReminder& r, std::int64_t now) {
    auto local = conn.first<d::Text, d::OptI64, d::OptText>(st::reminder_pull_check(r.id));
    if (!local) {
        if (r.deleted) return false;
        rd::store_remote_reminder(conn, r, now);
        return true;
    }
    const auto& [sync_state, version, list_id] = *local;
    if (sync_state != st::kSynced) return false;
    if (version && *version == r.version && list_id == r.list_id && !r.deleted) return false;
    rd::store_remote_reminder(conn, r, now);
    return true;
}

// One pulled suggestion; true when it changed a row. Adds its meeting when it newly waits for the person.
bool apply_pulled_suggestion(sql::Connection& conn, const reminders::RemoteSuggestion& s,
                             std::vector<std::string>& meetings) {
    auto stored = conn.value<reminders::decode::Stored>(st::stored_suggestion(s.id));
    if (stored && stored->decision) return false;
    reminders::SuggestionWrite row{s.id,          s.team_id,  s.source.kind,   s.source.id, s.title,
                                   s.note,        s.due_date, s.due_time,      "",          s.state,
                                   s.reminder_id, s.list_id,  s.proposed_list, s.urgency,   s.urgency_reason};
    row.source_keys = rd::keys_json(s.source_keys);
    if (stored) {
        const reminders::StoredSuggestion pulled{
            row.state,       row.title,    row.note,    row.due_date,      row.due_time, row.source_keys,
            row.reminder_id, std::nullopt, row.list_id, row.proposed_list, row.urgency,  row.urgency_reason};
        if (*stored == pulled) return false;
    }
    conn.run(st::replace_suggestion(row));
    const bool newly_waiting = s.state == st::kPending && (!stored || stored->state != st::kPending);
    if (newly_waiting && s.source.kind == "meeting" && s.source.id &&
        std::find(meetings.begin(), meetings.end(), *s.source.id) == meetings.end()) {
        meetings.push_back(*s.source.id);
    }
    return true;
}

}  // namespace

namespace {

// A due date or time the server sent that the pages cannot read: said once per pull, with the record's id.
void log_unreadable_due(std::string_view kind, const std::string& id, const std::optional<std::string>& date,
                        const std::optional<std::string>& time) {
    const bool bad_date = date && !reminders::rules::is_due_date(*date);
    const bool bad_time = time && !reminders::rules::is_due_time(*time);
    if (!bad_date && !bad_time) return;
    logging::warn(kRemindersLogTarget, "a due date from the server does not parse",
                  {{"kind", std::string(kind)},
                   {"id", id},
                   {"due_date", date.value_or("")},
                   {"due_time", time.value_or("")}});
}

}  // namespace

utils::Result<AppliedReminderChanges, ReminderError> MeetingStore::apply_reminder_changes(
    const ReminderChanges& changes, bool write_cursor) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<AppliedReminderChanges>(*this, [&](sql::Connection& conn) {
        return conn.transaction([&] {
            AppliedReminderChanges applied;
            for (const auto& r : changes.reminders) log_unreadable_due("reminder", r.id, r.due_date, r.due_time);
            for (const auto& s : changes.suggestions) log_unreadable_due("suggestion", s.id, s.due_date, s.due_time);
            for (const auto& r : changes.reminders) applied.changed |= apply_pulled_reminder(conn, r, now);
            for (const auto& s : changes.suggestions)
                applied.changed |= apply_pulled_suggestion(conn, s, applied.suggested_meeting_ids);
            for (const auto& l : changes.lists) applied.changed |= rl::apply_pulled_list(conn, l, now);
            for (const auto& o : changes.list_suggestions)
                applied.changed |= rl::apply_pulled_list_suggestion(conn, o);
            for (const auto& o : changes.move_suggestions)
                applied.changed |= rl::apply_pulled_move_suggestion(conn, o);
            if (write_cursor) conn.run(st::write_cursor(changes.cursor));
            return applied;
        });
    });
}

}  // namespace client_core::meetings
