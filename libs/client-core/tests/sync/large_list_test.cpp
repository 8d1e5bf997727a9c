// The meeting pull of a large account over HTTP: a list of more than 10 MB from a Core API on 127.0.0.1
// is read as it arrives and merged whole, and a list that cannot be read is told to the listener once,
// until a later listing comes.
#include "devserver/answer_proxy.hpp"
#include "support/core_api_fake.hpp"
#include "sync/fixture.hpp"
#include "sync/http/core_api.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace sync_test {
namespace {

using namespace std::chrono_literals;
using client_core::testing::CoreApiFake;
using client_core::testing::Reply;

constexpr const char* kMe = "person-1";

// Meeting `i` of the list as the Core API writes it, recorded by someone else (so the merge, not a
// restore, stores it), with `note_bytes` of notes.
std::string listed_meeting(int i, std::size_t note_bytes) {
    char id[40];
    std::snprintf(id, sizeof id, "0190a1b2-c3d4-7e5f-8a9b-%012d", i);
    std::string notes = "## Agenda \\\"week " + std::to_string(i) + "\\\"\\n";
    while (notes.size() < note_bytes) notes += "- the numbers, [decisions] and {actions}\\n";
    return std::string(R"({"meeting_id":")") + id + R"(","started_at_ms":)" +
           std::to_string(1'700'000'000'000 - std::int64_t{i} * 3'600'000) +
           R"(,"ended_at_ms":1700000060000,"duration_ms":60000,"title":"Weekly sync )" + std::to_string(i) +
           R"(","notes":")" + notes + R"(","notes_version":1,"team_id":")" + kTeam +
           R"(","recorded_by":{"person_id":"person-2","name":"Bo","color":"336699"}})";
}

// The same, recorded by the person signed in: the store lacks it, so the pull restores it.
std::string own_meeting(int i) {
    std::string text = listed_meeting(i, 10);
    const std::string other = R"("person_id":"person-2")";
    return text.replace(text.find(other), other.size(), std::string(R"("person_id":")") + kMe + "\"");
}

std::string listed_meetings(int count, std::size_t note_bytes) {
    std::string body = "[";
    for (int i = 0; i < count; ++i) body += (i ? ",\n" : "") + listed_meeting(i, note_bytes);
    return body + "]";
}

class SyncLargeList : public SyncFixture {
  public:
    void SetUp() override {
        SyncFixture::SetUp();
        adopt_account(kMe);
        shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>(fake.base_url());
    }
    CoreApiFake fake;
};

TEST_F(SyncLargeList, AListOverTenMegabytesIsMergedWhole) {
    const std::string body = listed_meetings(6'000, 2'048);
    ASSERT_GT(body.size(), 10'485'760u);
    fake.on("GET", "/meetings", Reply::json(200, body));

    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));

    EXPECT_TRUE(logged("could not list meetings").empty());
    ASSERT_EQ(logged("meetings listed").size(), 1u);
    EXPECT_EQ(logged("meetings listed")[0].field("meetings"), "6000");
    EXPECT_EQ(count("meetings"), 6'000);
    EXPECT_EQ(column("0190a1b2-c3d4-7e5f-8a9b-000000005999", "title"),
              std::optional<std::string>("Weekly sync 5999"));
    const std::string notes = column("0190a1b2-c3d4-7e5f-8a9b-000000000007", "notes").value_or("");
    EXPECT_EQ(notes.substr(0, 21), "## Agenda \"week 7\"\n- ");
    EXPECT_GT(notes.size(), 1'900u);  // 2,048 bytes as written, its escapes read
    for (const std::string& call : listener().calls())
        EXPECT_EQ(call.find("pull_refused"), std::string::npos);
}

// The person's own meetings are restored as their part of the list arrives, not held until the list
// ends: the server sends the first 600 and waits for a transcript to be asked before it sends the rest.
TEST_F(SyncLargeList, OwnMeetingsAreRestoredAsTheirPartArrives) {
    fake.otherwise([](const client_core::testing::Received& request) {
        if (request.method != "GET" || !request.path().ends_with("/transcript")) return Reply::empty(404);
        return Reply::json(200, R"({"closed":true,"lines":[{"channel":"mic","line_seq":0,"start_sample":0,)"
                                R"("end_sample":48000,"text":"hello"}]})");
    });
    auto restored_during_the_list = std::make_shared<std::atomic<bool>>(false);
    Reply list = Reply::empty(200);
    list.headers.emplace_back("Content-Type", "application/json");
    list.stream = [this, restored_during_the_list](client_core::testing::StreamWriter& w) {
        std::string first = "[";
        for (int i = 0; i < 600; ++i) first += (i ? "," : "") + own_meeting(i);
        if (!w.send(first)) return;
        for (int waited = 0; waited < 500 && !*restored_during_the_list; ++waited) {
            for (const auto& r : fake.received())
                if (r.path().ends_with("/transcript")) *restored_during_the_list = true;
            if (!w.pause(20ms)) return;
        }
        std::string rest;
        for (int i = 600; i < 1'000; ++i) rest += "," + own_meeting(i);
        w.send(rest + "]");
    };
    fake.on("GET", "/meetings", list);

    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));

    EXPECT_TRUE(*restored_during_the_list) << "no meeting was restored before the list ended";
    EXPECT_EQ(count("meetings"), 1'000);
    EXPECT_EQ(count("transcript_lines"), 1'000);
    EXPECT_EQ(logged("could not list meetings").size(), 0u);
}

// Through the answer proxy, one meeting whose notes are over one record's bound comes before the server's
// own list: it alone is left out and told; the rest is stored, and nothing the list does not name is
// removed, since the list did not come whole.
TEST_F(SyncLargeList, ARecordOverItsBoundIsLeftOutAloneAndTheRestStored) {
    constexpr const char* kKept = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a01";
    put_meeting(kKept, 1'000);  // synced and stopped, named by no list
    fake.on("GET", "/meetings", Reply::json(200, listed_meetings(3, 100)));
    using client_core::devserver::AnswerShape;
    client_core::devserver::AnswerProxy proxy(
        "127.0.0.1", fake.port(),
        AnswerShape{
            .mode = AnswerShape::Mode::InflateRecord, .note_bytes = 40 * 1024 * 1024, .team_id = kTeam});
    shared().api = std::make_shared<client_core::sync::http::HttpCoreApi>(proxy.base_url());

    ASSERT_TRUE(worker::pull_meetings(shared(), session, false));

    EXPECT_EQ(count("meetings WHERE title LIKE 'Weekly sync %'"), 3);
    EXPECT_EQ(count("meetings WHERE title LIKE 'Made meeting %'"), 0);
    EXPECT_EQ(count(std::string("meetings WHERE id = '") + kKept + "'"), 1)
        << "a list cut short removed a meeting";
    const auto calls = listener().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pull_refused Meetings true"), 1);
}

// Each answer that cannot be read is a refusal: the listener hears it once however often the pull meets
// it, and hears that it ended when a list is read again. Nothing stored is touched meanwhile.
TEST_F(SyncLargeList, ARefusedListIsToldOnceUntilAListComes) {
    put_meeting("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a01", 1'000);
    const std::string one = listed_meeting(1, 10);
    struct Case {
        std::string name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"CutShort", Reply::json(200, "[" + one + "," + one.substr(0, 40))},
        {"TrailingComma", Reply::json(200, "[" + one + ",]")},
        {"TextAfterTheList", Reply::json(200, "[" + one + "] []")},
        {"AnObject", Reply::json(200, one)},
        {"ARecordWithoutItsKeys", Reply::json(200, R"([)" + one + R"(,{"meeting_id":"x"}])")},
        {"ServerError", Reply::json(503, "[]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener().clear();
        fake.on("GET", "/meetings", c.reply);
        ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
        ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
        EXPECT_EQ(listener().calls(), (std::vector<std::string>{"pull_refused Meetings true"}));
        EXPECT_EQ(count("meetings"), 1);

        fake.on("GET", "/meetings", Reply::json(200, " [ " + one + " ]\n"));
        ASSERT_TRUE(worker::pull_meetings(shared(), session, false));
        const auto calls = listener().calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pull_refused Meetings true"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "pull_refused Meetings false"), 1);
        EXPECT_EQ(count("meetings WHERE title = 'Weekly sync 1'"), 1);
    }
}

}  // namespace
}  // namespace sync_test
