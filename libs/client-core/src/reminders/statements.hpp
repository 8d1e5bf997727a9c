// The statements of the reminder half of the store: `reminders`, `reminders_cursor`, `suggestions`,
// `lists`, `list_suggestions`, `move_suggestions`, and the two team reads the reminder operations use.
// Every value is bound; ids are bound exactly as given.
#pragma once

#include "reminders/rows.hpp"
#include "sql/sql.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::reminders::statements {

using sql::Query;
using OptText = std::optional<std::string>;

// Sync states, decisions and offer states bound by the statements.
inline constexpr std::string_view kPending = "pending";
inline constexpr std::string_view kAccepting = "accepting";
inline constexpr std::string_view kSynced = "synced";
inline constexpr std::string_view kAccept = "accept";
inline constexpr std::string_view kDismiss = "dismiss";
inline constexpr std::string_view kAccepted = "accepted";
inline constexpr std::string_view kDismissed = "dismissed";

// reminders: reads
Query live_reminders();
Query reminders_to_send();
Query reminder_by_id(std::string_view id);
Query reminder_with_tombstone(std::string_view id);
Query reminder_sync_facts(std::string_view id);  // sync_state, version, deleted, updated_at_ms, team_id
Query reminder_pull_check(std::string_view id);  // sync_state, version, list_id
Query reminder_team(std::string_view id);
Query reminder_urgency(std::string_view id);
Query open_reminders_without_list();
Query open_count_of_list(std::string_view list_id);
Query open_counts_by_list();

// reminders_cursor
Query read_cursor();
Query write_cursor(std::int64_t cursor);

// reminders: writes
Query insert_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms);
// The server's copy: version as given, not deleted, "synced".
Query replace_reminder(const ReminderRow& row, std::int64_t version, std::int64_t updated_at_ms);
// The editable fields of `row` (source columns are not written).
Query edit_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms);
Query tombstone_reminder(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms);
Query set_reminder_version(std::string_view id, std::int64_t version);
Query mark_reminder_synced(std::string_view id, std::int64_t sent_updated_at_ms);
Query set_reminder_version_pending(std::string_view id, std::int64_t version);
Query move_reminder_to_team(std::string_view id, std::string_view team_id);
Query release_accepting_reminder(std::string_view id);
Query set_reminder_list(std::string_view id, const OptText& list_id);
Query empty_list(std::string_view list_id);
Query take_reminder_out_of_list(std::string_view id, std::string_view list_id);
Query delete_reminder_row(std::string_view id);

// teams
Query personal_team();
Query team_exists(std::string_view team_id);

// suggestions
Query waiting_suggestions();
Query waiting_suggestion_source(std::string_view id);
Query decided_suggestions();
Query accepted_suggestion_reminder(std::string_view id);
Query stored_suggestion(std::string_view id);
Query replace_suggestion(const SuggestionWrite& row);
Query record_suggestion_accept(std::string_view id, std::string_view reminder_id);
Query dismiss_waiting_suggestion(std::string_view id);
Query forget_suggestion_decision(std::string_view id);
Query suggestion_accepted(std::string_view id, std::string_view reminder_id);
Query suggestion_dismissed(std::string_view id);
Query delete_suggestion(std::string_view id);

// lists
Query live_lists();
Query lists_to_send();
Query highest_list_position();
Query other_live_list_names(std::string_view id);
Query list_sync_facts(std::string_view id);  // sync_state, deleted, updated_at_ms
Query list_pull_check(std::string_view id);  // sync_state, version
Query list_name_color(std::string_view id);
Query list_name_color_deleted(std::string_view id);
Query list_read_back(std::string_view id);  // name, color, position

struct ListWrite {
    std::string id;
    std::string name;
    std::string color;
    double position = 0;
};
Query insert_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms);
// The server's copy: version as given, not deleted, "synced".
Query replace_list(const ListWrite& list, std::int64_t version, std::int64_t updated_at_ms);
Query edit_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms);
Query tombstone_list(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms);
Query set_list_version(std::string_view id, std::int64_t version);
Query mark_list_synced(std::string_view id, std::int64_t sent_updated_at_ms);
Query set_list_version_pending(std::string_view id, std::int64_t version);
Query release_accepting_list(std::string_view id);
Query delete_list_row(std::string_view id);

// list_suggestions
Query waiting_list_suggestions();
Query decided_list_suggestions();
Query list_suggestion_waits(std::string_view id);
Query stored_list_suggestion(std::string_view id);
Query accepted_list_suggestion_list(std::string_view id);

struct ListSuggestionWrite {
    std::string id;
    std::string name;
    std::string color;
    std::string state;
    OptText list_id;
    std::int64_t item_count = 0;
};
Query replace_list_suggestion(const ListSuggestionWrite& offer);
Query dismiss_waiting_list_suggestion(std::string_view id);
Query record_list_suggestion_accept(std::string_view id, std::string_view list_id, std::string_view name,
                                    std::string_view color);
Query clear_list_suggestion_decision(std::string_view id);
Query undo_list_suggestion_accept(std::string_view id);
Query list_suggestion_dismissed(std::string_view id);
Query list_suggestion_accepted(std::string_view id, std::string_view list_id);
Query delete_list_suggestion(std::string_view id);

// move_suggestions
Query waiting_move_suggestions();
Query decided_move_suggestions();
Query waiting_move_suggestion(std::string_view id);
Query accepted_move_suggestion(std::string_view id);
Query stored_move_suggestion(std::string_view id);

struct MoveSuggestionWrite {
    std::string id;
    std::string reminder_id;
    std::string list_id;
    std::string state;
};
Query replace_move_suggestion(const MoveSuggestionWrite& offer);
Query dismiss_waiting_move_suggestion(std::string_view id);
Query record_move_suggestion_accept(std::string_view id);
Query move_suggestion_closed(std::string_view id, std::string_view state);
Query delete_move_suggestion(std::string_view id);
Query drop_undecided_moves_into(std::string_view list_id);

}  // namespace client_core::reminders::statements
