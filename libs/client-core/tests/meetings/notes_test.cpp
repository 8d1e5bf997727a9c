// Local edits of notes and AI notes on their base versions, and copies written by others.
#include "fixture.hpp"

using namespace meetings_test;

namespace {

class Notes : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        put_meeting(kA);
    }
    // The store takes the Core API's copy of version `v` after a conflicting send.
    void receive_notes(std::int64_t v) {
        exec("UPDATE meetings SET notes_updated_at_ms = 77");
        ASSERT_TRUE(*store().replace_notes_from_core(
            kA, 77, {"theirs", "their notes", v, std::string("p2"), std::string("Bo")}));
    }
};

}  // namespace

TEST_F(Notes, TheBaseVersionAnEditKeeps) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> received;
        std::int64_t stored;
        std::int64_t base;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"made before the received copy: keeps its base so the send conflicts", 5, 5, 3, 3},
        {"on the received copy after own sends moved on", 5, 7, 5, 7},
        {"nothing received, base ahead of the stored version", std::nullopt, 7, 9, 9},
        {"nothing received, base behind", std::nullopt, 7, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();  // empty bookkeeping
        if (c.received) receive_notes(*c.received);
        exec("UPDATE meetings SET notes_version = " + std::to_string(c.stored));
        ASSERT_TRUE(store().update_notes(kAUpper, "t", "n", at_ms(5000), c.base));
        EXPECT_EQ(int_column(kA, "notes_version"), c.expected);
        EXPECT_EQ(column(kA, "notes_sync_state"), "pending");
        EXPECT_EQ(column(kA, "notes"), "n");
    }
}

TEST_F(Notes, EveryEditMovesTheStampForward) {
    exec("UPDATE meetings SET notes_updated_at_ms = 0");
    ASSERT_TRUE(store().update_notes(kA, "t", "1", at_ms(5000), 0));
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 5000);
    ASSERT_TRUE(store().update_notes(kA, "t", "2", at_ms(5000), 0));
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 5001);
    ASSERT_TRUE(store().update_notes(kA, "t", "3", at_ms(10), 0));
    EXPECT_EQ(int_column(kA, "notes_updated_at_ms"), 5002);

    EXPECT_TRUE(store().update_notes(kB, "t", "n", at_ms(5000), 0)) << "an unknown meeting is no error";
    EXPECT_EQ(store().update_notes(kA, "t", "n", Timestamp{-1, 0}, 0).error().message,
              "edited_at is before 1970");
}

TEST_F(Notes, AiNoteEditsFollowTheSameRules) {
    exec("UPDATE meetings SET enhanced_state = 'ready', enhanced_version = 5, enhanced_updated_at_ms = 40");
    ASSERT_TRUE(*store().replace_enhanced_from_core(kA, 40, "server body", 6));
    ASSERT_TRUE(store().update_enhanced(kAUpper, "mine", at_ms(30), 4));
    EXPECT_EQ(int_column(kA, "enhanced_version"), 4) << "made on a base before the received text";
    EXPECT_EQ(int_column(kA, "enhanced_updated_at_ms"), 41);
    EXPECT_EQ(column(kA, "enhanced_sync_state"), "pending");
    EXPECT_EQ(column(kA, "enhanced_state"), "ready");
    ASSERT_TRUE(store().update_enhanced(kA, "mine again", at_ms(90), 6));
    EXPECT_EQ(int_column(kA, "enhanced_version"), 6);
    EXPECT_EQ(int_column(kA, "enhanced_updated_at_ms"), 90);
}

TEST_F(Notes, NewerNotesAreOfferedOnlyAboveTheShownVersionAndWithoutAPendingEdit) {
    EXPECT_EQ(*store().newer_notes(kA, 0), std::nullopt) << "nothing received";
    receive_notes(5);
    EXPECT_EQ(*store().newer_notes(kA, 5), std::nullopt);
    auto copy = store().newer_notes(kAUpper, 4);
    ASSERT_TRUE(copy && *copy);
    EXPECT_EQ(**copy, (mt::NotesCopy{"theirs", "their notes", 5, std::string("p2"), std::string("Bo")}));

    exec("UPDATE meetings SET notes_version = 8");
    EXPECT_EQ((*store().newer_notes(kA, 4))->notes_version, 8) << "the stored version is answered";
    ASSERT_TRUE(store().update_notes(kA, "mine", "n", at_ms(5000), 8));
    EXPECT_EQ(*store().newer_notes(kA, 4), std::nullopt) << "a local edit waits";
}

TEST_F(Notes, EnhancedNoteStates) {
    struct Case {
        const char* stored;
        std::optional<mt::EnhancedState> state;
    };
    const Case cases[] = {
        {"NULL", std::nullopt},
        {"'generating'", mt::EnhancedState::Generating},
        {"'ready'", mt::EnhancedState::Ready},
        {"'empty'", mt::EnhancedState::Empty},
        {"'failed'", mt::EnhancedState::Failed},
        {"'Ready'", std::nullopt},
        {"'done'", std::nullopt},
    };
    for (const auto& c : cases) {
        exec(
            std::string("UPDATE meetings SET enhanced_body = NULL, enhanced_version = 3, enhanced_state = ") +
            c.stored);
        auto note = store().enhanced_note(kAUpper);
        ASSERT_TRUE(note) << c.stored;
        if (!c.state) {
            EXPECT_EQ(*note, std::nullopt) << c.stored;
            continue;
        }
        ASSERT_TRUE(*note) << c.stored;
        EXPECT_EQ(**note, (mt::EnhancedNote{*c.state, std::nullopt, std::nullopt, 3})) << c.stored;
    }
    EXPECT_EQ(*store().enhanced_note(kB), std::nullopt);
}
