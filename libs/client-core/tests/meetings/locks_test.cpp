// Operations on a store whose edits lock or connection lock broke when an operation was aborted.
#include "fixture.hpp"

#include <stdexcept>

using namespace meetings_test;

namespace {

class BrokenLocks : public StoreTest {
  protected:
    // An aborted holder breaks the lock for good.
    void break_edits() {
        try {
            auto held = store().edits();
            ASSERT_TRUE(held);
            throw std::runtime_error("aborted");
        } catch (const std::runtime_error&) {
        }
    }
    void break_connection() {
        try {
            auto held = store().connection();
            ASSERT_TRUE(held);
            throw std::runtime_error("aborted");
        } catch (const std::runtime_error&) {
        }
    }
    const mt::MeetingStoreError edits_poisoned = mt::MeetingStoreError::unexpected("edits lock poisoned");
};

}  // namespace

TEST_F(BrokenLocks, WritesBeforeTheBookkeepingStayAndTheCallFails) {
    put_meeting(kA);
    ASSERT_TRUE(store().adopt({"p", "n", "e", 1, "t"}));
    break_edits();

    EXPECT_EQ(store().delete_meeting(kA).error(), edits_poisoned);
    EXPECT_EQ(count("meetings"), 0) << "the rows are already gone";

    EXPECT_EQ(store().upsert_folder({"f", "t", "F", 0}).error(), edits_poisoned);
    EXPECT_EQ(count("folders"), 1);
    EXPECT_EQ(store().remove_folder("f").error(), edits_poisoned);
    EXPECT_EQ(count("folders"), 0);

    EXPECT_EQ(store().wipe().error(), edits_poisoned);
    EXPECT_EQ(count("local_account"), 0);
}

TEST_F(BrokenLocks, OperationsThatReadTheBookkeepingFirstChangeNothing) {
    put_meeting(kA);
    break_edits();
    EXPECT_EQ(store().update_notes(kA, "t", "n", at_ms(1), 0).error(), edits_poisoned);
    EXPECT_EQ(store().update_enhanced(kA, "b", at_ms(1), 0).error(), edits_poisoned);
    EXPECT_EQ(store().newer_notes(kA, 0).error(), edits_poisoned);
    EXPECT_EQ(store().replace_folders({{"f", "t", "F", 0}}).error(), edits_poisoned);
    EXPECT_EQ(store().replace_folders_since({{"f", "t", "F", 0}}, 0).error(), edits_poisoned);
    EXPECT_EQ(store().apply_meeting_list(std::nullopt, {}, {kA}, true).error(), edits_poisoned);
    EXPECT_EQ(column(kA, "notes"), "");
    EXPECT_EQ(count("folders"), 0);
    EXPECT_EQ(count("meetings"), 1);
    // Operations that need only the connection go on.
    EXPECT_TRUE(store().list());
}

TEST_F(BrokenLocks, ABrokenConnectionLockFailsEveryOperation) {
    break_connection();
    const auto poisoned = mt::MeetingStoreError::unexpected("connection lock poisoned");
    EXPECT_EQ(store().list().error(), poisoned);
    EXPECT_EQ(store().begin(kA, "t", at_ms(1), "team", std::nullopt).error(), poisoned);
    EXPECT_EQ(store().spool_chunk(kA, {protocol::Channel::Mic, 0, 0, {{1}}}).error(), poisoned);
    EXPECT_EQ(store().delete_meeting(kA).error(), poisoned);
    EXPECT_FALSE(*store().deleted_locally(kA)) << "nothing recorded";
    reopen();
    EXPECT_TRUE(store().list()) << "a new store object works again";
}
