// The meeting side of HttpCoreApi against the local fake: what each call sends, and what each answer
// becomes.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "fixture.hpp"
#include "logging/logging.hpp"

namespace client_core::api_tests {
namespace {

using namespace std::chrono_literals;
using sync::api::CoreApiError;
using sync::api::EndReason;
using sync::http::HttpCoreApi;

const std::string kPath = std::string("/meetings/") + kMeeting;

struct RequestCase {
    std::string name;
    std::function<void(const HttpCoreApi&, const meetings::Session&)> call;
    std::string method;
    std::string target;
    enum { None, Empty, Json } body;
    std::string json;
};

std::vector<RequestCase> request_cases() {
    using M = sync::api::MeetingTimes;
    return {
        {"health", [](auto& a, auto& s) { (void)a.health(s); }, "GET", "/health", RequestCase::None, ""},
        {"check_session", [](auto& a, auto& s) { (void)a.check_session(s); }, "GET", "/sessions/current",
         RequestCase::None, ""},
        {"start", [](auto& a, auto& s) { (void)a.start(s, kMeeting, 1000, "t1", std::nullopt); }, "PUT",
         kPath, RequestCase::Json,
         "{\n  \"origin\": \"app\",\n  \"team_id\": \"t1\",\n  \"started_at_ms\": 1000\n}"},
        {"start with offset",
         [](auto& a, auto& s) { (void)a.start(s, kMeeting, -5, "t1", std::int16_t{-120}); }, "PUT", kPath,
         RequestCase::Json,
         "{\n  \"origin\": \"app\",\n  \"team_id\": \"t1\",\n  \"started_at_ms\": -5,\n  "
         "\"utc_offset_minutes\": -120\n}"},
        {"start without a team", [](auto& a, auto& s) { (void)a.start(s, kMeeting, 7, "", std::nullopt); },
         "PUT", kPath, RequestCase::Json, "{\n  \"origin\": \"app\",\n  \"started_at_ms\": 7\n}"},
        {"end", [](auto& a, auto& s) { (void)a.end(s, kMeeting, 5000, 4000); }, "POST", kPath + "/end",
         RequestCase::Json, "{\n  \"ended_at_ms\": 5000,\n  \"duration_ms\": 4000\n}"},
        {"put_ended bare",
         [](auto& a, auto& s) {
             (void)a.put_ended(s, kMeeting, M{std::nullopt, 1000, 60}, {});
         },
         "PUT", kPath, RequestCase::Json,
         "{\n  \"origin\": \"app\",\n  \"started_at_ms\": 1000,\n  \"utc_offset_minutes\": 60\n}"},
        {"put_ended full",
         [](auto& a, auto& s) {
             (void)a.put_ended(s, kMeeting, M{M::Ended{5000, 4000}, 1000, {}}, "t2");
         },
         "PUT", kPath, RequestCase::Json,
         "{\n  \"origin\": \"app\",\n  \"team_id\": \"t2\",\n  \"started_at_ms\": 1000,\n  \"ended_at_ms\": "
         "5000,\n"
         "  \"duration_ms\": 4000\n}"},
        {"put_notes",
         [](auto& a, auto& s) {
             (void)a.put_notes(s, kMeeting, {"Réunion \"A\"", "# N\n- x", 3});
         },
         "PUT", kPath + "/notes", RequestCase::Json,
         "{\n  \"title\": \"Réunion \\\"A\\\"\",\n  \"notes\": \"# N\\n- x\",\n  \"base_version\": 3\n}"},
        {"place",
         [](auto& a, auto& s) {
             (void)a.place(s, kMeeting, {"t1", std::nullopt});
         },
         "PUT", kPath + "/placement", RequestCase::Json,
         "{\n  \"team_id\": \"t1\",\n  \"folder_id\": null\n}"},
        {"place in folder",
         [](auto& a, auto& s) {
             (void)a.place(s, kMeeting, {"t1", "f1"});
         },
         "PUT", kPath + "/placement", RequestCase::Json,
         "{\n  \"team_id\": \"t1\",\n  \"folder_id\": \"f1\"\n}"},
        {"list_meetings", [](auto& a, auto& s) { (void)a.list_meetings(s); }, "GET", "/meetings",
         RequestCase::None, ""},
        {"folders", [](auto& a, auto& s) { (void)a.folders(s); }, "GET", "/folders", RequestCase::None, ""},
        {"transcript", [](auto& a, auto& s) { (void)a.transcript(s, kMeeting); }, "GET",
         kPath + "/transcript", RequestCase::None, ""},
        {"live_token", [](auto& a, auto& s) { (void)a.live_token(s, kMeeting); }, "POST",
         kPath + "/live-transcription/token", RequestCase::Empty, ""},
        {"enhanced_notes", [](auto& a, auto& s) { (void)a.enhanced_notes(s, kMeeting); }, "GET",
         kPath + "/enhanced-notes", RequestCase::None, ""},
        {"put_enhanced",
         [](auto& a, auto& s) {
             (void)a.put_enhanced(s, kMeeting, {"body", 4});
         },
         "PUT", kPath + "/enhanced-notes", RequestCase::Json,
         "{\n  \"body\": \"body\",\n  \"base_version\": 4\n}"},
        {"retry_enhance", [](auto& a, auto& s) { (void)a.retry_enhance(s, kMeeting); }, "POST",
         kPath + "/enhanced-notes/retry", RequestCase::Empty, ""},
        {"events", [](auto& a, auto& s) { (void)a.events(s, kMeeting); }, "GET", kPath + "/events",
         RequestCase::None, ""},
        {"resume", [](auto& a, auto& s) { (void)a.resume(s, kMeeting); }, "POST", kPath + "/resume",
         RequestCase::Empty, ""},
    };
}

TEST_F(ApiTest, EachMeetingCallSendsItsMethodPathHeadersAndBody) {
    fake.otherwise([](const Received&) { return Reply::empty(500); });
    for (const RequestCase& c : request_cases()) {
        SCOPED_TRACE(c.name);
        fake.clear();
        c.call(api, session);
        Received r = only_request();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        expect_session_headers(r);
        EXPECT_EQ(r.header("Accept"), c.name == "events" ? "text/event-stream" : "*/*");
        switch (c.body) {
            case RequestCase::None:
                expect_no_body(r);
                EXPECT_FALSE(r.has_header("Content-Length"));
                break;
            case RequestCase::Empty:
                expect_no_body(r);
                EXPECT_EQ(r.header("Content-Length"), "0");
                break;
            case RequestCase::Json:
                expect_json_body(r, c.json);
                break;
        }
    }
}

TEST_F(ApiTest, TheUsualStatusesOfTheMeetingCalls) {
    struct StatusCase {
        Reply reply;
        CoreApiError error;
    };
    std::vector<StatusCase> cases = {
        {Reply::json(401, R"({"reason":"revoked"})"), CoreApiError::unauthorized(EndReason::Revoked)},
        {Reply::json(401, R"({"reason":"account_deleted"})"),
         CoreApiError::unauthorized(EndReason::AccountDeleted)},
        {Reply::json(401, R"({"reason":"ended"})"), CoreApiError::unauthorized(EndReason::Ended)},
        {Reply::json(401, R"({"reason":"Revoked"})"), CoreApiError::unauthorized(EndReason::Ended)},
        {Reply::empty(401), CoreApiError::unauthorized(EndReason::Ended)},
        {Reply::json(401, "revoked"), CoreApiError::unauthorized(EndReason::Ended)},
        {Reply::json(401, R"({"reason":"revoked","pad":")" + std::string(1100, 'x') + "\"}"),
         CoreApiError::unauthorized(EndReason::Ended)},
        {Reply::json(409, R"({"anything":true})"), CoreApiError::conflict()},
        {Reply::empty(429), CoreApiError::rejected(429)},
        {Reply::empty(503), CoreApiError::rejected(503)},
        {Reply::empty(404), CoreApiError::rejected(404)},
        {Reply::empty(500), CoreApiError::rejected(500)},
        {Reply::empty(302), CoreApiError::rejected(302)},
    };
    std::vector<std::pair<std::string, std::function<std::optional<CoreApiError>()>>> calls = {
        {"check_session",
         [&] {
             auto r = api.check_session(session);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"start",
         [&] {
             auto r = api.start(session, kMeeting, 1, "t", {});
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"end",
         [&] {
             auto r = api.end(session, kMeeting, 1, 1);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"place",
         [&] {
             auto r = api.place(session, kMeeting, {"t", {}});
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"folders",
         [&] {
             auto r = api.folders(session);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"live_token",
         [&] {
             auto r = api.live_token(session, kMeeting);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"events",
         [&] {
             auto r = api.events(session, kMeeting);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
        {"resume",
         [&] {
             auto r = api.resume(session, kMeeting);
             return r.ok() ? std::nullopt : std::optional(r.error());
         }},
    };
    for (const auto& c : cases) {
        fake.otherwise([reply = c.reply](const Received&) { return reply; });
        for (const auto& [name, call] : calls) {
            auto error = call();
            ASSERT_TRUE(error.has_value()) << name;
            EXPECT_EQ(*error, c.error)
                << name << " answered " << c.reply.status << ": " << sync::api::debug_text(*error);
        }
    }
}

TEST_F(ApiTest, StartReadsWhetherTheMeetingEnded) {
    struct Case {
        Reply reply;
        std::optional<bool> ended;
        std::optional<CoreApiError> error;
    };
    for (const Case& c : {Case{Reply::json(200, R"({"ended":true})"), true, {}},
                          Case{Reply::json(201, "{}"), false, {}}, Case{Reply::json(200, "[]"), false, {}},
                          Case{Reply::json(200, "not json"), {}, CoreApiError::rejected(200)},
                          Case{Reply::json(202, R"({"ended":null})"), {}, CoreApiError::rejected(202)},
                          Case{Reply::json(409, R"({"ended":true})"), {}, CoreApiError::conflict()}}) {
        fake.on("PUT", kPath, c.reply);
        auto r = api.start(session, kMeeting, 1, "t1", {});
        if (c.ended) {
            ASSERT_TRUE(r.ok()) << c.reply.body;
            EXPECT_EQ(*r, *c.ended);
        } else {
            ASSERT_FALSE(r.ok()) << c.reply.body;
            EXPECT_EQ(r.error(), *c.error);
        }
    }
}

TEST_F(ApiTest, CallsWithoutAResultNeverReadTheBody) {
    fake.on("PUT", kPath, Reply::json(200, "definitely { not json"));
    fake.on("POST", kPath + "/end", Reply::json(204, ""));
    fake.on("POST", kPath + "/enhanced-notes/retry", Reply::json(202, "[1,"));
    fake.on("GET", "/sessions/current", Reply::json(200, "<html>"));
    EXPECT_TRUE(api.put_ended(session, kMeeting, {std::nullopt, 1, {}}, {}).ok());
    EXPECT_TRUE(api.end(session, kMeeting, 2, 1).ok());
    EXPECT_TRUE(api.retry_enhance(session, kMeeting).ok());
    EXPECT_TRUE(api.check_session(session).ok());
}

TEST_F(ApiTest, PutNotesReadsItsOwnConflict) {
    using sync::api::NotesSent;
    using sync::api::NotesStored;
    fake.on(
        "PUT", kPath + "/notes",
        Reply::json(
            409,
            R"({"title":"T","notes":"N","notes_version":5,"last_edited_by":"p2","last_edited_by_name":"Ana"})"));
    auto stored = api.put_notes(session, kMeeting, {"t", "n", 4});
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::get<NotesStored>(*stored).notes, (meetings::NotesCopy{"T", "N", 5, "p2", "Ana"}));

    fake.on("PUT", kPath + "/notes", Reply::json(409, ""));
    auto empty = api.put_notes(session, kMeeting, {"t", "n", 4});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), CoreApiError::rejected(409));

    fake.on("PUT", kPath + "/notes", Reply::json(200, R"({"notes_version":6})"));
    auto sent = api.put_notes(session, kMeeting, {"t", "n", 5});
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(std::get<NotesSent>(*sent).notes_version, 6);

    fake.on("PUT", kPath + "/notes", Reply::json(200, R"({"notes_version":6.0})"));
    auto bad = api.put_notes(session, kMeeting, {"t", "n", 5});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), CoreApiError::rejected(200));
}

TEST_F(ApiTest, PutEnhancedTellsItsConflictsApart) {
    using namespace sync::api;
    struct Case {
        Reply reply;
        std::optional<EnhancedOutcome> outcome;
        std::optional<CoreApiError> error;
    };
    std::vector<Case> cases = {
        {Reply::json(409, R"({"error":"note_not_ready"})"), EnhancedOutcome{EnhancedNotReady{}}, {}},
        {Reply::json(409, R"({"error":"note-not-ready"})"), {}, CoreApiError::rejected(409)},
        {Reply::json(409, R"({"body":"B","body_version":4})"),
         EnhancedOutcome{EnhancedStored{"B", 4, {}, {}}},
         {}},
        {Reply::json(
             409,
             R"({"error":null,"body":"B","body_version":4,"last_edited_by":"p","last_edited_by_name":"Ana"})"),
         EnhancedOutcome{EnhancedStored{"B", 4, "p", "Ana"}},
         {}},
        {Reply::json(409, R"({"body":"B"})"), {}, CoreApiError::rejected(409)},
        {Reply::json(200, R"({"body_version":9})"), EnhancedOutcome{EnhancedSaved{9}}, {}},
        {Reply::json(200, R"({})"), {}, CoreApiError::rejected(200)},
        {Reply::json(401, R"({"reason":"revoked"})"), {}, CoreApiError::unauthorized(EndReason::Revoked)},
        {Reply::empty(422), {}, CoreApiError::rejected(422)},
    };
    for (const Case& c : cases) {
        fake.on("PUT", kPath + "/enhanced-notes", c.reply);
        auto r = api.put_enhanced(session, kMeeting, {"b", 3});
        if (c.outcome) {
            ASSERT_TRUE(r.ok()) << c.reply.body;
            EXPECT_EQ(*r, *c.outcome) << c.reply.body;
        } else {
            ASSERT_FALSE(r.ok()) << c.reply.body;
            EXPECT_EQ(r.error(), *c.error) << c.reply.body;
        }
    }
}

TEST_F(ApiTest, PlaceAnswersThePlacementTheServerHolds) {
    fake.on("PUT", kPath + "/placement", Reply::empty(204));
    auto none = api.place(session, kMeeting, {"t1", "f1"});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());

    fake.on("PUT", kPath + "/placement", Reply::json(200, R"({"team_id":"t1","folder_id":"f9"})"));
    auto other = api.place(session, kMeeting, {"t1", "f1"});
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(**other, (sync::api::Placement{"t1", "f9"}));

    fake.on("PUT", kPath + "/placement", Reply::json(200, R"(["t1"])"));
    auto bad = api.place(session, kMeeting, {"t1", "f1"});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), CoreApiError::rejected(200));
}

TEST_F(ApiTest, HealthIsReadWhateverTheStatus) {
    struct Case {
        Reply reply;
        std::optional<sync::api::Health> health;
        std::optional<CoreApiError> error;
    };
    std::vector<Case> cases = {
        {Reply::json(503, R"({"min_client_version":"0.6.0","modules":{"meetings":"ok","ai":"down"}})"),
         sync::api::Health{"0.6.0", true},
         {}},
        {Reply::json(200, "{}"), sync::api::Health{"", false}, {}},
        {Reply::json(200, R"({"modules":{"meetings":"OK"}})"), sync::api::Health{"", false}, {}},
        {Reply::json(200, R"({"modules":{"meetings":"down","meetings":"ok"}})"),
         sync::api::Health{"", true},
         {}},
        {Reply::json(401, R"({"reason":"revoked"})"), sync::api::Health{"", false}, {}},
        {Reply::json(200, R"("up")"), {}, CoreApiError::rejected(200)},
        {Reply::json(502, "<html>"), {}, CoreApiError::rejected(502)},
    };
    for (const Case& c : cases) {
        fake.on("GET", "/health", c.reply);
        auto r = api.health(session);
        if (c.health) {
            ASSERT_TRUE(r.ok()) << c.reply.body;
            EXPECT_EQ(*r, *c.health) << c.reply.body;
        } else {
            ASSERT_FALSE(r.ok()) << c.reply.body;
            EXPECT_EQ(r.error(), *c.error);
        }
    }
}

TEST_F(ApiTest, EnhancedNotesFollowTheNoteRule) {
    using meetings::EnhancedState;
    fake.on("GET", kPath + "/enhanced-notes",
            Reply::json(200, R"({"state":"ready","body":"B","title":"T","body_version":3})"));
    auto ready = api.enhanced_notes(session, kMeeting);
    ASSERT_TRUE(ready.ok());
    EXPECT_EQ(*ready, (meetings::EnhancedNote{EnhancedState::Ready, "B", "T", 3}));

    fake.on("GET", kPath + "/enhanced-notes", Reply::json(200, R"({"state":"generating"})"));
    auto generating = api.enhanced_notes(session, kMeeting);
    ASSERT_TRUE(generating.ok());
    EXPECT_EQ(*generating, (meetings::EnhancedNote{EnhancedState::Generating, {}, {}, 0}));

    for (std::string body : {R"({"state":"ready"})", R"({"state":"Ready","body":"B"})"}) {
        fake.on("GET", kPath + "/enhanced-notes", Reply::json(201, body));
        auto refused = api.enhanced_notes(session, kMeeting);
        ASSERT_FALSE(refused.ok()) << body;
        EXPECT_EQ(refused.error(), CoreApiError::rejected(200)) << body;
    }
}

TEST_F(ApiTest, TranscriptLinesNeedAKnownChannel) {
    fake.on(
        "GET", kPath + "/transcript",
        Reply::json(
            200,
            R"({"closed":true,"lines":[{"channel":"mic","line_seq":1,"start_sample":0,"end_sample":48000,"text":"hi","confidence":0.5,"language":"en"},["system",2,48000,96000,"yo"]],"resumptions":[{"resumed_at_ms":5,"start_sample":96000}]})"));
    auto good = api.transcript(session, kMeeting);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(good->closed);
    ASSERT_EQ(good->lines.size(), 2u);
    EXPECT_EQ(good->lines[0],
              (sync::api::RemoteLine{meetings::AudioChannel::Mic, 1, 0, 48000, "hi", 0.5f, "en"}));
    EXPECT_EQ(good->lines[1].channel, meetings::AudioChannel::System);
    EXPECT_EQ(good->resumptions, (std::vector<meetings::ResumptionMark>{{5, 96000}}));

    fake.on(
        "GET", kPath + "/transcript",
        Reply::json(
            206,
            R"({"closed":false,"lines":[{"channel":"mic","line_seq":1,"start_sample":0,"end_sample":1,"text":"a"},{"channel":"Mic","line_seq":2,"start_sample":1,"end_sample":2,"text":"b"}]})"));
    auto bad = api.transcript(session, kMeeting);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), CoreApiError::rejected(200));
}

TEST_F(ApiTest, ListedColoursFallBackToGrafite) {
    logging::Capture capture;
    fake.on(
        "GET", "/folders",
        Reply::json(
            200,
            R"([{"id":"f1","team_id":"t1","name":"A","color":"0000ff"},{"id":"f2","team_id":"t1","name":"B","color":"#00ff00"},{"id":"f3","team_id":"t1","name":"C","color":"5f6372"}])"));
    auto folders = api.folders(session);
    ASSERT_TRUE(folders.ok());
    EXPECT_EQ(*folders,
              (std::vector<meetings::RemoteFolder>{
                  {"f1", "t1", "A", 0x0000FF}, {"f2", "t1", "B", 0x5F6372}, {"f3", "t1", "C", 0x5F6372}}));
    EXPECT_EQ(capture.find("a listed color does not parse; showing it in grafite", "client_core::sync::http")
                  .size(),
              1u);

    fake.on(
        "GET", "/meetings",
        Reply::json(
            200,
            R"([{"meeting_id":"m1","started_at_ms":1,"ended_at_ms":3,"duration_ms":2,"title":"t","notes":"n","notes_version":4,"team_id":"t1","recorded_by":{"person_id":null,"name":"Ana","color":"FF0000"}},{"meeting_id":"m2","started_at_ms":1,"ended_at_ms":3,"duration_ms":2,"title":"t","notes":"n","notes_version":4,"team_id":"t1","folder_id":"f1","recorded_by":{"name":"Bo","color":"red"},"last_edited_by":"p1","last_edited_by_name":"Bo"}])"));
    auto listed = api.list_meetings(session);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].recorded_by, (meetings::Recorder{std::nullopt, "Ana", 0xFF0000}));
    EXPECT_EQ((*listed)[1].recorded_by.color, 0x5F6372u);
    EXPECT_EQ((*listed)[1].folder_id, "f1");
    EXPECT_EQ((*listed)[1].last_edited_by_name, "Bo");

    fake.on("GET", "/meetings", Reply::json(200, R"([{"meeting_id":"m1"}])"));
    auto bad = api.list_meetings(session);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), CoreApiError::rejected(200));
}

// The meeting list is cut into its records as it arrives and each is read strictly: whatever the pieces
// the body comes in, the list is exactly what one strict read of the whole would give, and any fault of
// the array around the records refuses the whole answer.
TEST_F(ApiTest, TheMeetingListIsReadAsItArrivesAndStrictly) {
    const std::string m =
        R"({"meeting_id":"m1","started_at_ms":1,"ended_at_ms":3,"duration_ms":2,"title":"a \"],[{\\ title","notes":"n","notes_version":4,"team_id":"t1","recorded_by":{"name":"Ana","color":"FF0000"}})";
    const std::string title = "a \"],[{\\ title";
    struct Case {
        std::string name;
        std::string body;
        std::size_t split;                  // where the body pauses, 0 for none
        std::optional<std::size_t> listed;  // none: Rejected(200)
    };
    const std::vector<Case> cases = {
        {"Empty", "[]", 0, 0},
        {"EmptyWithWhiteSpace", " \n[ \t]\r\n", 0, 0},
        {"One", "[" + m + "]", 0, 1},
        {"TwoPausedInAnEscape", "[" + m + ",\n" + m + "]", m.find("\\") + 1, 2},
        {"TwoPausedBetween", "[" + m + " , " + m + "] ", m.size() + 2, 2},
        {"NoBody", "", 0, std::nullopt},
        {"NotClosed", "[" + m, 0, std::nullopt},
        {"CutInARecord", "[" + m + "," + m.substr(0, 30), 0, std::nullopt},
        {"LeadingComma", "[," + m + "]", 0, std::nullopt},
        {"TrailingComma", "[" + m + ",]", 0, std::nullopt},
        {"NoComma", "[" + m + m + "]", 0, std::nullopt},
        {"ClosedTwice", "[" + m + "]]", 0, std::nullopt},
        {"TextAfter", "[" + m + "] 0", 0, std::nullopt},
        {"AnObject", m, 0, std::nullopt},
        {"ANumberForARecord", "[" + m + ",1]", 0, std::nullopt},
        {"ABadRecord", "[" + m + R"(,{"meeting_id":"m2"}])", 0, std::nullopt},
        {"UnbalancedRecord", "[" + m.substr(0, m.size() - 1) + "]]", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::json(200, c.body);
        if (c.split > 0) {
            reply.body_split = c.split;
            reply.body_delay = 50ms;
        }
        fake.on("GET", "/meetings", reply);
        auto listed = api.list_meetings(session);
        if (!c.listed) {
            ASSERT_FALSE(listed.ok());
            EXPECT_EQ(listed.error(), CoreApiError::rejected(200));
            continue;
        }
        ASSERT_TRUE(listed.ok());
        ASSERT_EQ(listed->size(), *c.listed);
        for (const auto& meeting : *listed) EXPECT_EQ(meeting.title, title);
    }
}

// A long list over a slow connection: read past the call's limit while it keeps the minimum rate, up to the
// long limit. One that stops for a rate window (a trickle), or still comes at the long limit, never came
// whole: it is unreachable, as a server that does not answer, and no refusal. The stop lasts three windows:
// the first piece's bytes also count for the window after it, and a stop of two could end as the second
// window is judged.
TEST_F(ApiTest, TheMeetingListMayTakeLongerThanACallWhileItKeepsComing) {
    const std::string m =
        R"({"meeting_id":"m1","started_at_ms":1,"ended_at_ms":3,"duration_ms":2,"title":"t","notes":"n","notes_version":4,"team_id":"t1","recorded_by":{"name":"Ana","color":"FF0000"}})";
    for (const auto& [pause, pieces, listed] : std::vector<std::tuple<std::chrono::milliseconds, int, bool>>{
             {500ms, 6, true}, {3000ms, 2, false}, {500ms, 12, false}}) {
        SCOPED_TRACE(pause.count());
        Reply reply;
        reply.headers = {{"Content-Type", "application/json"}};
        reply.stream = [m, pause = pause, pieces = pieces](testing::StreamWriter& out) {
            if (!out.send("[" + m)) return;
            for (int i = 1; i < pieces; ++i) {
                if (!out.pause(pause) || !out.send("," + m)) return;
            }
            (void)out.send("]");
        };
        fake.on("GET", "/meetings", reply);
        const auto started = std::chrono::steady_clock::now();
        auto got = api.list_meetings(session);
        if (listed) {
            ASSERT_TRUE(got.ok());
            EXPECT_EQ(got->size(), 6u);
        } else {
            ASSERT_FALSE(got.ok());
            EXPECT_EQ(got.error(), CoreApiError::unreachable());
            EXPECT_LT(std::chrono::steady_clock::now() - started, 4500ms) << "past the long limit";
        }
    }
}

// One byte of a text rewritten on the way (a proxy, a broken server) into one that is no UTF-8: what the
// sync pulls keeps every record, the bad sequence shown as U+FFFD, with one warning per answer; answers to
// what the client sent stay strict.
// A refusal carries the answer's Retry-After in seconds, for the sync's wait; a date, or anything else, is
// none.
TEST_F(ApiTest, ARefusalCarriesItsRetryAfterInSeconds) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {"120", 120}, {"0", 0}, {"Wed, 21 Oct 2026 07:28:00 GMT", 0}, {"-5", 0}, {"999999999", 86'400}};
    for (const auto& [value, secs] : cases) {
        SCOPED_TRACE(value);
        Reply refused = Reply::json(429, "{}");
        refused.headers.emplace_back("Retry-After", value);
        fake.on("GET", "/meetings", refused);
        auto listed = api.list_meetings(session);
        ASSERT_FALSE(listed.ok());
        EXPECT_EQ(listed.error(), CoreApiError::rejected(429));
        EXPECT_EQ(listed.error().retry_after_secs(), secs);
    }
}

TEST_F(ApiTest, TextsThatAreNotUtf8AreRepairedInWhatIsPulled) {
    const std::string bad = "Pl\xFFnning";  // "Planning" with its "a" rewritten
    const std::string shown = "Pl\xEF\xBF\xBDnning";
    const std::string meeting =
        R"({"meeting_id":"m0","started_at_ms":1,"ended_at_ms":3,"duration_ms":2,"title":"TITLE","notes":"n","notes_version":4,"team_id":"t1","recorded_by":{"name":"Ana","color":"FF0000"}})";
    auto titled = [&](std::string id, const std::string& title) {
        std::string m = meeting;
        m.replace(m.find("m0"), 2, id);
        m.replace(m.find("TITLE"), 5, title);
        return m;
    };
    struct Case {
        std::string name;
        std::string path;
        std::string body;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"meetings", "/meetings",
         "[" + titled("m1", "Standup") + "," + titled("m2", bad) + "," + titled("m3", "Retro") + "]",
         [&] {
             auto listed = api.list_meetings(session);
             ASSERT_TRUE(listed.ok());
             ASSERT_EQ(listed->size(), 3u);
             EXPECT_EQ((*listed)[0].title, "Standup");
             EXPECT_EQ((*listed)[1].title, shown);
             EXPECT_EQ((*listed)[2].title, "Retro");
         }},
        // A sequence cut short by the closing quote, and a lead byte with one good continuation byte.
        {"folders", "/folders",
         "[{\"id\":\"f1\",\"team_id\":\"t1\",\"name\":\"A\xE2\x82\",\"color\":\"5f6372\"},"
         "{\"id\":\"f2\",\"team_id\":\"t1\",\"name\":\"B\",\"color\":\"5f6372\"}]",
         [&] {
             auto folders = api.folders(session);
             ASSERT_TRUE(folders.ok());
             ASSERT_EQ(folders->size(), 2u);
             EXPECT_EQ((*folders)[0].name, "A\xEF\xBF\xBD");
             EXPECT_EQ((*folders)[1].name, "B");
         }},
        {"transcript", kPath + "/transcript",
         "{\"closed\":true,\"lines\":[{\"channel\":\"mic\",\"line_seq\":1,\"start_sample\":0,\"end_sample\":"
         "1,"
         "\"text\":\"" +
             bad + "\"}]}",
         [&] {
             auto transcript = api.transcript(session, kMeeting);
             ASSERT_TRUE(transcript.ok());
             ASSERT_EQ(transcript->lines.size(), 1u);
             EXPECT_EQ(transcript->lines[0].text, shown);
         }},
        {"enhanced notes", kPath + "/enhanced-notes",
         "{\"state\":\"ready\",\"body\":\"# " + bad + "\",\"title\":\"T\",\"body_version\":2}",
         [&] {
             auto note = api.enhanced_notes(session, kMeeting);
             ASSERT_TRUE(note.ok());
             EXPECT_EQ(note->body, "# " + shown);
         }},
        {"reminders", "/reminders",
         "{\"reminders\":[{\"id\":\"r1\",\"team_id\":\"t\",\"title\":\"" + bad +
             "\",\"note\":\"\",\"position\":1.5,\"source_keys\":[],\"version\":2,\"deleted\":false},"
             "{\"id\":\"r2\",\"team_id\":\"t\",\"title\":\"Call\",\"note\":\"\",\"position\":2,\"source_"
             "keys\":[],"
             "\"version\":1,\"deleted\":false}],\"suggestions\":[],\"cursor\":9}",
         [&] {
             auto changes = api.reminder_changes(session, 0);
             ASSERT_TRUE(changes.ok());
             ASSERT_EQ(changes->reminders.size(), 2u);
             EXPECT_EQ(changes->reminders[0].title, shown);
             EXPECT_EQ(changes->reminders[1].title, "Call");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logging::Capture capture;
        fake.on("GET", c.path, Reply::json(200, c.body));
        c.check();
        auto repaired =
            capture.find("repaired text from the server that was not UTF-8", "client_core::sync::http");
        ASSERT_EQ(repaired.size(), 1u);
        EXPECT_EQ(repaired[0].field("pulled"), c.name);
    }

    // The server's copy in a conflict answers what was sent: not repaired.
    fake.on("PUT", kPath + "/notes",
            Reply::json(409, "{\"title\":\"" + bad + "\",\"notes\":\"n\",\"notes_version\":5}"));
    auto conflict = api.put_notes(session, kMeeting, {"t", "n", 4});
    ASSERT_FALSE(conflict.ok());
    EXPECT_EQ(conflict.error(), CoreApiError::rejected(409));
}

TEST_F(ApiTest, LiveTokenAndResume) {
    fake.on("POST", kPath + "/live-transcription/token",
            Reply::json(201, R"(["wss://live.example/x","tok-secret"])"));
    auto token = api.live_token(session, kMeeting);
    ASSERT_TRUE(token.ok());
    EXPECT_EQ(*token, (sync::api::LiveToken{"wss://live.example/x", "tok-secret"}));
    EXPECT_EQ(sync::api::debug_text(*token).find("tok-secret"), std::string::npos);

    fake.on("POST", kPath + "/live-transcription/token", Reply::json(200, R"({"url":"wss://x"})"));
    auto missing = api.live_token(session, kMeeting);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), CoreApiError::rejected(200));

    fake.on("POST", kPath + "/resume",
            Reply::json(200, R"({"start_sample":96000,"next_seq":{"mic":7,"system":3},"duration_ms":2000})"));
    auto resumed = api.resume(session, kMeeting);
    ASSERT_TRUE(resumed.ok());
    EXPECT_EQ(*resumed, (sync::api::ResumedMeeting{96000, 7, 3, 2000}));
}

TEST_F(ApiTest, IdentifiersAreOnePathSegment) {
    fake.otherwise([](const Received&) { return Reply::empty(204); });
    struct Case {
        std::string id;
        std::string target;
    };
    for (const Case& c :
         {Case{kMeeting, kPath + "/end"}, Case{"../me", "/meetings/..%2Fme/end"},
          Case{"..", "/meetings/%2E%2E/end"}, Case{".", "/meetings/%2E/end"},
          Case{"a b?c#d", "/meetings/a%20b%3Fc%23d/end"}, Case{"é", "/meetings/%C3%A9/end"}}) {
        fake.clear();
        EXPECT_TRUE(api.end(session, c.id, 1, 1).ok());
        EXPECT_EQ(only_request().target, c.target) << c.id;
    }
}

TEST(ApiBaseUrl, IsFollowedDirectlyByThePath) {
    CoreApiFake fake;
    fake.otherwise([](const Received&) { return Reply::json(200, "{}"); });
    meetings::Session session{"s", "d"};
    for (auto [suffix, target] : {std::pair{"", "/health"}, std::pair{"/api", "/api/health"},
                                  std::pair{"/api/", "/api//health"}, std::pair{"/", "//health"}}) {
        sync::http::HttpCoreApi api(fake.base_url() + suffix);
        ASSERT_TRUE(api.health(session).ok());
        EXPECT_EQ(fake.last().target, target);
    }
}

TEST(ApiDeadlines, NoHeadWithinTheCallLimitIsUnreachable) {
    CoreApiFake fake;
    Reply slow = Reply::json(200, "{}");
    slow.head_delay = 800ms;
    fake.otherwise([slow](const Received&) { return slow; });
    sync::http::AgentOptions options;
    options.limits.call = 300ms;
    sync::http::HttpCoreApi api(fake.base_url(), sync::http::Agent(options));
    meetings::Session session{"s", "d"};
    auto r = api.health(session);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), CoreApiError::unreachable());
}

// The body never came whole: the answer is as unreachable as one whose head never came, and is no refusal.
TEST(ApiDeadlines, ABodyCutOffByTheCallLimitIsUnreachable) {
    CoreApiFake fake;
    Reply slow = Reply::json(201, R"({"url":"wss://x","token":"t"})");
    slow.body_split = 5;
    slow.body_delay = 800ms;
    fake.otherwise([slow](const Received&) { return slow; });
    sync::http::AgentOptions options;
    options.limits.call = 300ms;
    sync::http::HttpCoreApi api(fake.base_url(), sync::http::Agent(options));
    meetings::Session session{"s", "d"};
    auto token = api.live_token(session, kMeeting);
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error(), CoreApiError::unreachable());
    // A call that reads no body succeeds on the head alone.
    EXPECT_TRUE(api.retry_enhance(session, kMeeting).ok());
}

TEST(ApiDeadlines, AnAbsentServerIsUnreachable) {
    std::string url;
    {
        CoreApiFake gone;
        url = gone.base_url();
    }
    sync::http::HttpCoreApi api(url);
    auto r = api.check_session({"s", "d"});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), CoreApiError::unreachable());
}

}  // namespace
}  // namespace client_core::api_tests
