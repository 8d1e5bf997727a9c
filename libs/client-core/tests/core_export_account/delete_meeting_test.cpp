// delete_meeting through the entry points: the store handle it takes between the session and the meeting
// identifier, the local removal once the server no longer holds the meeting, and the release of the store
// reference when the call ends, also when an argument fails to decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bytes.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/records_account.hpp"
#include "core_export/records_store.hpp"
#include "support/core_api_fake.hpp"
#include "support/temp_dir.hpp"

namespace client_core::core_export_account_tests {
namespace {

using testing::CoreApiFake;
using testing::Received;
using testing::Reply;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kMeeting = "0f8fad5b-d9cb-469f-a165-70867728950e";
const meetings::Session kDeletedSession{"sess-1", "dev-1"};

// How many of this process's open files lie in the folder.
int open_files_in(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string().rfind(folder.string(), 0) == 0) ++n;
    }
    return n;
}

class DeleteMeeting : public ::testing::Test {
  protected:
    DeleteMeeting() {
        const Ended made = call([&](CoreCallStatus* s) {
            account_ = core_export_account_api_new(text_arg(fake.base_url()), s);
            store_ = core_export_meeting_store_new(text_arg((dir.path() / "store.sqlite").string()), s);
        });
        EXPECT_EQ(made.code, 0) << made.message();
        add_meeting();
    }
    ~DeleteMeeting() override {
        CoreCallStatus status{};
        core_export_account_api_free(account_, &status);
        if (store_ != 0) core_export_meeting_store_free(store_, &status);
        EXPECT_EQ(status.code, 0);
    }

    std::uint64_t clone_account() const {
        CoreCallStatus status{};
        return core_export_account_api_clone(account_, &status);
    }
    std::uint64_t clone_store() const {
        CoreCallStatus status{};
        return core_export_meeting_store_clone(store_, &status);
    }
    void add_meeting() const {
        meetings::MeetingRecord m;
        m.id = kMeeting;
        m.title = "Standup";
        m.started_at = {1700000000, 0};
        m.ended_at = utils::Timestamp{1700000600, 0};
        m.duration = utils::Duration{600, 0};
        m.team_id = "t1";
        const Ended saved =
            call([&](CoreCallStatus* s) { core_export_meeting_store_save(clone_store(), value_arg(m), s); });
        EXPECT_EQ(saved.code, 0) << saved.message();
    }
    // The identifiers of the stored meetings.
    std::vector<std::string> stored() const {
        const Ended listed =
            call([&](CoreCallStatus* s) { return core_export_meeting_store_list(clone_store(), s); });
        EXPECT_EQ(listed.code, 0) << listed.message();
        std::vector<std::string> ids;
        for (const auto& m :
             decode<std::vector<meetings::MeetingRecord>>(listed.result, core_export::codec::Side::Core))
            ids.push_back(m.id);
        return ids;
    }
    Ended delete_meeting(CoreBuffer session, std::uint64_t store) const {
        return call([&](CoreCallStatus* s) {
            core_export_account_api_delete_meeting(clone_account(), session, store, text_arg(kMeeting), s);
        });
    }

    test::TempDir dir;
    CoreApiFake fake;
    std::uint64_t account_ = 0;
    std::uint64_t store_ = 0;
};

TEST_F(DeleteMeeting, RemovesTheMeetingLocallyOnceTheServerNoLongerHoldsIt) {
    for (unsigned status : {204u, 404u}) {
        SCOPED_TRACE(status);
        fake.otherwise([status](const Received&) { return Reply::empty(status); });
        if (status == 404u) {
            add_meeting();
        }
        ASSERT_EQ(stored(), std::vector<std::string>{kMeeting});
        const Ended deleted = delete_meeting(value_arg(kDeletedSession), clone_store());
        EXPECT_EQ(deleted.code, 0) << deleted.message();
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(fake.last().method, "DELETE");
        EXPECT_EQ(fake.last().target, std::string("/meetings/") + kMeeting);
    }
}

TEST_F(DeleteMeeting, AnotherRefusalLeavesTheStoreAsItWas) {
    fake.otherwise([](const Received&) { return Reply::empty(500); });
    const Ended refused = delete_meeting(value_arg(kDeletedSession), clone_store());
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.error, hex("00000004 01F4"));
    EXPECT_EQ(stored(), std::vector<std::string>{kMeeting});
}

// With the store's last reference the call releases it: its database file is closed when the call returns.
TEST_F(DeleteMeeting, TheCallReleasesTheStoreReferenceItWasGiven) {
    fake.otherwise([](const Received&) { return Reply::empty(204); });
    ASSERT_GT(open_files_in(dir.path()), 0);
    const std::uint64_t last = std::exchange(store_, 0);
    const Ended deleted = delete_meeting(value_arg(kDeletedSession), last);
    EXPECT_EQ(deleted.code, 0) << deleted.message();
    EXPECT_EQ(open_files_in(dir.path()), 0);
}

TEST_F(DeleteMeeting, ASessionThatFailsToDecodeReleasesTheStoreAndSendsNothing) {
    const std::uint64_t last = std::exchange(store_, 0);
    const Ended failed = delete_meeting(buffer(hex("00")), last);
    EXPECT_EQ(failed.code, 2);
    EXPECT_EQ(failed.message(),
              "Failed to convert arg 'session':\nnot enough bytes remaining in buffer (1 < 4)");
    EXPECT_TRUE(fake.received().empty());
    EXPECT_EQ(open_files_in(dir.path()), 0);
}

}  // namespace
}  // namespace client_core::core_export_account_tests
