// The reminders pass's test bench: the fixture over the real store, the scripts of the Core API's answers
// and the rows of the table whose cases each section instantiates (reminders_pass_test.cpp and the
// section files beside it).
#pragma once

#include "sync/fixture.hpp"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>

namespace sync_test::reminders_pass {

using api::CoreApiError;
using Kind = CoreApiError::Kind;
template <typename T>
using Outcome = api::Outcome<T>;

inline constexpr const char* kPersonal = "team-1";
inline constexpr const char* kShared = "team-2";

template <typename T>
Outcome<T> ok(T value) {
    return Outcome<T>(std::move(value));
}
inline client_core::utils::Err<CoreApiError> err(CoreApiError error) {
    return {error};
}

// A script that always gives the same answer.
template <typename T>
auto always(T value) {
    return [answer = ok<T>(std::move(value))](const auto&...) { return answer; };
}
template <typename T>
auto fails(CoreApiError error) {
    return [answer = Outcome<T>(err(error))](const auto&...) { return answer; };
}
// A script that gives the answers in turn, the last one again when they run out.
template <typename T>
auto in_turn(std::vector<Outcome<T>> answers) {
    auto next = std::make_shared<std::size_t>(0);
    return [answers, next](const auto&...) {
        const std::size_t i = std::min(*next, answers.size() - 1);
        ++*next;
        return answers[i];
    };
}

inline api::RemoteList remote_list(const std::string& id, std::int64_t version,
                                   const std::string& name = "Work", const std::string& color = "verde",
                                   bool deleted = false) {
    return {id, name, color, 1.0, version, deleted};
}

struct Reminder {
    std::string id = "r1";
    std::string team = kPersonal;
    std::string title = "Call Ann";
    std::optional<std::string> list;
    std::optional<std::int64_t> version;
    bool deleted = false;
    std::string state = "pending";
    std::optional<std::string> source_meeting;
};

// Builds a Reminder field by field.
struct R {
    Reminder r;
    R& id(std::string v) {
        r.id = std::move(v);
        return *this;
    }
    R& team(std::string v) {
        r.team = std::move(v);
        return *this;
    }
    R& title(std::string v) {
        r.title = std::move(v);
        return *this;
    }
    R& list(std::optional<std::string> v) {
        r.list = std::move(v);
        return *this;
    }
    R& version(std::optional<std::int64_t> v) {
        r.version = v;
        return *this;
    }
    R& deleted(bool v) {
        r.deleted = v;
        return *this;
    }
    R& state(std::string v) {
        r.state = std::move(v);
        return *this;
    }
    R& source_meeting(std::optional<std::string> v) {
        r.source_meeting = std::move(v);
        return *this;
    }
    operator Reminder() const { return r; }
};

inline api::RemoteReminder remote_of(const Reminder& r, std::int64_t version) {
    api::RemoteReminder out;
    out.id = r.id;
    out.team_id = r.team;
    out.title = r.title;
    out.note = "";
    out.position = 1.0;
    out.version = version;
    out.deleted = r.deleted;
    out.list_id = r.list;
    return out;
}

class ReminderPass;

struct Row {
    std::string name;
    std::function<void(ReminderPass&)> arrange;
    std::optional<Kind> ends;        // none: the pass goes on to its end
    std::vector<std::string> calls;  // the Core API calls, in order
    std::vector<std::string> logs;   // "level text" of the pass's own log lines, in order
    std::vector<std::string> heard;  // the listener's calls
    std::function<void(ReminderPass&)> check;
};

class ReminderPass : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        exec(
            "INSERT INTO teams (id, name, color, personal, owner, position) VALUES "
            "('team-1', 'Me', 0, 1, 1, 0), ('team-2', 'Crew', 0, 0, 1, 1)");
        api().reminder_changes = [](const api::Session&, std::int64_t) -> Outcome<api::ReminderChanges> {
            api::ReminderChanges none;
            none.cursor = 7;
            return none;
        };
    }

    // ----- arranging rows -----

    void list(const std::string& id, std::optional<std::int64_t> version, bool deleted = false,
              const std::string& state = "pending", const std::string& name = "Work",
              const std::string& color = "verde") {
        raw().run(
            {"INSERT INTO lists (id, name, color, position, version, deleted, sync_state, updated_at_ms) "
             "VALUES (?, ?, ?, 1.0, ?, ?, ?, 100)",
             {id, name, color, version, deleted, state}});
    }
    void reminder(const Reminder& r) {
        raw().run(
            {"INSERT INTO reminders (id, team_id, title, note, position, source_kind, source_id, "
             "source_keys, version, deleted, sync_state, updated_at_ms, list_id) "
             "VALUES (?, ?, ?, '', 1.0, ?, ?, ?, ?, ?, ?, 100, ?)",
             {r.id, r.team, r.title, r.source_meeting ? std::optional<std::string>("meeting") : std::nullopt,
              r.source_meeting, r.source_meeting ? "[\"k1\"]" : "[]", r.version, r.deleted, r.state,
              r.list}});
    }
    // A suggestion of a meeting with the person's decision; an acceptance made the reminder r5.
    void suggestion(const std::string& decision) {
        const bool accept = decision == "accept";
        if (accept) reminder(R().id("r5").list("l1").state("accepting").source_meeting(std::string(kM1)));
        raw().run(
            {"INSERT INTO suggestions (id, team_id, source_kind, source_id, title, note, state, "
             "reminder_id, decision) VALUES ('s1', 'team-1', 'meeting', ?, 'Call Ann', '', 'pending', ?, ?)",
             {std::string(kM1), accept ? std::optional<std::string>("r5") : std::nullopt, decision}});
    }
    // A list offer with the person's decision; an acceptance made the list l9.
    void list_offer(const std::string& decision) {
        const bool accept = decision == "accept";
        if (accept) list("l9", std::nullopt, false, "accepting", "Trips", "ouro");
        raw().run(
            {"INSERT INTO list_suggestions (id, name, color, state, list_id, item_count, decision) "
             "VALUES ('o1', 'Trips', 'ouro', 'pending', ?, 2, ?)",
             {accept ? std::optional<std::string>("l9") : std::nullopt, decision}});
    }
    // An offer to move r1 into l1, with the person's decision (an acceptance moved it there).
    void move_offer(const std::string& decision) {
        const bool accept = decision == "accept";
        list("l1", 2, false, "synced");
        reminder(
            R().list(accept ? std::optional<std::string>("l1") : std::nullopt).version(3).state("synced"));
        raw().run(
            {"INSERT INTO move_suggestions (id, reminder_id, list_id, state, decision) "
             "VALUES ('mv1', 'r1', 'l1', 'pending', ?)",
             {decision}});
    }
    void cursor(std::int64_t value) {
        raw().run({"INSERT INTO reminders_cursor (id, cursor) VALUES (1, ?)", {value}});
    }
    // ----- reading rows -----

    std::string list_row(const std::string& id) {
        return text(
                   "SELECT name || '|' || color || '|' || COALESCE(version, '-') || '|' || deleted || '|' || "
                   "sync_state FROM lists WHERE id = ?",
                   {id})
            .value_or("gone");
    }
    std::string reminder_row(const std::string& id) {
        return text(
                   "SELECT team_id || '|' || title || '|' || COALESCE(list_id, '-') || '|' || "
                   "COALESCE(version, '-') || '|' || deleted || '|' || sync_state || '|' || "
                   "COALESCE(source_id, '-') || '|' || source_keys FROM reminders WHERE id = ?",
                   {id})
            .value_or("gone");
    }
    std::string suggestion_row() {
        return text(
                   "SELECT state || '|' || COALESCE(decision, '-') || '|' || COALESCE(reminder_id, '-') "
                   "FROM suggestions WHERE id = 's1'")
            .value_or("gone");
    }
    std::string list_offer_row() {
        return text(
                   "SELECT state || '|' || COALESCE(decision, '-') || '|' || COALESCE(list_id, '-') "
                   "FROM list_suggestions WHERE id = 'o1'")
            .value_or("gone");
    }
    std::string move_offer_row() {
        return text("SELECT state || '|' || COALESCE(decision, '-') FROM move_suggestions WHERE id = 'mv1'")
            .value_or("gone");
    }
    std::optional<std::int64_t> stored_cursor() { return number("SELECT cursor FROM reminders_cursor"); }
    std::uint32_t failures(const std::string& id) { return shared().reminders_table.count(id); }

    std::vector<std::string> pass_logs() const {
        std::vector<std::string> out;
        for (const auto& e : log.events())
            if (e.target == worker::kRemindersLogTarget)
                out.push_back(std::string(client_core::logging::level_name(e.level)) + " " + e.text());
        return out;
    }

    // What the scripts saw.
    std::vector<std::int64_t> bases;
    std::vector<std::optional<std::string>> sent_lists;
};

class SyncReminderPassRows : public ReminderPass, public ::testing::WithParamInterface<Row> {};

// The pull of every row that reaches it with an empty store cursor.
inline const std::string kPull = "reminder_changes 0";

inline std::string named(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

}  // namespace sync_test::reminders_pass
