// Resumptions, the account, adoption and wipe.
#include "fixture.hpp"

#include "logging/logging.hpp"

using namespace meetings_test;

namespace {

class Resumptions : public StoreTest {};

const mt::LocalAccount kAna{"person-ana", "Ana", "ana@example.com", 0x336699, "team-ana"};

class Account : public StoreTest {
  protected:
    // A little of everything the account's local data holds, lists and offers included.
    void fill() {
        recorded(kA);
        exec(std::string("INSERT INTO audio_chunks VALUES ('") + kA +
             "', 'mic', 0, 0, x'00');"
             "INSERT INTO transcript_lines (meeting_id, channel, line_seq, start_sample, text) VALUES ('" +
             kA +
             "', 'mic', 0, 0, 'hi');"
             "INSERT INTO resumptions VALUES ('" +
             kA +
             "', 1, 2);"
             "INSERT INTO teams VALUES ('team-ana', 'Ana', 0, 1, 1, 0);"
             "INSERT INTO folders VALUES ('f', 'team-ana', 'F', 0);"
             "INSERT INTO reminders (id, team_id, title, note, position, updated_at_ms) VALUES ('r', 't', "
             "'x', '', 1, 1);"
             "INSERT INTO suggestions (id, team_id, source_kind, title, note, state) VALUES ('s', 't', "
             "'meeting', 'x', '', 'pending');"
             "INSERT INTO reminders_cursor VALUES (1, 42);"
             "INSERT INTO lists (id, name, color, position, updated_at_ms) VALUES ('l', 'Home', 'verde', 1, "
             "1);"
             "INSERT INTO list_suggestions VALUES ('ls', 'Work', 'ouro', 'pending', NULL, 3, NULL);"
             "INSERT INTO move_suggestions VALUES ('ms', 'r', 'l', 'pending', NULL);");
    }
    std::int64_t rows_everywhere() {
        std::int64_t n = 0;
        for (const char* t :
             {"audio_chunks", "transcript_lines", "resumptions", "meetings", "teams", "folders", "reminders",
              "suggestions", "reminders_cursor", "lists", "list_suggestions", "move_suggestions"})
            n += count(t);
        return n;
    }
};

}  // namespace

TEST_F(Resumptions, StoredUnderTheMeetingsSpellingInSampleOrder) {
    put_meeting(kAUpper);
    ASSERT_TRUE(store().add_resumption(kA, {{10, 96000}, {20, 48000}, {30, 96000}}));
    EXPECT_EQ(count(std::string("resumptions WHERE meeting_id = '") + kAUpper + "'"), 2);
    for (const char* spelling : {kA, kAUpper}) {
        auto marks = store().stored_resumptions(spelling);
        ASSERT_TRUE(marks);
        EXPECT_EQ(*marks, (std::vector<mt::ResumptionMark>{{20, 48000}, {30, 96000}})) << spelling;
    }
    ASSERT_TRUE(store().add_resumption(kA, {}));
    EXPECT_EQ(count("resumptions"), 2);
}

TEST_F(Resumptions, UnknownMeetingsOutOfRangeAndBadRows) {
    ASSERT_TRUE(store().add_resumption(kB, {{1, 2}}));
    EXPECT_EQ(count("resumptions"), 0);
    EXPECT_TRUE(store().stored_resumptions(kB)->empty());

    put_meeting(kA);
    auto r = store().add_resumption(kA, {{1, 48000}, {2, 9'223'372'036'854'775'808u}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), mt::MeetingStoreError::invalid_record("start sample is out of range"));
    EXPECT_EQ(count("resumptions"), 0) << "the first point is undone too";

    exec(std::string("INSERT INTO resumptions VALUES ('") + kA + "', -1, 5)");
    EXPECT_EQ(*store().stored_resumptions(kA), (std::vector<mt::ResumptionMark>{{-1, 5}}));
    exec(std::string("INSERT INTO resumptions VALUES ('") + kA + "', 3, -1)");
    EXPECT_EQ(store().stored_resumptions(kA).error().message, "stored start sample is negative");
}

TEST_F(Account, AdoptionOnAnEmptyStore) {
    EXPECT_EQ(*store().account(), std::nullopt);
    client_core::logging::Capture log;
    EXPECT_TRUE(*store().adopt(kAna));
    EXPECT_TRUE(log.contains("another account signed in; local meetings erased"));
    EXPECT_EQ(count("local_account WHERE id = 1"), 1);
    EXPECT_EQ(*store().account(), kAna);
    EXPECT_EQ(*store().account_person_id(), "person-ana");
}

TEST_F(Account, TheSamePersonKeepsTheData) {
    ASSERT_TRUE(store().adopt(kAna));
    fill();
    const auto before = rows_everywhere();
    auto renamed = kAna;
    renamed.name = "Ana B";
    renamed.email = "b@example.com";
    renamed.color = 1;
    renamed.personal_team_id = "team-b";
    EXPECT_FALSE(*store().adopt(renamed));
    EXPECT_EQ(*store().account(), renamed);
    EXPECT_EQ(rows_everywhere(), before);
}

TEST_F(Account, AnotherPersonErasesEverythingTheAccountHeld) {
    ASSERT_TRUE(store().adopt(kAna));
    fill();
    ASSERT_TRUE(store().delete_meeting(kC));
    auto other = kAna;
    other.person_id = "PERSON-ANA";  // letter case counts
    EXPECT_TRUE(*store().adopt(other));
    EXPECT_EQ(rows_everywhere(), 0) << "lists and offers go with the account";
    EXPECT_EQ(*store().account(), other);
    EXPECT_TRUE(*store().deleted_locally(kC)) << "adoption leaves the bookkeeping";
}

TEST_F(Account, WipeErasesTheDataAndTheRecordOfDeletes) {
    ASSERT_TRUE(store().adopt(kAna));
    fill();
    ASSERT_TRUE(store().delete_meeting(kC));
    client_core::logging::Capture log;
    ASSERT_TRUE(store().wipe());
    EXPECT_TRUE(log.contains("meeting store wiped"));
    EXPECT_EQ(rows_everywhere(), 0);
    EXPECT_EQ(*store().account(), std::nullopt);
    EXPECT_FALSE(*store().deleted_locally(kC));
    EXPECT_EQ(*store().delete_generation(), 1u);
    ASSERT_TRUE(store().wipe()) << "an empty store wipes too";
}

TEST_F(Account, AFailedEraseLosesNothing) {
    ASSERT_TRUE(store().adopt(kAna));
    fill();
    const auto before = rows_everywhere();
    // One table that cannot be emptied fails the whole erase.
    exec("CREATE TRIGGER refuse BEFORE DELETE ON reminders_cursor BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto other = kAna;
    other.person_id = "someone else";
    auto adopted = store().adopt(other);
    ASSERT_FALSE(adopted);
    EXPECT_EQ(adopted.error().kind, mt::MeetingStoreError::Kind::Unexpected);
    EXPECT_FALSE(store().wipe());
    EXPECT_EQ(rows_everywhere(), before);
    EXPECT_EQ(*store().account(), kAna);
}

TEST_F(Account, ColoursOutOfRange) {
    auto bright = kAna;
    bright.color = 2'147'483'648u;
    EXPECT_EQ(store().adopt(bright).error(), mt::MeetingStoreError::invalid_record("color is out of range"));
    EXPECT_EQ(count("local_account"), 0);
    bright.color = 2'147'483'647u;
    EXPECT_TRUE(*store().adopt(bright));
    exec("UPDATE local_account SET color = -1");
    EXPECT_EQ(store().account().error().message, "stored color is negative");
    EXPECT_FALSE(*store().adopt(bright)) << "adoption does not read the stored colour";
}
