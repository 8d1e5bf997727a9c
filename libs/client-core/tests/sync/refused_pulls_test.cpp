// Every list the cycle pulls, from a Core API on 127.0.0.1 that refuses it: the listener is told once per
// list however often the pull meets the refusal, and told that it ended when an answer is taken again;
// what the store held stays meanwhile.
#include "support/core_api_fake.hpp"
#include "sync/fixture.hpp"
#include "sync/http/core_api.hpp"

#include <functional>

namespace sync_test {
namespace {

using client_core::testing::CoreApiFake;
using client_core::testing::Reply;

constexpr const char* kMe = "person-1";

class SyncRefusedPulls : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        adopt_account(kMe);
        shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>(fake.base_url());
    }
    // The listener's calls about refusals, in order.
    std::vector<std::string> refusals() {
        std::vector<std::string> out;
        for (const std::string& call : listener().calls())
            if (call.rfind("pull_refused ", 0) == 0) out.push_back(call);
        return out;
    }
    CoreApiFake fake;
};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

TEST_F(SyncRefusedPulls, EachRefusedListIsToldOnceAndWhatIsStoredStays) {
    const std::string meeting =
        std::string(
            R"({"meeting_id":"0190a1b2-c3d4-7e5f-8a9b-000000000001","started_at_ms":1700000000000,)") +
        R"("ended_at_ms":1700000060000,"duration_ms":60000,"title":"Weekly sync","notes":"n","notes_version":1,)" +
        R"("team_id":)" + quoted(kTeam) +
        R"(,"recorded_by":{"person_id":"person-2","name":"Bo","color":"336699"}})";
    const std::string folder =
        R"({"id":"f1","team_id":)" + quoted(kTeam) + R"(,"name":"A","color":"0000ff"})";
    const std::string reminder =
        R"({"id":"r1","team_id":)" + quoted(kTeam) +
        R"(,"title":"T","note":"","position":1.5,"source_keys":["k"],"version":2,"deleted":false})";
    struct Pull {
        std::string list;  // as the listener names it
        std::string path;
        std::function<bool()> run;  // whether the pull ended without handing up an error
        std::string taken;          // an answer the pull takes
        std::string whole;          // what it stores, as a table name
        std::string cut;            // an answer cut short
        std::string mis_shaped;     // one of the wrong shape
    };
    const std::vector<Pull> pulls = {
        {"Meetings", "/meetings", [this] { return worker::pull_meetings(shared(), session, false).ok(); },
         "[" + meeting + "]", "meetings", "[" + meeting.substr(0, 40), meeting},
        {"Folders", "/folders",
         [this] {
             bool pulled = false;
             return !worker::pull_folders(shared(), session, pulled).has_value();
         },
         "[" + folder + "]", "folders", "[" + folder + ",", folder},
        {"Reminders", "/reminders", [this] { return worker::sync_reminders(shared(), session).ok(); },
         R"({"suggestions":[],"cursor":7,"reminders":[)" + reminder + "]}", "reminders",
         R"({"suggestions":[],"cursor":7,"reminders":[)" + reminder, "[" + reminder + "]"},
    };
    for (const Pull& pull : pulls) {
        SCOPED_TRACE(pull.list);
        listener().clear();
        fake.on("GET", pull.path, Reply::json(200, pull.taken));
        ASSERT_TRUE(pull.run());
        ASSERT_EQ(count(pull.whole), 1) << "the first answer was not stored";
        EXPECT_TRUE(refusals().empty());

        const std::vector<std::pair<std::string, Reply>> refused = {
            {"CutShort", Reply::json(200, pull.cut)},
            {"WrongShape", Reply::json(200, pull.mis_shaped)},
            {"ServerError", Reply::json(503, pull.taken)},
            {"Conflict", Reply::json(409, "{}")},
        };
        for (const auto& [name, reply] : refused) {
            SCOPED_TRACE(name);
            listener().clear();
            fake.on("GET", pull.path, reply);
            ASSERT_TRUE(pull.run());
            ASSERT_TRUE(pull.run());
            EXPECT_EQ(refusals(), std::vector<std::string>{"pull_refused " + pull.list + " true"});
            EXPECT_EQ(count(pull.whole), 1) << "a refusal took what was stored";

            listener().clear();
            fake.on("GET", pull.path, Reply::json(200, pull.taken));
            ASSERT_TRUE(pull.run());
            ASSERT_TRUE(pull.run());
            EXPECT_EQ(refusals(), std::vector<std::string>{"pull_refused " + pull.list + " false"});
            EXPECT_EQ(count(pull.whole), 1);
        }
    }
}

// An answer that never came is not a refusal: the remote status tells it.
TEST_F(SyncRefusedPulls, AnUnreachableServerIsNoRefusal) {
    shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>("http://127.0.0.1:1");
    bool pulled = false;
    EXPECT_FALSE(worker::pull_meetings(shared(), session, false).ok());
    EXPECT_TRUE(worker::pull_folders(shared(), session, pulled).has_value());
    EXPECT_FALSE(worker::sync_reminders(shared(), session).ok());
    EXPECT_TRUE(refusals().empty());
}

}  // namespace
}  // namespace sync_test
