#include "reminders/statements.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace S = client_core::reminders::statements;
using client_core::reminders::ReminderRow;
using client_core::reminders::SuggestionWrite;
using client_core::sql::Null;
using client_core::sql::Query;
using client_core::sql::Value;

namespace {

std::string describe(const Value& v) {
    std::ostringstream out;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Null>) {
                out << "NULL";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out << "int " << x;
            } else if constexpr (std::is_same_v<T, double>) {
                out << "real " << x;
            } else if constexpr (std::is_same_v<T, std::string>) {
                out << '"' << x << '"';
            } else {
                static_assert(std::is_same_v<T, client_core::sql::Bytes>);
                out << "blob";
            }
        },
        v.storage());
    return out.str();
}

std::vector<std::string> describe(const std::vector<Value>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) out.push_back(describe(v));
    return out;
}

struct Golden {
    std::string name;
    Query actual;
    std::string text;
    std::vector<Value> binds;
};

void check(const std::vector<Golden>& goldens) {
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.actual.text, g.text);
        EXPECT_EQ(describe(g.actual.binds), describe(g.binds));
    }
}

const std::string kR14 =
    "`reminders`.`id`, `reminders`.`team_id`, `reminders`.`title`, `reminders`.`note`, "
    "`reminders`.`due_date`, "
    "`reminders`.`due_time`, `reminders`.`completed_at_ms`, `reminders`.`position`, "
    "`reminders`.`source_kind`, "
    "`reminders`.`source_id`, `reminders`.`source_keys`, `reminders`.`list_id`, `reminders`.`urgency`, "
    "`reminders`.`urgency_reason`";

const Value kNull{Null{}};
const std::string kId = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
const std::string kList = "0190a1b2-c3d4-7e5f-8a9b-00000000000a";

ReminderRow sample_row() {
    ReminderRow row;
    row.id = kId;
    row.team_id = "team";
    row.title = "Call Ana";
    row.note = "about the offer";
    row.due_date = "2027-02-28";
    row.due_time = std::nullopt;
    row.completed_at_ms = 1700;
    row.position = 2.5;
    row.source_kind = "meeting";
    row.source_id = "m1";
    row.source_keys = R"(["k1"])";
    row.list_id = kList;
    row.urgency = "high";
    row.urgency_reason = "deadline";
    return row;
}

std::vector<Value> sample_binds() {
    return {kId, "team",    "Call Ana", "about the offer", "2027-02-28", kNull,  std::int64_t{1700},
            2.5, "meeting", "m1",       R"(["k1"])",       kList,        "high", "deadline"};
}

template <typename... More>
std::vector<Value> sample_binds_and(More... more) {
    auto binds = sample_binds();
    (binds.emplace_back(more), ...);
    return binds;
}

}  // namespace

TEST(ReminderStatements, ReadsOfReminders) {
    check({
        {"live reminders",
         S::live_reminders(),
         "SELECT " + kR14 +
             " FROM `reminders` WHERE (`reminders`.`deleted` = ?) ORDER BY `reminders`.`position` ASC, "
             "`reminders`.`id` ASC",
         {0}},
        {"reminders to send",
         S::reminders_to_send(),
         "SELECT " + kR14 +
             ", `reminders`.`version`, `reminders`.`deleted`, `reminders`.`updated_at_ms` FROM `reminders` "
             "WHERE "
             "(`reminders`.`sync_state` = ?) ORDER BY `reminders`.`id` ASC",
         {"pending"}},
        {"reminder by id",
         S::reminder_by_id(kId),
         "SELECT " + kR14 + " FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?",
         {kId, 1}},
        {"reminder with its tombstone flag",
         S::reminder_with_tombstone(kId),
         "SELECT " + kR14 + ", `reminders`.`deleted` FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?",
         {kId, 1}},
        {"sync facts",
         S::reminder_sync_facts(kId),
         R"(SELECT `reminders`.`sync_state`, `reminders`.`version`, `reminders`.`deleted`, `reminders`.`updated_at_ms`, `reminders`.`team_id` FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?)",
         {kId, 1}},
        {"pull check",
         S::reminder_pull_check(kId),
         R"(SELECT `reminders`.`sync_state`, `reminders`.`version`, `reminders`.`list_id` FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?)",
         {kId, 1}},
        {"team of a reminder",
         S::reminder_team(kId),
         R"(SELECT `reminders`.`team_id` FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?)",
         {kId, 1}},
        {"urgency of a reminder",
         S::reminder_urgency(kId),
         R"(SELECT `reminders`.`urgency` FROM `reminders` WHERE (`reminders`.`id` = ?) LIMIT ?)",
         {kId, 1}},
        {"open reminders without a list",
         S::open_reminders_without_list(),
         R"(SELECT `reminders`.`id` FROM `reminders` WHERE (((`reminders`.`deleted` = ?) AND (`reminders`.`completed_at_ms` IS NULL)) AND (`reminders`.`list_id` IS NULL)))",
         {0}},
        {"open count of one list",
         S::open_count_of_list(kList),
         R"(SELECT COUNT(*) FROM `reminders` WHERE (((`reminders`.`list_id` = ?) AND (`reminders`.`deleted` = ?)) AND (`reminders`.`completed_at_ms` IS NULL)))",
         {kList, 0}},
        {"open counts of all lists",
         S::open_counts_by_list(),
         R"(SELECT `reminders`.`list_id`, COUNT(*) FROM `reminders` WHERE (((`reminders`.`deleted` = ?) AND (`reminders`.`completed_at_ms` IS NULL)) AND (`reminders`.`list_id` IS NOT NULL)) GROUP BY `reminders`.`list_id`)",
         {0}},
        {"pull cursor",
         S::read_cursor(),
         R"(SELECT `reminders_cursor`.`cursor` FROM `reminders_cursor` LIMIT ?)",
         {1}},
    });
}

TEST(ReminderStatements, WritesOfReminders) {
    ReminderRow row = sample_row();
    check({
        {"new local reminder", S::insert_reminder(row, "accepting", 99),
         R"(INSERT INTO `reminders` (`id`, `team_id`, `title`, `note`, `due_date`, `due_time`, `completed_at_ms`, `position`, `source_kind`, `source_id`, `source_keys`, `list_id`, `urgency`, `urgency_reason`, `sync_state`, `updated_at_ms`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
         sample_binds_and("accepting", std::int64_t{99})},
        {"the server's copy", S::replace_reminder(row, 7, 99),
         R"(REPLACE INTO `reminders` (`id`, `team_id`, `title`, `note`, `due_date`, `due_time`, `completed_at_ms`, `position`, `source_kind`, `source_id`, `source_keys`, `list_id`, `urgency`, `urgency_reason`, `version`, `deleted`, `sync_state`, `updated_at_ms`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
         sample_binds_and(std::int64_t{7}, 0, "synced", std::int64_t{99})},
        {"cursor write",
         S::write_cursor(42),
         R"(REPLACE INTO `reminders_cursor` (`id`, `cursor`) VALUES (?, ?))",
         {1, std::int64_t{42}}},
        {"edit",
         S::edit_reminder(row, "pending", 100),
         R"(UPDATE `reminders` SET `team_id` = ?, `title` = ?, `note` = ?, `due_date` = ?, `due_time` = ?, `completed_at_ms` = ?, `position` = ?, `list_id` = ?, `urgency` = ?, `urgency_reason` = ?, `sync_state` = ?, `updated_at_ms` = ? WHERE (`reminders`.`id` = ?))",
         {"team", "Call Ana", "about the offer", "2027-02-28", kNull, std::int64_t{1700}, 2.5, kList, "high",
          "deadline", "pending", std::int64_t{100}, kId}},
        {"tombstone",
         S::tombstone_reminder(kId, "accepting", 100),
         R"(UPDATE `reminders` SET `deleted` = ?, `sync_state` = ?, `updated_at_ms` = ? WHERE (`reminders`.`id` = ?))",
         {1, "accepting", std::int64_t{100}, kId}},
        {"new version",
         S::set_reminder_version(kId, 8),
         R"(UPDATE `reminders` SET `version` = ? WHERE (`reminders`.`id` = ?))",
         {std::int64_t{8}, kId}},
        {"mark synced",
         S::mark_reminder_synced(kId, 100),
         R"(UPDATE `reminders` SET `sync_state` = ? WHERE (((`reminders`.`id` = ?) AND (`reminders`.`updated_at_ms` = ?)) AND (`reminders`.`deleted` = ?)))",
         {"synced", kId, std::int64_t{100}, 0}},
        {"version with a change still to send",
         S::set_reminder_version_pending(kId, 8),
         R"(UPDATE `reminders` SET `version` = ?, `sync_state` = ? WHERE (`reminders`.`id` = ?))",
         {std::int64_t{8}, "pending", kId}},
        {"re-file into the personal team",
         S::move_reminder_to_team(kId, "personal"),
         R"(UPDATE `reminders` SET `team_id` = ?, `sync_state` = ? WHERE (`reminders`.`id` = ?))",
         {"personal", "pending", kId}},
        {"release an accepting reminder",
         S::release_accepting_reminder(kId),
         R"(UPDATE `reminders` SET `sync_state` = ?, `version` = ?, `source_kind` = ?, `source_id` = ?, `source_keys` = ? WHERE ((`reminders`.`id` = ?) AND (`reminders`.`sync_state` = ?)))",
         {"pending", kNull, kNull, kNull, "[]", kId, "accepting"}},
        {"set the list of one reminder",
         S::set_reminder_list(kId, kList),
         R"(UPDATE `reminders` SET `list_id` = ? WHERE (`reminders`.`id` = ?))",
         {kList, kId}},
        {"clear the list of one reminder",
         S::set_reminder_list(kId, std::nullopt),
         R"(UPDATE `reminders` SET `list_id` = ? WHERE (`reminders`.`id` = ?))",
         {kNull, kId}},
        {"empty a list",
         S::empty_list(kList),
         R"(UPDATE `reminders` SET `list_id` = ? WHERE (`reminders`.`list_id` = ?))",
         {kNull, kList}},
        {"undo a move",
         S::take_reminder_out_of_list(kId, kList),
         R"(UPDATE `reminders` SET `list_id` = ? WHERE ((`reminders`.`id` = ?) AND (`reminders`.`list_id` = ?)))",
         {kNull, kId, kList}},
        {"delete a reminder row",
         S::delete_reminder_row(kId),
         R"(DELETE FROM `reminders` WHERE (`reminders`.`id` = ?))",
         {kId}},
    });
}

TEST(ReminderStatements, TeamReads) {
    check({
        {"personal team",
         S::personal_team(),
         R"(SELECT `teams`.`id` FROM `teams` WHERE (`teams`.`personal` = ?) LIMIT ?)",
         {1, 1}},
        {"team exists",
         S::team_exists("t1"),
         R"(SELECT EXISTS (SELECT `teams`.`id`, `teams`.`name`, `teams`.`color`, `teams`.`personal`, `teams`.`owner`, `teams`.`position` FROM `teams` WHERE (`teams`.`id` = ?)))",
         {"t1"}},
    });
}

TEST(ReminderStatements, Suggestions) {
    SuggestionWrite row{"s1", "team",    "meeting",    "m1",  "Title",      "Note", "2027-01-01", "09:30",
                        "[]", "pending", std::nullopt, kList, std::nullopt, "low",  "said soon"};
    check({
        {"waiting suggestions",
         S::waiting_suggestions(),
         R"(SELECT `suggestions`.`id`, `suggestions`.`team_id`, `suggestions`.`source_kind`, `suggestions`.`source_id`, `suggestions`.`title`, `suggestions`.`note`, `suggestions`.`due_date`, `suggestions`.`due_time`, `suggestions`.`source_keys`, `suggestions`.`list_id`, `suggestions`.`proposed_list`, `suggestions`.`urgency`, `suggestions`.`urgency_reason` FROM `suggestions` WHERE ((`suggestions`.`state` = ?) AND (`suggestions`.`decision` IS NULL)) ORDER BY `suggestions`.`source_id` ASC, `suggestions`.`id` ASC)",
         {"pending"}},
        {"source of a waiting suggestion",
         S::waiting_suggestion_source("s1"),
         R"(SELECT `suggestions`.`source_kind`, `suggestions`.`source_id`, `suggestions`.`source_keys` FROM `suggestions` WHERE (((`suggestions`.`id` = ?) AND (`suggestions`.`state` = ?)) AND (`suggestions`.`decision` IS NULL)) LIMIT ?)",
         {"s1", "pending", 1}},
        {"decisions to send",
         S::decided_suggestions(),
         R"(SELECT `suggestions`.`id`, `suggestions`.`decision`, `suggestions`.`reminder_id` FROM `suggestions` WHERE (`suggestions`.`decision` IS NOT NULL) ORDER BY `suggestions`.`id` ASC)",
         {}},
        {"reminder of an accepted suggestion",
         S::accepted_suggestion_reminder("s1"),
         R"(SELECT `suggestions`.`reminder_id` FROM `suggestions` WHERE ((`suggestions`.`id` = ?) AND (`suggestions`.`decision` = ?)) LIMIT ?)",
         {"s1", "accept", 1}},
        {"stored copy of a pulled suggestion",
         S::stored_suggestion("s1"),
         R"(SELECT `suggestions`.`state`, `suggestions`.`title`, `suggestions`.`note`, `suggestions`.`due_date`, `suggestions`.`due_time`, `suggestions`.`source_keys`, `suggestions`.`reminder_id`, `suggestions`.`decision`, `suggestions`.`list_id`, `suggestions`.`proposed_list`, `suggestions`.`urgency`, `suggestions`.`urgency_reason` FROM `suggestions` WHERE (`suggestions`.`id` = ?) LIMIT ?)",
         {"s1", 1}},
        {"pulled suggestion",
         S::replace_suggestion(row),
         R"(REPLACE INTO `suggestions` (`id`, `team_id`, `source_kind`, `source_id`, `title`, `note`, `due_date`, `due_time`, `source_keys`, `state`, `reminder_id`, `list_id`, `proposed_list`, `urgency`, `urgency_reason`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
         {"s1", "team", "meeting", "m1", "Title", "Note", "2027-01-01", "09:30", "[]", "pending", kNull,
          kList, kNull, "low", "said soon"}},
        {"accept",
         S::record_suggestion_accept("s1", kId),
         R"(UPDATE `suggestions` SET `decision` = ?, `reminder_id` = ? WHERE (`suggestions`.`id` = ?))",
         {"accept", kId, "s1"}},
        {"dismiss",
         S::dismiss_waiting_suggestion("s1"),
         R"(UPDATE `suggestions` SET `decision` = ? WHERE (((`suggestions`.`id` = ?) AND (`suggestions`.`state` = ?)) AND (`suggestions`.`decision` IS NULL)))",
         {"dismiss", "s1", "pending"}},
        {"forget a decision",
         S::forget_suggestion_decision("s1"),
         R"(UPDATE `suggestions` SET `decision` = ?, `reminder_id` = ? WHERE (`suggestions`.`id` = ?))",
         {kNull, kNull, "s1"}},
        {"accepted",
         S::suggestion_accepted("s1", kId),
         R"(UPDATE `suggestions` SET `state` = ?, `reminder_id` = ?, `decision` = ? WHERE (`suggestions`.`id` = ?))",
         {"accepted", kId, kNull, "s1"}},
        {"dismissed",
         S::suggestion_dismissed("s1"),
         R"(UPDATE `suggestions` SET `state` = ?, `decision` = ? WHERE (`suggestions`.`id` = ?))",
         {"dismissed", kNull, "s1"}},
        {"delete",
         S::delete_suggestion("s1"),
         R"(DELETE FROM `suggestions` WHERE (`suggestions`.`id` = ?))",
         {"s1"}},
    });
}

TEST(ReminderStatements, Lists) {
    S::ListWrite list{kList, "Trabalho", "verde", 1.5};
    check({
        {"live lists",
         S::live_lists(),
         R"(SELECT `lists`.`id`, `lists`.`name`, `lists`.`color`, `lists`.`position` FROM `lists` WHERE (`lists`.`deleted` = ?) ORDER BY `lists`.`position` ASC, `lists`.`id` ASC)",
         {0}},
        {"lists to send",
         S::lists_to_send(),
         R"(SELECT `lists`.`id`, `lists`.`name`, `lists`.`color`, `lists`.`position`, `lists`.`version`, `lists`.`deleted`, `lists`.`updated_at_ms` FROM `lists` WHERE (`lists`.`sync_state` = ?) ORDER BY `lists`.`id` ASC)",
         {"pending"}},
        {"highest position",
         S::highest_list_position(),
         R"(SELECT max(`lists`.`position`) FROM `lists` WHERE (`lists`.`deleted` = ?) LIMIT ?)",
         {0, 1}},
        {"names of the other live lists",
         S::other_live_list_names(kList),
         R"(SELECT `lists`.`name` FROM `lists` WHERE ((`lists`.`deleted` = ?) AND (`lists`.`id` != ?)))",
         {0, kList}},
        {"sync facts of a list",
         S::list_sync_facts(kList),
         R"(SELECT `lists`.`sync_state`, `lists`.`deleted`, `lists`.`updated_at_ms` FROM `lists` WHERE (`lists`.`id` = ?) LIMIT ?)",
         {kList, 1}},
        {"pull check",
         S::list_pull_check(kList),
         R"(SELECT `lists`.`sync_state`, `lists`.`version` FROM `lists` WHERE (`lists`.`id` = ?) LIMIT ?)",
         {kList, 1}},
        {"current name and colour",
         S::list_name_color(kList),
         R"(SELECT `lists`.`name`, `lists`.`color` FROM `lists` WHERE (`lists`.`id` = ?) LIMIT ?)",
         {kList, 1}},
        {"name, colour and tombstone flag",
         S::list_name_color_deleted(kList),
         R"(SELECT `lists`.`name`, `lists`.`color`, `lists`.`deleted` FROM `lists` WHERE (`lists`.`id` = ?) LIMIT ?)",
         {kList, 1}},
        {"read-back",
         S::list_read_back(kList),
         R"(SELECT `lists`.`name`, `lists`.`color`, `lists`.`position` FROM `lists` WHERE (`lists`.`id` = ?) LIMIT ?)",
         {kList, 1}},
        {"new local list",
         S::insert_list(list, "accepting", 5),
         R"(INSERT INTO `lists` (`id`, `name`, `color`, `position`, `sync_state`, `updated_at_ms`) VALUES (?, ?, ?, ?, ?, ?))",
         {kList, "Trabalho", "verde", 1.5, "accepting", std::int64_t{5}}},
        {"the server's copy",
         S::replace_list(list, 3, 5),
         R"(REPLACE INTO `lists` (`id`, `name`, `color`, `position`, `version`, `deleted`, `sync_state`, `updated_at_ms`) VALUES (?, ?, ?, ?, ?, ?, ?, ?))",
         {kList, "Trabalho", "verde", 1.5, std::int64_t{3}, 0, "synced", std::int64_t{5}}},
        {"edit",
         S::edit_list(list, "pending", 6),
         R"(UPDATE `lists` SET `name` = ?, `color` = ?, `position` = ?, `sync_state` = ?, `updated_at_ms` = ? WHERE (`lists`.`id` = ?))",
         {"Trabalho", "verde", 1.5, "pending", std::int64_t{6}, kList}},
        {"tombstone",
         S::tombstone_list(kList, "pending", 6),
         R"(UPDATE `lists` SET `deleted` = ?, `sync_state` = ?, `updated_at_ms` = ? WHERE (`lists`.`id` = ?))",
         {1, "pending", std::int64_t{6}, kList}},
        {"new version",
         S::set_list_version(kList, 4),
         R"(UPDATE `lists` SET `version` = ? WHERE (`lists`.`id` = ?))",
         {std::int64_t{4}, kList}},
        {"mark synced",
         S::mark_list_synced(kList, 6),
         R"(UPDATE `lists` SET `sync_state` = ? WHERE (((`lists`.`id` = ?) AND (`lists`.`updated_at_ms` = ?)) AND (`lists`.`deleted` = ?)))",
         {"synced", kList, std::int64_t{6}, 0}},
        {"version with a change still to send",
         S::set_list_version_pending(kList, 4),
         R"(UPDATE `lists` SET `version` = ?, `sync_state` = ? WHERE (`lists`.`id` = ?))",
         {std::int64_t{4}, "pending", kList}},
        {"release an accepting list",
         S::release_accepting_list(kList),
         R"(UPDATE `lists` SET `sync_state` = ?, `version` = ? WHERE ((`lists`.`id` = ?) AND (`lists`.`sync_state` = ?)))",
         {"pending", kNull, kList, "accepting"}},
        {"remove a list row",
         S::delete_list_row(kList),
         R"(DELETE FROM `lists` WHERE (`lists`.`id` = ?))",
         {kList}},
    });
}

TEST(ReminderStatements, ListSuggestions) {
    S::ListSuggestionWrite offer{"o1", "Casa", "ouro", "pending", std::nullopt, 3};
    check({
        {"waiting list offers",
         S::waiting_list_suggestions(),
         R"(SELECT `list_suggestions`.`id`, `list_suggestions`.`name`, `list_suggestions`.`color`, `list_suggestions`.`item_count` FROM `list_suggestions` WHERE ((`list_suggestions`.`state` = ?) AND (`list_suggestions`.`decision` IS NULL)) ORDER BY `list_suggestions`.`id` ASC)",
         {"pending"}},
        {"list decisions to send",
         S::decided_list_suggestions(),
         R"(SELECT `list_suggestions`.`id`, `list_suggestions`.`decision`, `list_suggestions`.`list_id`, `list_suggestions`.`name`, `list_suggestions`.`color` FROM `list_suggestions` WHERE (`list_suggestions`.`decision` IS NOT NULL) ORDER BY `list_suggestions`.`id` ASC)",
         {}},
        {"does the offer still wait",
         S::list_suggestion_waits("o1"),
         R"(SELECT EXISTS (SELECT `list_suggestions`.`id`, `list_suggestions`.`name`, `list_suggestions`.`color`, `list_suggestions`.`state`, `list_suggestions`.`list_id`, `list_suggestions`.`item_count`, `list_suggestions`.`decision` FROM `list_suggestions` WHERE (((`list_suggestions`.`id` = ?) AND (`list_suggestions`.`state` = ?)) AND (`list_suggestions`.`decision` IS NULL))))",
         {"o1", "pending"}},
        {"pull check of a list offer",
         S::stored_list_suggestion("o1"),
         R"(SELECT `list_suggestions`.`name`, `list_suggestions`.`color`, `list_suggestions`.`state`, `list_suggestions`.`list_id`, `list_suggestions`.`item_count`, `list_suggestions`.`decision` FROM `list_suggestions` WHERE (`list_suggestions`.`id` = ?) LIMIT ?)",
         {"o1", 1}},
        {"list of an accepted offer",
         S::accepted_list_suggestion_list("o1"),
         R"(SELECT `list_suggestions`.`list_id` FROM `list_suggestions` WHERE ((`list_suggestions`.`id` = ?) AND (`list_suggestions`.`decision` = ?)) LIMIT ?)",
         {"o1", "accept", 1}},
        {"the server's list offer",
         S::replace_list_suggestion(offer),
         R"(REPLACE INTO `list_suggestions` (`id`, `name`, `color`, `state`, `list_id`, `item_count`) VALUES (?, ?, ?, ?, ?, ?))",
         {"o1", "Casa", "ouro", "pending", kNull, std::int64_t{3}}},
        {"record a dismiss",
         S::dismiss_waiting_list_suggestion("o1"),
         R"(UPDATE `list_suggestions` SET `decision` = ? WHERE (((`list_suggestions`.`id` = ?) AND (`list_suggestions`.`state` = ?)) AND (`list_suggestions`.`decision` IS NULL)))",
         {"dismiss", "o1", "pending"}},
        {"record an accept",
         S::record_list_suggestion_accept("o1", kList, "Casa nova", "barro"),
         R"(UPDATE `list_suggestions` SET `decision` = ?, `list_id` = ?, `name` = ?, `color` = ? WHERE (`list_suggestions`.`id` = ?))",
         {"accept", kList, "Casa nova", "barro", "o1"}},
        {"clear a decision",
         S::clear_list_suggestion_decision("o1"),
         R"(UPDATE `list_suggestions` SET `decision` = ? WHERE (`list_suggestions`.`id` = ?))",
         {kNull, "o1"}},
        {"undo an accept",
         S::undo_list_suggestion_accept("o1"),
         R"(UPDATE `list_suggestions` SET `decision` = ?, `list_id` = ? WHERE (`list_suggestions`.`id` = ?))",
         {kNull, kNull, "o1"}},
        {"closed as dismissed",
         S::list_suggestion_dismissed("o1"),
         R"(UPDATE `list_suggestions` SET `state` = ?, `decision` = ? WHERE (`list_suggestions`.`id` = ?))",
         {"dismissed", kNull, "o1"}},
        {"closed as accepted",
         S::list_suggestion_accepted("o1", kList),
         R"(UPDATE `list_suggestions` SET `state` = ?, `list_id` = ?, `decision` = ? WHERE (`list_suggestions`.`id` = ?))",
         {"accepted", kList, kNull, "o1"}},
        {"remove a list offer",
         S::delete_list_suggestion("o1"),
         R"(DELETE FROM `list_suggestions` WHERE (`list_suggestions`.`id` = ?))",
         {"o1"}},
    });
}

TEST(ReminderStatements, MoveSuggestions) {
    check({
        {"waiting move offers",
         S::waiting_move_suggestions(),
         R"(SELECT `move_suggestions`.`id`, `move_suggestions`.`reminder_id`, `move_suggestions`.`list_id` FROM `move_suggestions` WHERE ((`move_suggestions`.`state` = ?) AND (`move_suggestions`.`decision` IS NULL)) ORDER BY `move_suggestions`.`id` ASC)",
         {"pending"}},
        {"move decisions to send",
         S::decided_move_suggestions(),
         R"(SELECT `move_suggestions`.`id`, `move_suggestions`.`decision` FROM `move_suggestions` WHERE (`move_suggestions`.`decision` IS NOT NULL) ORDER BY `move_suggestions`.`id` ASC)",
         {}},
        {"waiting move offer by id",
         S::waiting_move_suggestion("v1"),
         R"(SELECT `move_suggestions`.`reminder_id`, `move_suggestions`.`list_id` FROM `move_suggestions` WHERE (((`move_suggestions`.`id` = ?) AND (`move_suggestions`.`state` = ?)) AND (`move_suggestions`.`decision` IS NULL)) LIMIT ?)",
         {"v1", "pending", 1}},
        {"accepted move offer by id",
         S::accepted_move_suggestion("v1"),
         R"(SELECT `move_suggestions`.`reminder_id`, `move_suggestions`.`list_id` FROM `move_suggestions` WHERE ((`move_suggestions`.`id` = ?) AND (`move_suggestions`.`decision` = ?)) LIMIT ?)",
         {"v1", "accept", 1}},
        {"pull check of a move offer",
         S::stored_move_suggestion("v1"),
         R"(SELECT `move_suggestions`.`reminder_id`, `move_suggestions`.`list_id`, `move_suggestions`.`state`, `move_suggestions`.`decision` FROM `move_suggestions` WHERE (`move_suggestions`.`id` = ?) LIMIT ?)",
         {"v1", 1}},
        {"the server's move offer",
         S::replace_move_suggestion({"v1", kId, kList, "pending"}),
         R"(REPLACE INTO `move_suggestions` (`id`, `reminder_id`, `list_id`, `state`) VALUES (?, ?, ?, ?))",
         {"v1", kId, kList, "pending"}},
        {"record a dismiss",
         S::dismiss_waiting_move_suggestion("v1"),
         R"(UPDATE `move_suggestions` SET `decision` = ? WHERE (((`move_suggestions`.`id` = ?) AND (`move_suggestions`.`state` = ?)) AND (`move_suggestions`.`decision` IS NULL)))",
         {"dismiss", "v1", "pending"}},
        {"record an accept",
         S::record_move_suggestion_accept("v1"),
         R"(UPDATE `move_suggestions` SET `decision` = ? WHERE (`move_suggestions`.`id` = ?))",
         {"accept", "v1"}},
        {"closed",
         S::move_suggestion_closed("v1", "accepted"),
         R"(UPDATE `move_suggestions` SET `state` = ?, `decision` = ? WHERE (`move_suggestions`.`id` = ?))",
         {"accepted", kNull, "v1"}},
        {"remove a move offer",
         S::delete_move_suggestion("v1"),
         R"(DELETE FROM `move_suggestions` WHERE (`move_suggestions`.`id` = ?))",
         {"v1"}},
        {"drop the undecided offers into a list",
         S::drop_undecided_moves_into(kList),
         R"(DELETE FROM `move_suggestions` WHERE ((`move_suggestions`.`list_id` = ?) AND (`move_suggestions`.`decision` IS NULL)))",
         {kList}},
    });
}
