// AccountApi through the real library against a local Core API: results read back from the core's buffers,
// a refused session thrown as AccountError after the core's code-1 status, absent optionals as the server
// sees them, and the deletion of a meeting with a store that stays usable.
#include "AccountApi.hpp"
#include "MeetingStore.hpp"
#include "support/core_api_fake.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace client_core {
namespace {

using testing::CoreApiFake;
using testing::Received;
using testing::Reply;

const Session kCoreSession{"sess-1", "dev-1"};
const std::string kCoreTeam =
    R"({"id":"t1","name":"Design","color":"5F6372","kind":"personal","role":"owner"})";

// The code of the last status that the core's `me` left.
std::atomic<int> last_me_code{-1};

class AccountApiCore : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureClientCoreInitialized();
        CoreEntryPoints entries;
        entries.account_api_me = [](std::uint64_t h, CoreBuffer session, CoreCallStatus* s) {
            const CoreBuffer result = core_export_account_api_me(h, session, s);
            last_me_code = s->code;
            return result;
        };
        setCoreEntryPoints(entries);
    }
    void TearDown() override { setCoreEntryPoints(CoreEntryPoints{}); }

    CoreApiFake fake;
    AccountApi api{fake.base_url()};
};

TEST_F(AccountApiCore, MeGivesTheAccountTheServerDescribes) {
    fake.on(
        "GET", "/me",
        Reply::json(200, R"({"person":{"id":"p1","name":"Ana","email":"ana@example.com","color":"5f6372"},)"
                         R"("teams":[)" +
                             kCoreTeam + R"(],"identities":[{"provider":"google"}]})"));
    const RemoteAccount expected{{"p1", "Ana", "ana@example.com", 0x5F6372},
                                 {{"t1", "Design", 0x5F6372, true, true}},
                                 {{Provider::Google, std::nullopt}},
                                 {}};
    EXPECT_EQ(api.me(kCoreSession), expected);
    EXPECT_EQ(last_me_code, 0);
    EXPECT_EQ(fake.last().header("Authorization"), "Bearer sess-1");
    EXPECT_EQ(fake.last().header("X-Device-Id"), "dev-1");
}

TEST_F(AccountApiCore, ARefusedSessionIsThrownAsUnauthorizedWithItsReason) {
    fake.on("GET", "/me", Reply::json(401, R"({"reason":"revoked"})"));
    try {
        (void)api.me(kCoreSession);
        ADD_FAILURE() << "no error";
    } catch (const AccountError& e) {
        EXPECT_EQ(e, AccountError::unauthorized(EndReason::Revoked));
        EXPECT_EQ(errorDescription(e),
                  "Pelmoset.AccountError.Unauthorized(reason: Pelmoset.EndReason.revoked)");
    }
    EXPECT_EQ(last_me_code, 1);
    // The object goes on working.
    fake.on("GET", "/me", Reply::json(503, ""));
    EXPECT_THROW((void)api.me(kCoreSession), AccountError);
}

TEST_F(AccountApiCore, AbsentOptionalsReachTheServerAsAbsent) {
    fake.on("PATCH", "/teams/t1", Reply::json(200, kCoreTeam));
    EXPECT_EQ(api.updateTeam(kCoreSession, "t1", std::nullopt, std::nullopt),
              (RemoteTeam{"t1", "Design", 0x5F6372, true, true}));
    EXPECT_EQ(fake.last().body, "{}");
    EXPECT_EQ(api.updateTeam(kCoreSession, "t1", std::string("Ops"), 0x00FF00u).id, "t1");
    EXPECT_EQ(fake.last().body, "{\n  \"name\": \"Ops\",\n  \"color\": \"00FF00\"\n}");
}

TEST_F(AccountApiCore, AnEmptyBaseUrlMakesAnObjectThatFindsNoServer) {
    AccountApi nowhere("");
    EXPECT_THROW((void)nowhere.me(kCoreSession), AccountError);
    EXPECT_EQ(last_me_code, 1);
}

TEST_F(AccountApiCore, DeleteMeetingRemovesItFromAStoreThatStaysUsable) {
    test::TempDir dir;
    MeetingStore store((dir.path() / "store.sqlite").string());
    MeetingRecord meeting;
    meeting.id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    meeting.title = "Standup";
    meeting.started_at = {1700000000, 0};
    meeting.ended_at = utils::Timestamp{1700000600, 0};
    meeting.duration = utils::Duration{600, 0};
    meeting.team_id = "t1";
    store.save(meeting);
    ASSERT_EQ(store.list().size(), 1u);

    fake.on("DELETE", "/meetings/" + meeting.id, Reply::empty(500));
    EXPECT_THROW(api.deleteMeeting(kCoreSession, store, meeting.id), AccountError);
    EXPECT_EQ(store.list().size(), 1u);

    fake.on("DELETE", "/meetings/" + meeting.id, Reply::empty(204));
    api.deleteMeeting(kCoreSession, store, meeting.id);
    EXPECT_TRUE(store.list().empty());
    EXPECT_EQ(fake.last().method, "DELETE");
}

}  // namespace
}  // namespace client_core
