// The bench itself: the scripted API's default answers and call texts, and the fixture's meetings.
#include "sync/fixture.hpp"

namespace sync_test {
namespace {

using SyncFixtureTest = SyncFixture;

TEST_F(SyncFixtureTest, ScriptedCallsAnswerRejectedUntilScriptedAndAreRecorded) {
    const api::CoreApi& core = api().api();
    auto unscripted = core.start(session, kM1, 1, kTeam, std::nullopt);
    ASSERT_FALSE(unscripted);
    EXPECT_EQ(unscripted.error(), api::CoreApiError::rejected(501));

    api().start = [](const api::Session&, const std::string&, std::int64_t, const std::string&,
                     std::optional<std::int16_t>) -> api::Outcome<bool> { return true; };
    auto scripted = core.start(session, kM2, 1, kTeam, std::nullopt);
    ASSERT_TRUE(scripted);
    EXPECT_TRUE(*scripted);
    EXPECT_FALSE(core.list_meetings(session));
    EXPECT_EQ(api().calls(), (std::vector<std::string>{std::string("start ") + kM1, std::string("start ") + kM2,
                                                       "list_meetings"}));
}

TEST_F(SyncFixtureTest, MeetingsBegunAndStopped) {
    begin_meeting(kM1);
    recorded_meeting(kM2);
    EXPECT_EQ(column(kM1, "capture_state"), "recording");
    EXPECT_EQ(column(kM2, "capture_state"), "stopped");
    EXPECT_EQ(shared().session_slot->get(), session);
}

}  // namespace
}  // namespace sync_test
