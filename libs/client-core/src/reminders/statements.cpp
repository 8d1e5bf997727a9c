#include "reminders/statements.hpp"

#include "meetings/schema.hpp"
#include "sql/builder.hpp"

#include <vector>

namespace client_core::reminders::statements {
namespace {

using namespace client_core::sql;

using R = meetings::schema::RemindersTable;
using C = meetings::schema::RemindersCursorTable;
using T = meetings::schema::TeamsTable;
using S = meetings::schema::SuggestionsTable;
using L = meetings::schema::ListsTable;
using LS = meetings::schema::ListSuggestionsTable;
using MS = meetings::schema::MoveSuggestionsTable;
namespace order = meetings::schema::order;

const Value kNull{Null{}};

template <std::size_t N>
std::vector<Item> all_columns(const std::array<Col, N>& columns) {
    return {columns.begin(), columns.end()};
}

std::vector<Item> reminder_columns() {
    return {R::id,          R::team_id,         R::title,    R::note,          R::due_date,
            R::due_time,    R::completed_at_ms, R::position, R::source_kind,   R::source_id,
            R::source_keys, R::list_id,         R::urgency,  R::urgency_reason};
}

std::vector<Item> reminder_columns_and(std::initializer_list<Col> more) {
    auto items = reminder_columns();
    for (auto c : more) items.emplace_back(c);
    return items;
}

InsertRow reminder_cells(const ReminderRow& row) {
    return {{R::id.column, row.id},
            {R::team_id.column, row.team_id},
            {R::title.column, row.title},
            {R::note.column, row.note},
            {R::due_date.column, row.due_date},
            {R::due_time.column, row.due_time},
            {R::completed_at_ms.column, row.completed_at_ms},
            {R::position.column, row.position},
            {R::source_kind.column, row.source_kind},
            {R::source_id.column, row.source_id},
            {R::source_keys.column, row.source_keys},
            {R::list_id.column, row.list_id},
            {R::urgency.column, row.urgency},
            {R::urgency_reason.column, row.urgency_reason}};
}

}  // namespace

// reminders: reads

Query live_reminders() {
    return select(reminder_columns()).from(R::table).where(eq(R::deleted, 0)).order_by(order::reminders());
}

Query reminders_to_send() {
    return select(reminder_columns_and({R::version, R::deleted, R::updated_at_ms}))
        .from(R::table)
        .where(eq(R::sync_state, kPending))
        .order_by(order::reminders_to_send());
}

Query reminder_by_id(std::string_view id) {
    return select(reminder_columns()).from(R::table).where(eq(R::id, id)).limit(1);
}

Query reminder_with_tombstone(std::string_view id) {
    return select(reminder_columns_and({R::deleted})).from(R::table).where(eq(R::id, id)).limit(1);
}

Query reminder_sync_facts(std::string_view id) {
    return select({R::sync_state, R::version, R::deleted, R::updated_at_ms, R::team_id})
        .from(R::table)
        .where(eq(R::id, id))
        .limit(1);
}

Query reminder_pull_check(std::string_view id) {
    return select({R::sync_state, R::version, R::list_id}).from(R::table).where(eq(R::id, id)).limit(1);
}

Query reminder_team(std::string_view id) {
    return select({R::team_id}).from(R::table).where(eq(R::id, id)).limit(1);
}

Query reminder_urgency(std::string_view id) {
    return select({R::urgency}).from(R::table).where(eq(R::id, id)).limit(1);
}

Query open_reminders_without_list() {
    return select({R::id}).from(R::table).where(
        all_of({eq(R::deleted, 0), is_null(R::completed_at_ms), is_null(R::list_id)}));
}

Query open_count_of_list(std::string_view list_id) {
    return select({count_star()})
        .from(R::table)
        .where(all_of({eq(R::list_id, list_id), eq(R::deleted, 0), is_null(R::completed_at_ms)}));
}

Query open_counts_by_list() {
    return select({R::list_id, count_star()})
        .from(R::table)
        .where(all_of({eq(R::deleted, 0), is_null(R::completed_at_ms), is_not_null(R::list_id)}))
        .group_by(R::list_id);
}

// reminders_cursor

Query read_cursor() {
    return select({C::cursor}).from(C::table).limit(1);
}

Query write_cursor(std::int64_t cursor) {
    return replace_into(C::table).row({{C::id.column, std::int32_t{1}}, {C::cursor.column, cursor}});
}

// reminders: writes

Query insert_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms) {
    InsertRow cells = reminder_cells(row);
    cells.push_back({R::sync_state.column, sync_state});
    cells.push_back({R::updated_at_ms.column, updated_at_ms});
    return insert_into(R::table).row(std::move(cells));
}

Query replace_reminder(const ReminderRow& row, std::int64_t version, std::int64_t updated_at_ms) {
    InsertRow cells = reminder_cells(row);
    cells.push_back({R::version.column, version});
    cells.push_back({R::deleted.column, std::int32_t{0}});
    cells.push_back({R::sync_state.column, kSynced});
    cells.push_back({R::updated_at_ms.column, updated_at_ms});
    return replace_into(R::table).row(std::move(cells));
}

Query edit_reminder(const ReminderRow& row, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(R::table)
        .set({set(R::team_id.column, row.team_id), set(R::title.column, row.title),
              set(R::note.column, row.note), set(R::due_date.column, row.due_date),
              set(R::due_time.column, row.due_time), set(R::completed_at_ms.column, row.completed_at_ms),
              set(R::position.column, row.position), set(R::list_id.column, row.list_id),
              set(R::urgency.column, row.urgency), set(R::urgency_reason.column, row.urgency_reason),
              set(R::sync_state.column, sync_state), set(R::updated_at_ms.column, updated_at_ms)})
        .where(eq(R::id, row.id));
}

Query tombstone_reminder(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(R::table)
        .set({set(R::deleted.column, std::int32_t{1}), set(R::sync_state.column, sync_state),
              set(R::updated_at_ms.column, updated_at_ms)})
        .where(eq(R::id, id));
}

Query set_reminder_version(std::string_view id, std::int64_t version) {
    return update(R::table).set({set(R::version.column, version)}).where(eq(R::id, id));
}

Query mark_reminder_synced(std::string_view id, std::int64_t sent_updated_at_ms) {
    return update(R::table)
        .set({set(R::sync_state.column, kSynced)})
        .where(all_of({eq(R::id, id), eq(R::updated_at_ms, sent_updated_at_ms), eq(R::deleted, 0)}));
}

Query set_reminder_version_pending(std::string_view id, std::int64_t version) {
    return update(R::table)
        .set({set(R::version.column, version), set(R::sync_state.column, kPending)})
        .where(eq(R::id, id));
}

Query move_reminder_to_team(std::string_view id, std::string_view team_id) {
    return update(R::table)
        .set({set(R::team_id.column, team_id), set(R::sync_state.column, kPending)})
        .where(eq(R::id, id));
}

Query release_accepting_reminder(std::string_view id) {
    return update(R::table)
        .set({set(R::sync_state.column, kPending), set(R::version.column, kNull),
              set(R::source_kind.column, kNull), set(R::source_id.column, kNull),
              set(R::source_keys.column, "[]")})
        .where(eq(R::id, id) && eq(R::sync_state, kAccepting));
}

Query set_reminder_list(std::string_view id, const OptText& list_id) {
    return update(R::table).set({set(R::list_id.column, list_id)}).where(eq(R::id, id));
}

Query empty_list(std::string_view list_id) {
    return update(R::table).set({set(R::list_id.column, kNull)}).where(eq(R::list_id, list_id));
}

Query take_reminder_out_of_list(std::string_view id, std::string_view list_id) {
    return update(R::table)
        .set({set(R::list_id.column, kNull)})
        .where(eq(R::id, id) && eq(R::list_id, list_id));
}

Query delete_reminder_row(std::string_view id) {
    return delete_from(R::table).where(eq(R::id, id));
}

// teams

Query personal_team() {
    return select({T::id}).from(T::table).where(eq(T::personal, std::int32_t{1})).limit(1);
}

Query team_exists(std::string_view team_id) {
    return select_exists(select(all_columns(T::columns)).from(T::table).where(eq(T::id, team_id)));
}

// suggestions

Query waiting_suggestions() {
    return select({S::id, S::team_id, S::source_kind, S::source_id, S::title, S::note, S::due_date,
                   S::due_time, S::source_keys, S::list_id, S::proposed_list, S::urgency, S::urgency_reason})
        .from(S::table)
        .where(eq(S::state, kPending) && is_null(S::decision))
        .order_by(order::suggestions());
}

Query waiting_suggestion_source(std::string_view id) {
    return select({S::source_kind, S::source_id, S::source_keys})
        .from(S::table)
        .where(all_of({eq(S::id, id), eq(S::state, kPending), is_null(S::decision)}))
        .limit(1);
}

Query decided_suggestions() {
    return select({S::id, S::decision, S::reminder_id})
        .from(S::table)
        .where(is_not_null(S::decision))
        .order_by(order::suggestions_to_send());
}

Query accepted_suggestion_reminder(std::string_view id) {
    return select({S::reminder_id}).from(S::table).where(eq(S::id, id) && eq(S::decision, kAccept)).limit(1);
}

Query stored_suggestion(std::string_view id) {
    return select({S::state, S::title, S::note, S::due_date, S::due_time, S::source_keys, S::reminder_id,
                   S::decision, S::list_id, S::proposed_list, S::urgency, S::urgency_reason})
        .from(S::table)
        .where(eq(S::id, id))
        .limit(1);
}

Query replace_suggestion(const SuggestionWrite& row) {
    return replace_into(S::table).row({{S::id.column, row.id},
                                       {S::team_id.column, row.team_id},
                                       {S::source_kind.column, row.source_kind},
                                       {S::source_id.column, row.source_id},
                                       {S::title.column, row.title},
                                       {S::note.column, row.note},
                                       {S::due_date.column, row.due_date},
                                       {S::due_time.column, row.due_time},
                                       {S::source_keys.column, row.source_keys},
                                       {S::state.column, row.state},
                                       {S::reminder_id.column, row.reminder_id},
                                       {S::list_id.column, row.list_id},
                                       {S::proposed_list.column, row.proposed_list},
                                       {S::urgency.column, row.urgency},
                                       {S::urgency_reason.column, row.urgency_reason}});
}

Query record_suggestion_accept(std::string_view id, std::string_view reminder_id) {
    return update(S::table)
        .set({set(S::decision.column, kAccept), set(S::reminder_id.column, reminder_id)})
        .where(eq(S::id, id));
}

Query dismiss_waiting_suggestion(std::string_view id) {
    return update(S::table)
        .set({set(S::decision.column, kDismiss)})
        .where(all_of({eq(S::id, id), eq(S::state, kPending), is_null(S::decision)}));
}

Query forget_suggestion_decision(std::string_view id) {
    return update(S::table)
        .set({set(S::decision.column, kNull), set(S::reminder_id.column, kNull)})
        .where(eq(S::id, id));
}

Query suggestion_accepted(std::string_view id, std::string_view reminder_id) {
    return update(S::table)
        .set({set(S::state.column, kAccepted), set(S::reminder_id.column, reminder_id),
              set(S::decision.column, kNull)})
        .where(eq(S::id, id));
}

Query suggestion_dismissed(std::string_view id) {
    return update(S::table)
        .set({set(S::state.column, kDismissed), set(S::decision.column, kNull)})
        .where(eq(S::id, id));
}

Query delete_suggestion(std::string_view id) {
    return delete_from(S::table).where(eq(S::id, id));
}

// lists

Query live_lists() {
    return select({L::id, L::name, L::color, L::position})
        .from(L::table)
        .where(eq(L::deleted, 0))
        .order_by(order::lists());
}

Query lists_to_send() {
    return select({L::id, L::name, L::color, L::position, L::version, L::deleted, L::updated_at_ms})
        .from(L::table)
        .where(eq(L::sync_state, kPending))
        .order_by(order::lists_to_send());
}

Query highest_list_position() {
    return select({max_of(L::position)}).from(L::table).where(eq(L::deleted, 0)).limit(1);
}

Query other_live_list_names(std::string_view id) {
    return select({L::name}).from(L::table).where(eq(L::deleted, 0) && ne(L::id, id));
}

Query list_sync_facts(std::string_view id) {
    return select({L::sync_state, L::deleted, L::updated_at_ms}).from(L::table).where(eq(L::id, id)).limit(1);
}

Query list_pull_check(std::string_view id) {
    return select({L::sync_state, L::version}).from(L::table).where(eq(L::id, id)).limit(1);
}

Query list_name_color(std::string_view id) {
    return select({L::name, L::color}).from(L::table).where(eq(L::id, id)).limit(1);
}

Query list_name_color_deleted(std::string_view id) {
    return select({L::name, L::color, L::deleted}).from(L::table).where(eq(L::id, id)).limit(1);
}

Query list_read_back(std::string_view id) {
    return select({L::name, L::color, L::position}).from(L::table).where(eq(L::id, id)).limit(1);
}

Query insert_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms) {
    return insert_into(L::table).row({{L::id.column, list.id},
                                      {L::name.column, list.name},
                                      {L::color.column, list.color},
                                      {L::position.column, list.position},
                                      {L::sync_state.column, sync_state},
                                      {L::updated_at_ms.column, updated_at_ms}});
}

Query replace_list(const ListWrite& list, std::int64_t version, std::int64_t updated_at_ms) {
    return replace_into(L::table).row({{L::id.column, list.id},
                                       {L::name.column, list.name},
                                       {L::color.column, list.color},
                                       {L::position.column, list.position},
                                       {L::version.column, version},
                                       {L::deleted.column, false},
                                       {L::sync_state.column, kSynced},
                                       {L::updated_at_ms.column, updated_at_ms}});
}

Query edit_list(const ListWrite& list, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(L::table)
        .set({set(L::name.column, list.name), set(L::color.column, list.color),
              set(L::position.column, list.position), set(L::sync_state.column, sync_state),
              set(L::updated_at_ms.column, updated_at_ms)})
        .where(eq(L::id, list.id));
}

Query tombstone_list(std::string_view id, std::string_view sync_state, std::int64_t updated_at_ms) {
    return update(L::table)
        .set({set(L::deleted.column, true), set(L::sync_state.column, sync_state),
              set(L::updated_at_ms.column, updated_at_ms)})
        .where(eq(L::id, id));
}

Query set_list_version(std::string_view id, std::int64_t version) {
    return update(L::table).set({set(L::version.column, version)}).where(eq(L::id, id));
}

Query mark_list_synced(std::string_view id, std::int64_t sent_updated_at_ms) {
    return update(L::table)
        .set({set(L::sync_state.column, kSynced)})
        .where(all_of({eq(L::id, id), eq(L::updated_at_ms, sent_updated_at_ms), eq(L::deleted, false)}));
}

Query set_list_version_pending(std::string_view id, std::int64_t version) {
    return update(L::table)
        .set({set(L::version.column, version), set(L::sync_state.column, kPending)})
        .where(eq(L::id, id));
}

Query release_accepting_list(std::string_view id) {
    return update(L::table)
        .set({set(L::sync_state.column, kPending), set(L::version.column, kNull)})
        .where(eq(L::id, id) && eq(L::sync_state, kAccepting));
}

Query delete_list_row(std::string_view id) {
    return delete_from(L::table).where(eq(L::id, id));
}

// list_suggestions

Query waiting_list_suggestions() {
    return select({LS::id, LS::name, LS::color, LS::item_count})
        .from(LS::table)
        .where(eq(LS::state, kPending) && is_null(LS::decision))
        .order_by(order::list_suggestions());
}

Query decided_list_suggestions() {
    return select({LS::id, LS::decision, LS::list_id, LS::name, LS::color})
        .from(LS::table)
        .where(is_not_null(LS::decision))
        .order_by(order::list_suggestions());
}

Query list_suggestion_waits(std::string_view id) {
    return select_exists(
        select(all_columns(LS::columns))
            .from(LS::table)
            .where(all_of({eq(LS::id, id), eq(LS::state, kPending), is_null(LS::decision)})));
}

Query stored_list_suggestion(std::string_view id) {
    return select({LS::name, LS::color, LS::state, LS::list_id, LS::item_count, LS::decision})
        .from(LS::table)
        .where(eq(LS::id, id))
        .limit(1);
}

Query accepted_list_suggestion_list(std::string_view id) {
    return select({LS::list_id}).from(LS::table).where(eq(LS::id, id) && eq(LS::decision, kAccept)).limit(1);
}

Query replace_list_suggestion(const ListSuggestionWrite& offer) {
    return replace_into(LS::table).row({{LS::id.column, offer.id},
                                        {LS::name.column, offer.name},
                                        {LS::color.column, offer.color},
                                        {LS::state.column, offer.state},
                                        {LS::list_id.column, offer.list_id},
                                        {LS::item_count.column, offer.item_count}});
}

Query dismiss_waiting_list_suggestion(std::string_view id) {
    return update(LS::table)
        .set({set(LS::decision.column, kDismiss)})
        .where(all_of({eq(LS::id, id), eq(LS::state, kPending), is_null(LS::decision)}));
}

Query record_list_suggestion_accept(std::string_view id, std::string_view list_id, std::string_view name,
                                    std::string_view color) {
    return update(LS::table)
        .set({set(LS::decision.column, kAccept), set(LS::list_id.column, list_id), set(LS::name.column, name),
              set(LS::color.column, color)})
        .where(eq(LS::id, id));
}

Query clear_list_suggestion_decision(std::string_view id) {
    return update(LS::table).set({set(LS::decision.column, kNull)}).where(eq(LS::id, id));
}

Query undo_list_suggestion_accept(std::string_view id) {
    return update(LS::table)
        .set({set(LS::decision.column, kNull), set(LS::list_id.column, kNull)})
        .where(eq(LS::id, id));
}

Query list_suggestion_dismissed(std::string_view id) {
    return update(LS::table)
        .set({set(LS::state.column, kDismissed), set(LS::decision.column, kNull)})
        .where(eq(LS::id, id));
}

Query list_suggestion_accepted(std::string_view id, std::string_view list_id) {
    return update(LS::table)
        .set({set(LS::state.column, kAccepted), set(LS::list_id.column, list_id),
              set(LS::decision.column, kNull)})
        .where(eq(LS::id, id));
}

Query delete_list_suggestion(std::string_view id) {
    return delete_from(LS::table).where(eq(LS::id, id));
}

// move_suggestions

Query waiting_move_suggestions() {
    return select({MS::id, MS::reminder_id, MS::list_id})
        .from(MS::table)
        .where(eq(MS::state, kPending) && is_null(MS::decision))
        .order_by(order::move_suggestions());
}

Query decided_move_suggestions() {
    return select({MS::id, MS::decision})
        .from(MS::table)
        .where(is_not_null(MS::decision))
        .order_by(order::move_suggestions());
}

Query waiting_move_suggestion(std::string_view id) {
    return select({MS::reminder_id, MS::list_id})
        .from(MS::table)
        .where(all_of({eq(MS::id, id), eq(MS::state, kPending), is_null(MS::decision)}))
        .limit(1);
}

Query accepted_move_suggestion(std::string_view id) {
    return select({MS::reminder_id, MS::list_id})
        .from(MS::table)
        .where(eq(MS::id, id) && eq(MS::decision, kAccept))
        .limit(1);
}

Query stored_move_suggestion(std::string_view id) {
    return select({MS::reminder_id, MS::list_id, MS::state, MS::decision})
        .from(MS::table)
        .where(eq(MS::id, id))
        .limit(1);
}

Query replace_move_suggestion(const MoveSuggestionWrite& offer) {
    return replace_into(MS::table).row({{MS::id.column, offer.id},
                                        {MS::reminder_id.column, offer.reminder_id},
                                        {MS::list_id.column, offer.list_id},
                                        {MS::state.column, offer.state}});
}

Query dismiss_waiting_move_suggestion(std::string_view id) {
    return update(MS::table)
        .set({set(MS::decision.column, kDismiss)})
        .where(all_of({eq(MS::id, id), eq(MS::state, kPending), is_null(MS::decision)}));
}

Query record_move_suggestion_accept(std::string_view id) {
    return update(MS::table).set({set(MS::decision.column, kAccept)}).where(eq(MS::id, id));
}

Query move_suggestion_closed(std::string_view id, std::string_view state) {
    return update(MS::table)
        .set({set(MS::state.column, state), set(MS::decision.column, kNull)})
        .where(eq(MS::id, id));
}

Query delete_move_suggestion(std::string_view id) {
    return delete_from(MS::table).where(eq(MS::id, id));
}

Query drop_undecided_moves_into(std::string_view list_id) {
    return delete_from(MS::table).where(eq(MS::list_id, list_id) && is_null(MS::decision));
}

}  // namespace client_core::reminders::statements
