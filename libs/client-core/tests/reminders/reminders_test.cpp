#include "fixture.hpp"

#include "reminders/rules.hpp"

#include <cmath>
#include <functional>
#include <limits>

namespace reminders_test {
namespace {

std::string repeat(const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

struct DraftCase {
    const char* name;
    std::function<void(ReminderDraft&)> change;
    std::optional<ErrKind> error;  // none: stored
};

class ReminderDrafts : public StoreTest {};

TEST_F(ReminderDrafts, EachRuleRefusesBeforeAnythingIsWritten) {
    const std::string e_acute = "\u00e9";
    const std::vector<DraftCase> cases = {
        {"plain", [](ReminderDraft&) {}, std::nullopt},
        {"version-4 id", [](ReminderDraft& d) { d.id = "67e55044-10b1-426f-9247-bb680e5fe0c8"; },
         ErrKind::InvalidId},
        {"id not a uuid", [](ReminderDraft& d) { d.id = "reminder-1"; }, ErrKind::InvalidId},
        {"version-4 id and an empty title: the id is checked first",
         [](ReminderDraft& d) {
             d.id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
             d.title = "";
         },
         ErrKind::InvalidId},
        {"team not a uuid", [](ReminderDraft& d) { d.team_id = "team"; }, ErrKind::UnknownTeam},
        {"team not stored", [](ReminderDraft& d) { d.team_id = "0190a1b2-0000-7000-8000-0000000000ff"; },
         ErrKind::UnknownTeam},
        {"team in upper case", [](ReminderDraft& d) { d.team_id = "0190A1B2-0000-7000-8000-0000000000AA"; },
         std::nullopt},
        {"NaN position", [](ReminderDraft& d) { d.position = std::nan(""); }, ErrKind::InvalidPosition},
        {"infinite position", [](ReminderDraft& d) { d.position = -std::numeric_limits<double>::infinity(); },
         ErrKind::InvalidPosition},
        {"negative position", [](ReminderDraft& d) { d.position = -3.5; }, std::nullopt},
        {"title of spaces", [](ReminderDraft& d) { d.title = " \t\u00a0 "; }, ErrKind::InvalidTitle},
        {"title of 200 scalar values",
         [&](ReminderDraft& d) { d.title = "  " + repeat(e_acute, 200) + "  "; }, std::nullopt},
        {"title of 201 scalar values", [&](ReminderDraft& d) { d.title = repeat(e_acute, 201); },
         ErrKind::InvalidTitle},
        {"title of ill-formed UTF-8", [](ReminderDraft& d) { d.title = "Call \xff"; }, ErrKind::InvalidTitle},
        {"note of 2000", [](ReminderDraft& d) { d.note = repeat("n", 2000); }, std::nullopt},
        {"note of 2001", [](ReminderDraft& d) { d.note = repeat("n", 2001); }, ErrKind::InvalidNote},
        {"29 February of 2024", [](ReminderDraft& d) { d.due_date = "2024-02-29"; }, std::nullopt},
        {"29 February of 2000", [](ReminderDraft& d) { d.due_date = "2000-02-29"; }, std::nullopt},
        {"29 February of 1900", [](ReminderDraft& d) { d.due_date = "1900-02-29"; }, ErrKind::InvalidDue},
        {"29 February of 2023", [](ReminderDraft& d) { d.due_date = "2023-02-29"; }, ErrKind::InvalidDue},
        {"one-digit month", [](ReminderDraft& d) { d.due_date = "2024-2-09"; }, ErrKind::InvalidDue},
        {"23:59",
         [](ReminderDraft& d) {
             d.due_date = "2024-03-01";
             d.due_time = "23:59";
         },
         std::nullopt},
        {"24:00",
         [](ReminderDraft& d) {
             d.due_date = "2024-03-01";
             d.due_time = "24:00";
         },
         ErrKind::InvalidDue},
        {"7:05",
         [](ReminderDraft& d) {
             d.due_date = "2024-03-01";
             d.due_time = "7:05";
         },
         ErrKind::InvalidDue},
        {"a time with seconds",
         [](ReminderDraft& d) {
             d.due_date = "2024-03-01";
             d.due_time = "07:05:00";
         },
         ErrKind::InvalidDue},
        {"a time without a date", [](ReminderDraft& d) { d.due_time = "09:00"; }, ErrKind::InvalidDue},
        {"list id not a uuid", [](ReminderDraft& d) { d.list_id = "list"; }, ErrKind::InvalidId},
        {"list that does not exist",
         [](ReminderDraft& d) { d.list_id = "67e55044-10b1-426f-9247-bb680e5fe0c8"; }, std::nullopt},
        {"urgency high", [](ReminderDraft& d) { d.urgency = "high"; }, std::nullopt},
        {"urgency High", [](ReminderDraft& d) { d.urgency = "High"; }, ErrKind::InvalidUrgency},
        {"empty urgency", [](ReminderDraft& d) { d.urgency = ""; }, ErrKind::InvalidUrgency},
        {"reason of 200", [](ReminderDraft& d) { d.urgency_reason = repeat("r", 200); }, std::nullopt},
        {"reason of 201", [](ReminderDraft& d) { d.urgency_reason = repeat("r", 201); },
         ErrKind::InvalidUrgency},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderDraft d = draft(id());
        c.change(d);
        const std::int64_t before = count("SELECT COUNT(*) FROM reminders");
        auto saved = store().save_reminder(d);
        if (c.error) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().kind, *c.error) << saved.error().debug();
            EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), before);
        } else {
            ASSERT_TRUE(saved.ok()) << saved.error().debug();
            EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), before + 1);
        }
    }
}

TEST_F(ReminderDrafts, StoresCanonicalIdsAndTrimmedTexts) {
    const std::string lower = id();
    ReminderDraft d = draft("{" + client_core::utils::ids::to_upper(lower) + "}", " \u2003Call Ana\n");
    d.note = "  bring the contract  ";
    d.team_id = client_core::utils::ids::to_upper(kTeam);
    d.list_id = "URN:UUID:67E55044-10B1-426F-9247-BB680E5FE0C8";
    d.urgency = "medium";
    d.urgency_reason = "  asked twice ";
    d.due_date = "2027-01-31";
    d.due_time = "08:00";
    d.completed_at_ms = -5;

    auto saved = store().save_reminder(d);
    ASSERT_TRUE(saved.ok()) << saved.error().debug();
    const reminders::ReminderRecord expected{lower,
                                             kTeam,
                                             "Call Ana",
                                             "bring the contract",
                                             "2027-01-31",
                                             "08:00",
                                             -5,
                                             1,
                                             std::nullopt,
                                             {},
                                             "67e55044-10b1-426f-9247-bb680e5fe0c8",
                                             "medium",
                                             "asked twice"};
    EXPECT_EQ(*saved, expected);
    auto listed = store().reminders();
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(*listed, std::vector<reminders::ReminderRecord>{expected});
    EXPECT_EQ(sync_state("reminders", lower), "pending");
    EXPECT_EQ(updated_at("reminders", lower), 1'700'000'000'000);
    EXPECT_EQ(text("SELECT source_keys FROM reminders"), "[]");
}

class Reminders : public StoreTest {};

TEST_F(Reminders, ListsLiveRemindersByPositionThenId) {
    std::string a = id(), b = id(), c = id(), gone = id();
    auto at = [&](const std::string& rid, double position) {
        ReminderDraft d = draft(rid);
        d.position = position;
        return d;
    };
    saved(at(c, 2));
    saved(at(b, 1));
    saved(at(a, 1));
    ReminderDraft done = at(gone, 0);
    saved(done);
    ASSERT_TRUE(store().delete_reminder(gone).ok());
    ReminderDraft completed = at(id(), 3);
    completed.completed_at_ms = 10;
    std::string completed_id = saved(completed);

    auto listed = store().reminders();
    ASSERT_TRUE(listed.ok());
    std::vector<std::string> ids;
    for (const auto& r : *listed) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{a, b, c, completed_id}));
}

TEST_F(Reminders, ChangeTimeGrowsWithinOneMillisecondAndWhenTheClockGoesBack) {
    std::string rid = saved(draft(id()));
    EXPECT_EQ(updated_at("reminders", rid), 1'700'000'000'000);
    saved(draft(rid, "again"));
    EXPECT_EQ(updated_at("reminders", rid), 1'700'000'000'001);
    set_now(5);
    saved(draft(rid, "clock went back"));
    EXPECT_EQ(updated_at("reminders", rid), 1'700'000'000'002);
    set_now(1'800'000'000'000);
    ASSERT_TRUE(store().delete_reminder(rid).ok());
    EXPECT_EQ(updated_at("reminders", rid), 1'800'000'000'000);
}

TEST_F(Reminders, ChangeTimeSaturatesAndABackwardClockGivesZeroForNewRows) {
    set_now(-1000);
    std::string rid = saved(draft(id()));
    EXPECT_EQ(updated_at("reminders", rid), 0);
    exec("UPDATE reminders SET updated_at_ms = 9223372036854775807");
    saved(draft(rid, "edited"));
    EXPECT_EQ(updated_at("reminders", rid), std::numeric_limits<std::int64_t>::max());
}

TEST_F(Reminders, AnUrgencyChangedByThePersonDropsTheReadersReason) {
    std::string rid = id();
    exec(
        "INSERT INTO reminders (id, team_id, title, note, position, sync_state, updated_at_ms, urgency, "
        "urgency_reason) VALUES ('" +
        rid + "', '" + kTeam + "', 'T', '', 1, 'synced', 1, 'high', 'said urgent')");
    ReminderDraft d = draft(rid);
    d.urgency = "low";
    d.urgency_reason = "said urgent";
    auto lowered = store().save_reminder(d);
    ASSERT_TRUE(lowered.ok());
    EXPECT_EQ(lowered->urgency_reason, "");

    d.urgency_reason = "mine";
    auto kept = store().save_reminder(d);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->urgency_reason, "mine");

    d.urgency.reset();
    auto cleared = store().save_reminder(d);
    ASSERT_TRUE(cleared.ok());
    EXPECT_EQ(cleared->urgency_reason, "");
    EXPECT_EQ(sync_state("reminders", rid), "pending");
}

TEST_F(Reminders, AnEditKeepsTheSourceVersionAndAcceptingState) {
    std::string rid = id();
    exec(
        "INSERT INTO reminders (id, team_id, title, note, position, source_kind, source_id, source_keys, "
        "version, "
        "sync_state, updated_at_ms) VALUES ('" +
        rid + "', '" + kTeam + "', 'T', '', 1, 'meeting', '" + kMeeting +
        "', '[\"k1\",\"k2\"]', 4, 'accepting', 1)");
    auto edited = store().save_reminder(draft(rid, "Edited"));
    ASSERT_TRUE(edited.ok());
    EXPECT_EQ(edited->source_meeting_id, kMeeting);
    EXPECT_EQ(edited->source_keys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(sync_state("reminders", rid), "accepting");
    EXPECT_EQ(count("SELECT version FROM reminders"), 4);

    ASSERT_TRUE(store().delete_reminder(rid).ok());
    EXPECT_EQ(sync_state("reminders", rid), "accepting");
    EXPECT_EQ(count("SELECT deleted FROM reminders"), 1);
}

TEST_F(Reminders, MovingToAnotherTeamChecksTheTeam) {
    std::string rid = saved(draft(id()));
    ReminderDraft d = draft(rid);
    d.team_id = "0190a1b2-0000-7000-8000-0000000000ff";
    auto moved = store().save_reminder(d);
    ASSERT_FALSE(moved.ok());
    EXPECT_EQ(moved.error().kind, ErrKind::UnknownTeam);
    d.team_id = kPersonal;
    ASSERT_TRUE(store().save_reminder(d).ok());
    EXPECT_EQ(text("SELECT team_id FROM reminders"), kPersonal);
}

TEST_F(Reminders, TombstonesCanNeitherBeSavedNorDeletedAgain) {
    std::string rid = saved(draft(id()));
    ASSERT_TRUE(store().delete_reminder(client_core::utils::ids::to_upper(rid)).ok());
    auto again = store().delete_reminder(rid);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ErrKind::NotFound);
    auto save = store().save_reminder(draft(rid, "revive"));
    ASSERT_FALSE(save.ok());
    EXPECT_EQ(save.error().kind, ErrKind::NotFound);
    EXPECT_EQ(text("SELECT title FROM reminders"), "Call Ana");

    EXPECT_EQ(store().delete_reminder(id()).error().kind, ErrKind::NotFound);
    EXPECT_EQ(store().delete_reminder("nope").error().kind, ErrKind::InvalidId);
    // Any version is accepted when deleting.
    EXPECT_EQ(store().delete_reminder("67e55044-10b1-426f-9247-bb680e5fe0c8").error().kind,
              ErrKind::NotFound);
}

TEST_F(Reminders, NoTeamsMeansEveryNewReminderIsRefused) {
    exec("DELETE FROM teams");
    EXPECT_EQ(store().save_reminder(draft(id())).error().kind, ErrKind::UnknownTeam);
    EXPECT_EQ(count("SELECT COUNT(*) FROM reminders"), 0);
}

TEST_F(Reminders, AStoredRowThatDoesNotConvertFailsAfterItsWriteWasCommitted) {
    std::string rid = saved(draft(id()));
    exec("UPDATE reminders SET source_keys = '[\"a\"] x'");
    auto edited = store().save_reminder(draft(rid, "Edited"));
    ASSERT_FALSE(edited.ok());
    EXPECT_EQ(edited.error().kind, ErrKind::Storage);
    EXPECT_FALSE(edited.error().storage_message.empty());
    // The edit is stored whole: title, change time and state together.
    EXPECT_EQ(text("SELECT title FROM reminders"), "Edited");
    EXPECT_EQ(updated_at("reminders", rid), 1'700'000'000'001);
    EXPECT_EQ(store().reminders().error().kind, ErrKind::Storage);
}

TEST(ReminderRows, SourceMeetingAndKeys) {
    reminders::ReminderRow row;
    row.source_kind = "meeting";
    row.source_id = kMeeting;
    row.source_keys = " [\"b\", \"a\"] \n";
    auto record = reminders::to_record(row);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->source_meeting_id, kMeeting);
    EXPECT_EQ(record->source_keys, (std::vector<std::string>{"b", "a"}));

    row.source_kind = "Meeting";
    EXPECT_EQ(reminders::to_record(row)->source_meeting_id, std::nullopt);
    row.source_kind = "meeting";
    row.source_id.reset();
    EXPECT_EQ(reminders::to_record(row)->source_meeting_id, std::nullopt);

    for (const char* bad : {"{}", "[1]", "", "[\"a\"] x", "[\"a\",]", "null"}) {
        row.source_keys = bad;
        auto failed = reminders::to_record(row);
        ASSERT_FALSE(failed.ok()) << bad;
        EXPECT_EQ(failed.error().kind, ErrKind::Storage) << bad;
    }
    EXPECT_EQ(*reminders::source_keys_json({"a\"b", "c"}), R"(["a\"b","c"])");
    EXPECT_EQ(*reminders::source_keys_json({}), "[]");
}

TEST_F(Reminders, ABrokenConnectionLockIsAStorageError) {
    try {
        auto held = store().connection();
        ASSERT_TRUE(held.ok());
        throw std::runtime_error("fault while holding the lock");
    } catch (const std::runtime_error&) {
    }
    auto listed = store().reminders();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error(), ReminderError::storage("unexpected storage error: connection lock poisoned"));
    EXPECT_EQ(listed.error().display(), "storage error: unexpected storage error: connection lock poisoned");
    EXPECT_EQ(store().save_reminder(draft(id())).error().kind, ErrKind::Storage);
}

}  // namespace
}  // namespace reminders_test
