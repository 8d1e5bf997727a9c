#include "reminders/statements.hpp"

#include "sql/builder.hpp"

#include <vector>

namespace client_core::reminders::statements {
namespace {

using namespace client_core::sql;

constexpr std::string_view kReminders = "reminders";
constexpr std::string_view kCursor = "reminders_cursor";
constexpr std::string_view kTeams = "teams";
constexpr std::string_view kSuggestions = "suggestions";
constexpr std::string_view kLists = "lists";
constexpr std::string_view kListSuggestions = "list_suggestions";
constexpr std::string_view kMoveSuggestions = "move_suggestions";

Col r(std::string_view column) { return {kReminders, column}; }
Col s(std::string_view column) { return {kSuggestions, column}; }
Col l(std::string_view column) { return {kLists, column}; }
Col ls(std::string_view column) { return {kListSuggestions, column}; }
Col ms(std::string_view column) { return {kMoveSuggestions, column}; }
Col t(std::string_view column) { return {kTeams, column}; }

const Value kNull{Null{}};

std::vector<Item> reminder_columns() {
    return {r("id"),          r("team_id"),   r("title"),       r("note"),    r("due_date"),
            r("due_time"),    r("completed_at_ms"), r("position"), r("source_kind"), r("source_id"),
            r("source_keys"), r("list_id"),   r("urgency"),     r("urgency_reason")};
}

std::vector<Item> reminder_columns_and(std::initializer_list<std::string_view> more) {
    auto items = reminder_columns();
    for (auto c : more) items.emplace_back(r(c));
    return items;
}

InsertRow reminder_cells(const ReminderRow& row) {
    return {{"id", row.id},
            {"team_id", row.team_id},
            {"title", row.title},
            {"note", row.note},
            {"due_date", row.due_date},
            {"due_time", row.due_time},
            {"completed_at_ms", row.completed_at_ms},
            {"position", row.position},
            {"source_kind", row.source_kind},
            {"source_id", row.source_id},
            {"source_keys", row.source_keys},
            {"list_id", row.list_id},
            {"urgency", row.urgency},
            {"urgency_reason", row.urgency_reason}};
}

}  // namespace

// reminders: reads

Query live_reminders() {
    return select(reminder_columns())
        .from(kReminders)
        .where(eq(r("deleted"), 0))
        .order_by({asc(r("position")), asc(r("id"))});
}

Query reminders_to_send() {
    return select(reminder_columns_and({"version", "deleted", "updated_at_ms"}))
        .from(kReminders)
        .where(eq(r("sync_state"), kPending))
        .order_by({asc(r("id"))});
}

Query reminder_by_id(std::string_view id) {
    return select(reminder_columns()).from(kReminders).where(eq(r("id"), id)).limit(1);
}

Query reminder_with_tombstone(std::string_view id) {
    return select(reminder_columns_and({"deleted"})).from(kReminders).where(eq(r("id"), id)).limit(1);
}

Query reminder_sync_facts(std::string_view id) {
    return select({r("sync_state"), r("version"), r("deleted"), r("updated_at_ms"), r("team_id")})
        .from(kReminders)
        .where(eq(r("id"), id))
        .limit(1);
}

Query reminder_pull_check(std::string_view id) {
    return select({r("sync_state"), r("version"), r("list_id")}).from(kReminders).where(eq(r("id"), id)).limit(1);
}

Query reminder_team(std::string_view id) {
    return select({r("team_id")}).from(kReminders).where(eq(r("id"), id)).limit(1);
}

Query reminder_urgency(std::string_view id) {
    return select({r("urgency")}).from(kReminders).where(eq(r("id"), id)).limit(1);
}

Query open_reminders_without_list() {
    return select({r("id")})
        .from(kReminders)
        .where(all_of({eq(r("deleted"), 0), is_null(r("completed_at_ms")), is_null(r("list_id"))}));
}

Query open_count_of_list(std::string_view list_id) {
    return select({count_star()})
        .from(kReminders)
        .where(all_of({eq(r("list_id"), list_id), eq(r("deleted"), 0), is_null(r("completed_at_ms"))}));
}

Query open_counts_by_list() {
    return select({r("list_id"), count_star()})
        .from(kReminders)
        .where(all_of({eq(r("deleted"), 0), is_null(r("completed_at_ms")), is_not_null(r("list_id"))}))
        .group_by(r("list_id"));
}

// reminders_cursor

Query read_cursor() { return select({Col{kCursor, "cursor"}}).from(kCursor).limit(1); }

Query write_cursor(std::int64_t cursor) {
    return replace_into(kCursor).row({{"id", std::int32_t{1}}, {"cursor", cursor}});
}

// reminders: writes

Query insert_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms) {
    InsertRow cells = reminder_cells(row);
    cells.push_back({"sync_state", sync_state});
    cells.push_back({"updated_at_ms", updated_at_ms});
    return insert_into(kReminders).row(std::move(cells));
}

Query replace_reminder(const ReminderRow& row, std::int64_t version, std::int64_t updated_at_ms) {
    InsertRow cells = reminder_cells(row);
    cells.push_back({"version", version});
    cells.push_back({"deleted", std::int32_t{0}});
    cells.push_back({"sync_state", kSynced});
    cells.push_back({"updated_at_ms", updated_at_ms});
    return replace_into(kReminders).row(std::move(cells));
}

Query edit_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(kReminders)
        .set({set("team_id", row.team_id), set("title", row.title), set("note", row.note),
              set("due_date", row.due_date), set("due_time", row.due_time),
              set("completed_at_ms", row.completed_at_ms), set("position", row.position),
              set("list_id", row.list_id), set("urgency", row.urgency), set("urgency_reason", row.urgency_reason),
              set("sync_state", sync_state), set("updated_at_ms", updated_at_ms)})
        .where(eq(r("id"), row.id));
}

Query tombstone_reminder(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(kReminders)
        .set({set("deleted", std::int32_t{1}), set("sync_state", sync_state), set("updated_at_ms", updated_at_ms)})
        .where(eq(r("id"), id));
}

Query set_reminder_version(std::string_view id, std::int64_t version) {
    return update(kReminders).set({set("version", version)}).where(eq(r("id"), id));
}

Query mark_reminder_synced(std::string_view id, std::int64_t sent_updated_at_ms) {
    return update(kReminders)
        .set({set("sync_state", kSynced)})
        .where(all_of({eq(r("id"), id), eq(r("updated_at_ms"), sent_updated_at_ms), eq(r("deleted"), 0)}));
}

Query set_reminder_version_pending(std::string_view id, std::int64_t version) {
    return update(kReminders).set({set("version", version), set("sync_state", kPending)}).where(eq(r("id"), id));
}

Query move_reminder_to_team(std::string_view id, std::string_view team_id) {
    return update(kReminders).set({set("team_id", team_id), set("sync_state", kPending)}).where(eq(r("id"), id));
}

Query release_accepting_reminder(std::string_view id) {
    return update(kReminders)
        .set({set("sync_state", kPending), set("version", kNull), set("source_kind", kNull),
              set("source_id", kNull), set("source_keys", "[]")})
        .where(eq(r("id"), id) && eq(r("sync_state"), kAccepting));
}

Query set_reminder_list(std::string_view id, const OptText& list_id) {
    return update(kReminders).set({set("list_id", list_id)}).where(eq(r("id"), id));
}

Query empty_list(std::string_view list_id) {
    return update(kReminders).set({set("list_id", kNull)}).where(eq(r("list_id"), list_id));
}

Query take_reminder_out_of_list(std::string_view id, std::string_view list_id) {
    return update(kReminders).set({set("list_id", kNull)}).where(eq(r("id"), id) && eq(r("list_id"), list_id));
}

Query delete_reminder_row(std::string_view id) { return delete_from(kReminders).where(eq(r("id"), id)); }

// teams

Query personal_team() { return select({t("id")}).from(kTeams).where(eq(t("personal"), std::int32_t{1})).limit(1); }

Query team_exists(std::string_view team_id) {
    return select_exists(select({t("id"), t("name"), t("color"), t("personal"), t("owner"), t("position")})
                             .from(kTeams)
                             .where(eq(t("id"), team_id)));
}

// suggestions

Query waiting_suggestions() {
    return select({s("id"), s("team_id"), s("source_kind"), s("source_id"), s("title"), s("note"), s("due_date"),
                   s("due_time"), s("source_keys"), s("list_id"), s("proposed_list"), s("urgency"),
                   s("urgency_reason")})
        .from(kSuggestions)
        .where(eq(s("state"), kPending) && is_null(s("decision")))
        .order_by({asc(s("source_id")), asc(s("id"))});
}

Query waiting_suggestion_source(std::string_view id) {
    return select({s("source_kind"), s("source_id"), s("source_keys")})
        .from(kSuggestions)
        .where(all_of({eq(s("id"), id), eq(s("state"), kPending), is_null(s("decision"))}))
        .limit(1);
}

Query decided_suggestions() {
    return select({s("id"), s("decision"), s("reminder_id")})
        .from(kSuggestions)
        .where(is_not_null(s("decision")))
        .order_by({asc(s("id"))});
}

Query accepted_suggestion_reminder(std::string_view id) {
    return select({s("reminder_id")})
        .from(kSuggestions)
        .where(eq(s("id"), id) && eq(s("decision"), kAccept))
        .limit(1);
}

Query stored_suggestion(std::string_view id) {
    return select({s("state"), s("title"), s("note"), s("due_date"), s("due_time"), s("source_keys"),
                   s("reminder_id"), s("decision"), s("list_id"), s("proposed_list"), s("urgency"),
                   s("urgency_reason")})
        .from(kSuggestions)
        .where(eq(s("id"), id))
        .limit(1);
}

Query replace_suggestion(const SuggestionWrite& row) {
    return replace_into(kSuggestions)
        .row({{"id", row.id},
              {"team_id", row.team_id},
              {"source_kind", row.source_kind},
              {"source_id", row.source_id},
              {"title", row.title},
              {"note", row.note},
              {"due_date", row.due_date},
              {"due_time", row.due_time},
              {"source_keys", row.source_keys},
              {"state", row.state},
              {"reminder_id", row.reminder_id},
              {"list_id", row.list_id},
              {"proposed_list", row.proposed_list},
              {"urgency", row.urgency},
              {"urgency_reason", row.urgency_reason}});
}

Query record_suggestion_accept(std::string_view id, std::string_view reminder_id) {
    return update(kSuggestions).set({set("decision", kAccept), set("reminder_id", reminder_id)}).where(eq(s("id"), id));
}

Query dismiss_waiting_suggestion(std::string_view id) {
    return update(kSuggestions)
        .set({set("decision", kDismiss)})
        .where(all_of({eq(s("id"), id), eq(s("state"), kPending), is_null(s("decision"))}));
}

Query forget_suggestion_decision(std::string_view id) {
    return update(kSuggestions).set({set("decision", kNull), set("reminder_id", kNull)}).where(eq(s("id"), id));
}

Query suggestion_accepted(std::string_view id, std::string_view reminder_id) {
    return update(kSuggestions)
        .set({set("state", kAccepted), set("reminder_id", reminder_id), set("decision", kNull)})
        .where(eq(s("id"), id));
}

Query suggestion_dismissed(std::string_view id) {
    return update(kSuggestions).set({set("state", kDismissed), set("decision", kNull)}).where(eq(s("id"), id));
}

Query delete_suggestion(std::string_view id) { return delete_from(kSuggestions).where(eq(s("id"), id)); }

// lists

Query live_lists() {
    return select({l("id"), l("name"), l("color"), l("position")})
        .from(kLists)
        .where(eq(l("deleted"), 0))
        .order_by({asc(l("position")), asc(l("id"))});
}

Query lists_to_send() {
    return select({l("id"), l("name"), l("color"), l("position"), l("version"), l("deleted"), l("updated_at_ms")})
        .from(kLists)
        .where(eq(l("sync_state"), kPending))
        .order_by({asc(l("id"))});
}

Query highest_list_position() {
    return select({max_of(l("position"))}).from(kLists).where(eq(l("deleted"), 0)).limit(1);
}

Query other_live_list_names(std::string_view id) {
    return select({l("name")}).from(kLists).where(eq(l("deleted"), 0) && ne(l("id"), id));
}

Query list_sync_facts(std::string_view id) {
    return select({l("sync_state"), l("deleted"), l("updated_at_ms")}).from(kLists).where(eq(l("id"), id)).limit(1);
}

Query list_pull_check(std::string_view id) {
    return select({l("sync_state"), l("version")}).from(kLists).where(eq(l("id"), id)).limit(1);
}

Query list_name_color(std::string_view id) {
    return select({l("name"), l("color")}).from(kLists).where(eq(l("id"), id)).limit(1);
}

Query list_name_color_deleted(std::string_view id) {
    return select({l("name"), l("color"), l("deleted")}).from(kLists).where(eq(l("id"), id)).limit(1);
}

Query list_read_back(std::string_view id) {
    return select({l("name"), l("color"), l("position")}).from(kLists).where(eq(l("id"), id)).limit(1);
}

Query insert_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms) {
    return insert_into(kLists).row({{"id", list.id},
                                    {"name", list.name},
                                    {"color", list.color},
                                    {"position", list.position},
                                    {"sync_state", sync_state},
                                    {"updated_at_ms", updated_at_ms}});
}

Query replace_list(const ListWrite& list, std::int64_t version, std::int64_t updated_at_ms) {
    return replace_into(kLists).row({{"id", list.id},
                                     {"name", list.name},
                                     {"color", list.color},
                                     {"position", list.position},
                                     {"version", version},
                                     {"deleted", false},
                                     {"sync_state", kSynced},
                                     {"updated_at_ms", updated_at_ms}});
}

Query edit_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(kLists)
        .set({set("name", list.name), set("color", list.color), set("position", list.position),
              set("sync_state", sync_state), set("updated_at_ms", updated_at_ms)})
        .where(eq(l("id"), list.id));
}

Query tombstone_list(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(kLists)
        .set({set("deleted", true), set("sync_state", sync_state), set("updated_at_ms", updated_at_ms)})
        .where(eq(l("id"), id));
}

Query set_list_version(std::string_view id, std::int64_t version) {
    return update(kLists).set({set("version", version)}).where(eq(l("id"), id));
}

Query mark_list_synced(std::string_view id, std::int64_t sent_updated_at_ms) {
    return update(kLists)
        .set({set("sync_state", kSynced)})
        .where(all_of({eq(l("id"), id), eq(l("updated_at_ms"), sent_updated_at_ms), eq(l("deleted"), false)}));
}

Query set_list_version_pending(std::string_view id, std::int64_t version) {
    return update(kLists).set({set("version", version), set("sync_state", kPending)}).where(eq(l("id"), id));
}

Query release_accepting_list(std::string_view id) {
    return update(kLists)
        .set({set("sync_state", kPending), set("version", kNull)})
        .where(eq(l("id"), id) && eq(l("sync_state"), kAccepting));
}

Query delete_list_row(std::string_view id) { return delete_from(kLists).where(eq(l("id"), id)); }

// list_suggestions

Query waiting_list_suggestions() {
    return select({ls("id"), ls("name"), ls("color"), ls("item_count")})
        .from(kListSuggestions)
        .where(eq(ls("state"), kPending) && is_null(ls("decision")))
        .order_by({asc(ls("id"))});
}

Query decided_list_suggestions() {
    return select({ls("id"), ls("decision"), ls("list_id"), ls("name"), ls("color")})
        .from(kListSuggestions)
        .where(is_not_null(ls("decision")))
        .order_by({asc(ls("id"))});
}

Query list_suggestion_waits(std::string_view id) {
    return select_exists(
        select({ls("id"), ls("name"), ls("color"), ls("state"), ls("list_id"), ls("item_count"), ls("decision")})
            .from(kListSuggestions)
            .where(all_of({eq(ls("id"), id), eq(ls("state"), kPending), is_null(ls("decision"))})));
}

Query stored_list_suggestion(std::string_view id) {
    return select({ls("name"), ls("color"), ls("state"), ls("list_id"), ls("item_count"), ls("decision")})
        .from(kListSuggestions)
        .where(eq(ls("id"), id))
        .limit(1);
}

Query accepted_list_suggestion_list(std::string_view id) {
    return select({ls("list_id")})
        .from(kListSuggestions)
        .where(eq(ls("id"), id) && eq(ls("decision"), kAccept))
        .limit(1);
}

Query replace_list_suggestion(const ListSuggestionWrite& offer) {
    return replace_into(kListSuggestions)
        .row({{"id", offer.id},
              {"name", offer.name},
              {"color", offer.color},
              {"state", offer.state},
              {"list_id", offer.list_id},
              {"item_count", offer.item_count}});
}

Query dismiss_waiting_list_suggestion(std::string_view id) {
    return update(kListSuggestions)
        .set({set("decision", kDismiss)})
        .where(all_of({eq(ls("id"), id), eq(ls("state"), kPending), is_null(ls("decision"))}));
}

Query record_list_suggestion_accept(std::string_view id, std::string_view list_id, std::string_view name,
                                    std::string_view color) {
    return update(kListSuggestions)
        .set({set("decision", kAccept), set("list_id", list_id), set("name", name), set("color", color)})
        .where(eq(ls("id"), id));
}

Query clear_list_suggestion_decision(std::string_view id) {
    return update(kListSuggestions).set({set("decision", kNull)}).where(eq(ls("id"), id));
}

Query undo_list_suggestion_accept(std::string_view id) {
    return update(kListSuggestions).set({set("decision", kNull), set("list_id", kNull)}).where(eq(ls("id"), id));
}

Query list_suggestion_dismissed(std::string_view id) {
    return update(kListSuggestions).set({set("state", kDismissed), set("decision", kNull)}).where(eq(ls("id"), id));
}

Query list_suggestion_accepted(std::string_view id, std::string_view list_id) {
    return update(kListSuggestions)
        .set({set("state", kAccepted), set("list_id", list_id), set("decision", kNull)})
        .where(eq(ls("id"), id));
}

Query delete_list_suggestion(std::string_view id) { return delete_from(kListSuggestions).where(eq(ls("id"), id)); }

// move_suggestions

Query waiting_move_suggestions() {
    return select({ms("id"), ms("reminder_id"), ms("list_id")})
        .from(kMoveSuggestions)
        .where(eq(ms("state"), kPending) && is_null(ms("decision")))
        .order_by({asc(ms("id"))});
}

Query decided_move_suggestions() {
    return select({ms("id"), ms("decision")})
        .from(kMoveSuggestions)
        .where(is_not_null(ms("decision")))
        .order_by({asc(ms("id"))});
}

Query waiting_move_suggestion(std::string_view id) {
    return select({ms("reminder_id"), ms("list_id")})
        .from(kMoveSuggestions)
        .where(all_of({eq(ms("id"), id), eq(ms("state"), kPending), is_null(ms("decision"))}))
        .limit(1);
}

Query accepted_move_suggestion(std::string_view id) {
    return select({ms("reminder_id"), ms("list_id")})
        .from(kMoveSuggestions)
        .where(eq(ms("id"), id) && eq(ms("decision"), kAccept))
        .limit(1);
}

Query stored_move_suggestion(std::string_view id) {
    return select({ms("reminder_id"), ms("list_id"), ms("state"), ms("decision")})
        .from(kMoveSuggestions)
        .where(eq(ms("id"), id))
        .limit(1);
}

Query replace_move_suggestion(const MoveSuggestionWrite& offer) {
    return replace_into(kMoveSuggestions)
        .row({{"id", offer.id}, {"reminder_id", offer.reminder_id}, {"list_id", offer.list_id}, {"state", offer.state}});
}

Query dismiss_waiting_move_suggestion(std::string_view id) {
    return update(kMoveSuggestions)
        .set({set("decision", kDismiss)})
        .where(all_of({eq(ms("id"), id), eq(ms("state"), kPending), is_null(ms("decision"))}));
}

Query record_move_suggestion_accept(std::string_view id) {
    return update(kMoveSuggestions).set({set("decision", kAccept)}).where(eq(ms("id"), id));
}

Query move_suggestion_closed(std::string_view id, std::string_view state) {
    return update(kMoveSuggestions).set({set("state", state), set("decision", kNull)}).where(eq(ms("id"), id));
}

Query delete_move_suggestion(std::string_view id) { return delete_from(kMoveSuggestions).where(eq(ms("id"), id)); }

Query drop_undecided_moves_into(std::string_view list_id) {
    return delete_from(kMoveSuggestions).where(eq(ms("list_id"), list_id) && is_null(ms("decision")));
}

}  // namespace client_core::reminders::statements
