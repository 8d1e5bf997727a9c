// The store's reminder, suggestion and list entry points: the drafts decoded strictly and named when they
// fail, the records given back in the interface encoding, and ReminderError as its bytes.
#include "abi_calls.hpp"
#include "core_export/records_store.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core_export_store_test {
namespace {

namespace meetings = client_core::meetings;
namespace reminders = client_core::reminders;

const std::string kPersonal = "0190a1b2-0000-7000-8000-0000000000bb";
const std::string kReminderTeam = "0190a1b2-0000-7000-8000-0000000000aa";
const std::string kReminderMeeting = "0190a1b2-0000-7000-8000-0000000000c1";
const std::string kSuggestion = "0190a1b2-0000-7000-8000-0000000000d1";
const std::string kReminder = "0190a1b2-0000-7000-8000-0000000000e1";
const std::string kList1 = "0190a1b2-0000-7000-8000-0000000000f1";
const std::string kList2 = "0190a1b2-0000-7000-8000-0000000000f2";

class RemindersAbi : public ::testing::Test {
  protected:
    void SetUp() override {
        Outcome o;
        const meetings::LocalAccount account{"0190a1b2-0000-7000-8000-0000000000cc", "Ana", "a@x", 1,
                                             kPersonal};
        call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_adopt(store_.self(), value_arg(account), s);
        });
        ASSERT_EQ(o.code, 0) << o.message();
        const std::vector<meetings::RemoteTeam> teams{{kPersonal, "Me", 1, true, true},
                                                      {kReminderTeam, "Team", 2, false, true}};
        call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_replace_teams(store_.self(), value_arg(teams), s);
        });
        ASSERT_EQ(o.code, 0) << o.message();
    }

    static reminders::ReminderDraft draft(const std::string& id) {
        reminders::ReminderDraft d;
        d.id = id;
        d.team_id = kReminderTeam;
        d.title = "Call Ana";
        d.note = "";
        d.position = 1;
        return d;
    }
    Bytes save_reminder(const Bytes& draft_bytes, Outcome& o) {
        return take(call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_save_reminder(store_.self(), buffer(draft_bytes), s);
        }));
    }
    Bytes save_list(const reminders::ListDraft& d, Outcome& o) {
        return take(call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_save_list(store_.self(), value_arg(d), s);
        }));
    }
    Bytes accept(const std::string& suggestion, const Bytes& draft_bytes, Outcome& o) {
        return take(call(o, [&](CoreCallStatus* s) {
            return core_export_meeting_store_accept_suggestion(store_.self(), text_arg(suggestion),
                                                               buffer(draft_bytes), s);
        }));
    }
    Bytes suggestions(Outcome& o) {
        return take(call(
            o, [&](CoreCallStatus* s) { return core_export_meeting_store_suggestions(store_.self(), s); }));
    }
    void pending_suggestion(const std::string& id) {
        store_.exec(
            "INSERT INTO suggestions (id, team_id, source_kind, source_id, title, note, source_keys, state) "
            "VALUES ('" +
            id + "', '" + kReminderTeam + "', 'meeting', '" + kReminderMeeting +
            "', 'Suggested', 'from the meeting', '[\"k1\",\"k2\"]', 'pending')");
    }

    AbiStore store_;
};

TEST_F(RemindersAbi, EmptySequencesAreFourZeroBytes) {
    using Entry = std::function<CoreBuffer(std::uint64_t, CoreCallStatus*)>;
    const std::pair<const char*, Entry> cases[] = {
        {"lists", core_export_meeting_store_lists},
        {"reminders", core_export_meeting_store_reminders},
        {"suggestions", core_export_meeting_store_suggestions},
        {"list_suggestions", core_export_meeting_store_list_suggestions},
        {"move_suggestions", core_export_meeting_store_move_suggestions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Outcome o;
        EXPECT_EQ(take(call(o, [&](CoreCallStatus* s) { return c.second(store_.self(), s); })), be32(0));
        EXPECT_EQ(o.code, 0) << o.message();
    }
}

TEST_F(RemindersAbi, SavedRecordsComeBackEncoded) {
    Outcome o;
    reminders::ReminderDraft d = draft(kReminder);
    d.due_date = "2027-05-01";
    d.urgency = "high";
    const auto saved =
        strict<reminders::ReminderRecord>(save_reminder(codec::write_whole(d, codec::Side::Core), o));
    ASSERT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(saved.id, kReminder);
    EXPECT_EQ(saved.due_date, "2027-05-01");
    EXPECT_EQ(saved.urgency, "high");
    EXPECT_TRUE(saved.source_keys.empty());
    const auto listed = strict<std::vector<reminders::ReminderRecord>>(take(
        call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_reminders(store_.self(), s); })));
    EXPECT_EQ(listed, std::vector<reminders::ReminderRecord>{saved});

    const auto list = strict<reminders::ListRecord>(save_list({kList1, "Work", "ouro", 1.0}, o));
    ASSERT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(list, (reminders::ListRecord{kList1, "Work", "ouro", 1.0, 0}));
}

TEST_F(RemindersAbi, RefusalsCrossAsTheirCaseNumbers) {
    Outcome o;
    reminders::ReminderDraft bad_due = draft(kReminder);
    bad_due.due_date = "2025-02-30";
    EXPECT_EQ(save_reminder(codec::write_whole(bad_due, codec::Side::Core), o), Bytes{});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.error, be32(5));

    (void)save_list({kList1, "Work", "ouro", 1.0}, o);
    ASSERT_EQ(o.code, 0) << o.message();
    (void)save_list({kList2, "work", "verde", 2.0}, o);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.error, be32(8));

    // The four texts of accept_list_suggestion: well-formed ones reach the store, which refuses them; the
    // first that is not UTF-8 is refused by name before the store is asked.
    call(o, [&](CoreCallStatus* s) {
        return core_export_meeting_store_accept_list_suggestion(store_.self(), text_arg("nope"), text_arg(""),
                                                                text_arg("Work"), text_arg("ouro"), s);
    });
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(strict<reminders::ReminderError>(o.error).kind, reminders::ReminderError::Kind::Storage);
    call(o, [&](CoreCallStatus* s) {
        return core_export_meeting_store_accept_list_suggestion(store_.self(), text_arg("nope"), text_arg(""),
                                                                buffer({0xC0}), text_arg("nope"), s);
    });
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.message(), "Failed to convert arg 'name':\ninvalid utf-8 sequence of 1 bytes from index 0");
}

TEST_F(RemindersAbi, ADraftThatFailsToDecodeIsNamed) {
    const Bytes whole = codec::write_whole(draft(kReminder), codec::Side::Core);
    // Cut inside the position: three of its eight bytes are left.
    const Bytes cut(whole.begin(), whole.end() - 6 - 5);
    Bytes bad_tag = whole;
    bad_tag[bad_tag.size() - 6] = 2;  // list_id's presence byte
    Bytes longer = whole;
    longer.push_back(0);
    Bytes list = codec::write_whole(reminders::ListDraft{kList1, "Work", "ouro", 1.0}, codec::Side::Core);
    list.pop_back();

    struct Case {
        const char* name;
        std::function<void(Outcome&)> run;
        std::string text;
    };
    const Case cases[] = {
        {"position cut short", [&](Outcome& o) { (void)save_reminder(cut, o); },
         "not enough bytes remaining in buffer (3 < 8)"},
        {"option tag 2", [&](Outcome& o) { (void)save_reminder(bad_tag, o); },
         "unexpected tag byte for Option"},
        {"one byte left", [&](Outcome& o) { (void)save_reminder(longer, o); },
         "junk data left in buffer after lifting (count: 1)"},
        {"accept_suggestion's draft", [&](Outcome& o) { (void)accept(kSuggestion, longer, o); },
         "junk data left in buffer after lifting (count: 1)"},
        {"list draft cut short",
         [&](Outcome& o) {
             (void)take(call(o, [&](CoreCallStatus* s) {
                 return core_export_meeting_store_save_list(store_.self(), buffer(list), s);
             }));
         },
         "not enough bytes remaining in buffer (7 < 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o;
        c.run(o);
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.message(), "Failed to convert arg 'draft':\n" + c.text);
    }
    Outcome o;
    EXPECT_EQ(
        take(call(o,
                  [&](CoreCallStatus* s) { return core_export_meeting_store_reminders(store_.self(), s); })),
        be32(0));
    EXPECT_EQ(
        take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_lists(store_.self(), s); })),
        be32(0));
}

TEST_F(RemindersAbi, AcceptingASuggestionCarriesItsSourceAndOnlyOnce) {
    pending_suggestion(kSuggestion);
    Outcome o;
    const auto listed = strict<std::vector<reminders::SuggestionRecord>>(suggestions(o));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].source_meeting_id, kReminderMeeting);

    const Bytes d = codec::write_whole(draft(kReminder), codec::Side::Core);
    const auto accepted = strict<reminders::ReminderRecord>(accept(kSuggestion, d, o));
    ASSERT_EQ(o.code, 0) << o.message();
    EXPECT_EQ(accepted.source_meeting_id, kReminderMeeting);
    EXPECT_EQ(accepted.source_keys, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(suggestions(o), be32(0));

    // Already decided, or never held: NotFound alone, and no second reminder.
    for (const std::string& id : {kSuggestion, std::string("0190a1b2-0000-7000-8000-0000000000d9")}) {
        EXPECT_EQ(
            accept(id, codec::write_whole(draft("0190a1b2-0000-7000-8000-0000000000e2"), codec::Side::Core),
                   o),
            Bytes{});
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.error, be32(10));
    }
    EXPECT_EQ(
        strict<std::vector<reminders::ReminderRecord>>(
            take(call(
                o, [&](CoreCallStatus* s) { return core_export_meeting_store_reminders(store_.self(), s); })))
            .size(),
        1u);
}

TEST_F(RemindersAbi, MoveSuggestionsAreTheirCountAndThreeTexts) {
    // An offer waits only while its reminder is open and in no list.
    Outcome o;
    (void)save_reminder(codec::write_whole(draft(kReminder), codec::Side::Core), o);
    ASSERT_EQ(o.code, 0) << o.message();
    store_.exec("UPDATE reminders SET id = 'b'");
    store_.exec(
        "INSERT INTO move_suggestions (id, reminder_id, list_id, state) VALUES ('a', 'b', 'c', 'pending')");
    const Bytes got = take(call(
        o, [&](CoreCallStatus* s) { return core_export_meeting_store_move_suggestions(store_.self(), s); }));
    EXPECT_EQ(got, cat({be32(1), be32(1), {0x61}, be32(1), {0x62}, be32(1), {0x63}}));
    EXPECT_EQ(got.size(), 4u + 15u);
}

// A damaged file crosses as Storage carrying the store error's text, its "storage corrupted: " prefix first.
TEST(RemindersAbiStorage, ADamagedFileCrossesAsStorageWithTheStoresText) {
    AbiStore store;
    // Its log and index too: an open store reads the pages it holds there.
    for (const std::string& file : {store.path(), store.path() + "-wal", store.path() + "-shm"}) {
        std::ofstream junk(file, std::ios::binary | std::ios::trunc);
        junk << std::string(8192, 'x');
    }
    Outcome o;
    EXPECT_EQ(
        take(call(o, [&](CoreCallStatus* s) { return core_export_meeting_store_lists(store.self(), s); })),
        Bytes{});
    ASSERT_EQ(o.code, 1);
    const auto error = strict<reminders::ReminderError>(o.error);
    ASSERT_EQ(error.kind, reminders::ReminderError::Kind::Storage);
    EXPECT_EQ(error.storage_message.rfind("storage corrupted: ", 0), 0u) << error.storage_message;
    EXPECT_NE(error.storage_message.find("file is not a database"), std::string::npos)
        << error.storage_message;
    EXPECT_EQ(o.error, cat({be32(11), text(error.storage_message)}));
}

}  // namespace
}  // namespace core_export_store_test
