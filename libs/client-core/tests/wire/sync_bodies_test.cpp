#include <gtest/gtest.h>

#include <string>

#include "logging/logging.hpp"
#include "sync/http/bodies.hpp"

namespace pj = protocol::json;
using namespace client_core::sync::http;
using client_core::sync::api::EndReason;

namespace {

template <typename T>
std::string error_of(std::string_view text) {
    auto r = pj::read_body_from_bytes<T>(text);
    return r.ok() ? "<ok>" : r.error().message();
}

const char* kMeeting =
    R"({"meeting_id":"m","started_at_ms":1,"ended_at_ms":2,"duration_ms":3,"title":"T","notes":"N",)"
    R"("notes_version":4,"team_id":"t","recorded_by":{"person_id":null,"name":"R","color":"ff0000"}})";

struct Recorder {
    std::optional<std::string> person_id;
    std::string name;
    std::uint32_t color;
};
struct Folder {
    std::string id, team_id, name;
    std::uint32_t color;
};

}  // namespace

// One row per body: a full object, the same in array form, and the expected failures.
struct BodyCase {
    const char* name;
    std::string (*error)(std::string_view);
    const char* object;
    const char* array;
    const char* missing;  // object lacking keys; its error names the first in field order
    const char* missing_error;
    const char* short_array;
    const char* short_error;
};

TEST(SyncBodies, ObjectArrayMissingAndShortForms) {
    const BodyCase cases[] = {
        {"MeetingBody", error_of<MeetingBody>, kMeeting,
         R"(["m",1,2,3,"T","N",4,"t",null,[null,"R","ff0000"]])", R"({"started_at_ms":1})",
         "missing field `meeting_id`", R"(["m",1,2,3,"T","N",4,"t",null])",
         "invalid length 9, expected struct MeetingBody with 12 elements"},
        {"RecorderBody", error_of<RecorderBody>, R"({"name":"R","color":"00ff00"})", R"([null,"R","00ff00"])",
         R"({"name":"R"})", "missing field `color`", R"([null,"R"])",
         "invalid length 2, expected struct RecorderBody with 3 elements"},
        {"StoredNotesBody", error_of<StoredNotesBody>, R"({"title":"a","notes":"b","notes_version":2})",
         R"(["a","b",2,null,null])", R"({"title":"a","notes":"b","last_edited_by":null})",
         "missing field `notes_version`", R"(["a","b",2,null])",
         "invalid length 4, expected struct StoredNotesBody with 5 elements"},
        {"PlacementBody", error_of<PlacementBody>, R"({"team_id":"t"})", R"(["t",null])", "{}",
         "missing field `team_id`", R"(["t"])", "invalid length 1, expected struct PlacementBody with 2 elements"},
        {"FolderBody", error_of<FolderBody>, R"({"id":"f","team_id":"t","name":"n","color":"0000ff"})",
         R"(["f","t","n","0000ff"])", R"({"id":"f","team_id":"t","name":"n"})", "missing field `color`",
         R"(["f","t","n"])", "invalid length 3, expected struct FolderBody with 4 elements"},
        {"LineBody", error_of<LineBody>, R"({"channel":"mic","line_seq":1,"start_sample":2,"end_sample":3,"text":"x"})",
         R"(["mic",1,2,3,"x"])", R"({"channel":"mic","line_seq":1,"start_sample":2,"text":"x"})",
         "missing field `end_sample`", R"(["mic",1,2,3])",
         "invalid length 4, expected struct LineBody with 7 elements"},
        {"TranscriptBody", error_of<TranscriptBody>, R"({"closed":false,"lines":[]})", R"([false,[]])",
         R"({"closed":false})", "missing field `lines`", R"([false])",
         "invalid length 1, expected struct TranscriptBody with 3 elements"},
        {"ResumedBody", error_of<ResumedBody>, R"({"start_sample":5,"next_seq":{"mic":7,"system":3},"duration_ms":9})",
         R"([5,[7,3],9])", R"({"start_sample":5,"duration_ms":9})", "missing field `next_seq`", R"([5,[7,3]])",
         "invalid length 2, expected struct ResumedBody with 3 elements"},
        {"EnhancedBody", error_of<EnhancedBody>, R"({"state":"ready","body":"b"})", R"(["ready","b",null])",
         R"({"body":"b"})", "missing field `state`", R"(["ready","b"])",
         "invalid length 2, expected struct EnhancedBody with 4 elements"},
        {"BodyVersionBody", error_of<BodyVersionBody>, R"({"body_version":3})", "[3]", "{}",
         "missing field `body_version`", "[]", "invalid length 0, expected struct BodyVersionBody with 1 element"},
        {"NotesVersionBody", error_of<NotesVersionBody>, R"({"notes_version":3})", "[3]", "{}",
         "missing field `notes_version`", "[]", "invalid length 0, expected struct NotesVersionBody with 1 element"},
        {"LiveTokenBody", error_of<LiveTokenBody>, R"({"url":"wss://x","token":"s"})", R"(["wss://x","s"])",
         R"({"url":"wss://x"})", "missing field `token`", R"(["wss://x"])",
         "invalid length 1, expected struct LiveTokenBody with 2 elements"},
        {"ReasonBody", error_of<ReasonBody>, R"({"reason":"revoked"})", R"(["revoked"])", nullptr, nullptr, "[]",
         "invalid length 0, expected struct ReasonBody with 1 element"},
        {"RefusalBody", error_of<RefusalBody>, R"({"error":"list"})", R"(["list"])", nullptr, nullptr, "[]",
         "invalid length 0, expected struct RefusalBody with 1 element"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error(c.object), "<ok>");
        EXPECT_EQ(c.error(c.array), "<ok>");
        if (c.missing) {
            EXPECT_EQ(c.error(c.missing), c.missing_error);
        }
        EXPECT_EQ(c.error(c.short_array), c.short_error);
        std::string name = std::string("struct ") + c.name;
        EXPECT_EQ(c.error("\"x\""), "invalid type: string \"x\", expected " + name);
        EXPECT_EQ(c.error("null"), "invalid type: null, expected " + name);
        EXPECT_EQ(c.error(std::string(c.object) + " x"), "trailing characters");
        // A key no table names is skipped with its value, however it is nested.
        std::string with_extra = std::string(c.object);
        with_extra.insert(1, R"("zz_extra":{"a":[1,{"b":null}],"c":"d"},)");
        if (with_extra[with_extra.size() - 2] == ',') with_extra.erase(with_extra.size() - 2, 1);
        EXPECT_EQ(c.error(with_extra), "<ok>") << with_extra;
    }
}

TEST(SyncBodies, MeetingDefaultsAndDuplicates) {
    auto m = pj::read_body_from_bytes<MeetingBody>(kMeeting);
    ASSERT_TRUE(m.ok());
    EXPECT_FALSE(m->folder_id);
    EXPECT_FALSE(m->last_edited_by);
    EXPECT_FALSE(m->recorded_by.person_id);
    auto ten = pj::read_body_from_bytes<MeetingBody>(R"(["m",1,2,3,"T","N",4,"t","f",["p","R","ff0000"]])");
    ASSERT_TRUE(ten.ok());
    EXPECT_EQ(ten->folder_id, "f");
    EXPECT_FALSE(ten->last_edited_by_name);
    EXPECT_EQ(error_of<MeetingBody>(R"({"title":"a","started_at_ms":1,"title":"a"})"), "duplicate field `title`");
    EXPECT_EQ(error_of<MeetingBody>(R"({"meeting_id":"m","title":"T","started_at_ms":1})"),
              "missing field `ended_at_ms`");
    EXPECT_EQ(error_of<NotesVersionBody>(R"({"notes_version":3.0})"),
              "invalid type: floating point `3.0`, expected i64");
    std::string null_recorder = kMeeting;
    null_recorder.replace(null_recorder.find("{\"person_id\""), std::string::npos, "null}");
    EXPECT_EQ(error_of<MeetingBody>(null_recorder), "invalid type: null, expected struct RecorderBody");
}

TEST(SyncBodies, TranscriptAndLines) {
    EXPECT_EQ(error_of<TranscriptBody>(R"({"closed":true,"lines":[],"resumptions":null})"),
              "invalid type: null, expected a sequence");
    auto line = pj::read_body_from_bytes<LineBody>(
        R"({"channel":"x","line_seq":1,"start_sample":2,"end_sample":3,"text":"t","confidence":1})");
    ASSERT_TRUE(line.ok());
    EXPECT_EQ(line->confidence, 1.0f);
    EXPECT_FALSE(line->language);
    EXPECT_EQ(error_of<LineBody>(R"({"channel":"mic","line_seq":-1})"), "invalid value: integer `-1`, expected u64");
    auto t = pj::read_body_from_bytes<TranscriptBody>(
        R"({"lines":[["mic",1,2,3,"a",0.5,"en"],{"channel":"system","line_seq":2,"start_sample":4,"end_sample":5,)"
        R"("text":"b"}],"closed":false,"resumptions":[[10,20],{"resumed_at_ms":-1,"start_sample":30}]})");
    ASSERT_TRUE(t.ok()) << t.error().text();
    ASSERT_EQ(t->lines.size(), 2u);
    EXPECT_EQ(t->lines[0].language, "en");
    EXPECT_EQ(t->resumptions[1].resumed_at_ms, -1);
    EXPECT_EQ(error_of<TranscriptBody>(R"({"closed":false,"lines":[{"channel":"mic"}]})"),
              "missing field `line_seq`");
    auto resumed = pj::read_body_from_bytes<ResumedBody>(R"({"start_sample":5,"next_seq":{"mic":7,"system":3},"duration_ms":9})");
    ASSERT_TRUE(resumed.ok());
    EXPECT_EQ(resumed->next_seq.mic, 7u);
    EXPECT_EQ(resumed->next_seq.system, 3u);
}

TEST(SyncBodies, EnhancedBodyAndConflictShapes) {
    auto e = pj::read_body_from_bytes<EnhancedBody>(R"({"state":"ready","body":null})");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->body_version, 0);
    EXPECT_EQ(error_of<EnhancedBody>(R"({"state":"ready","body_version":null})"), "invalid type: null, expected i64");

    using C = EnhancedConflictBody;
    auto shape = [](std::string_view text) { return pj::read_body_from_bytes<C>(text); };
    auto not_ready = shape(R"({"error":"note_not_ready","body":"b","body_version":4})");
    ASSERT_TRUE(not_ready.ok());
    EXPECT_EQ(std::get<C::NotReady>(not_ready->shape).error, "note_not_ready");
    auto stored = shape(R"({"body":"b","body_version":4})");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::get<C::Stored>(stored->shape), (C::Stored{"b", 4, std::nullopt, std::nullopt}));
    auto null_error = shape(R"({"error":null,"body":"b","body_version":4,"last_edited_by":"p"})");
    ASSERT_TRUE(null_error.ok());
    EXPECT_EQ(std::get<C::Stored>(null_error->shape).last_edited_by, "p");
    auto twice = shape(R"({"error":"a","error":"b","body":"b","body_version":1})");
    ASSERT_TRUE(twice.ok());
    EXPECT_TRUE(std::holds_alternative<C::Stored>(twice->shape));
    const char* none[] = {R"({"body":"b"})", R"({"body":"b","body_version":4.5})", R"(["note_not_ready"])",
                          R"({"error":"a","error":"b"})", "3"};
    for (const char* text : none) {
        auto r = shape(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_EQ(r.error().message(), "data did not match any variant of untagged enum EnhancedConflictBody");
    }
    EXPECT_EQ(error_of<C>(R"({"body":)"), "EOF while parsing a value");
}

TEST(SyncBodies, HealthStartRefusalAndReason) {
    auto empty = pj::read_body_from_bytes<HealthBody>("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->min_client_version, "");
    EXPECT_FALSE(empty->meetings_ok());
    struct HealthCase {
        const char* text;
        bool ok;
    };
    const HealthCase health[] = {{R"({"modules":{"meetings":"ok","ai":"down"}})", true},
                                 {R"({"modules":{"meetings":"OK"}})", false},
                                 {R"({"modules":{"meetings":"ok "}})", false},
                                 {R"({"modules":{"meetings":"ok","meetings":"down"}})", false},
                                 {R"({"modules":{"meetings":"down","meetings":"ok"}})", true},
                                 {R"(["0.6.1",{"meetings":"ok"}])", true}};
    for (const HealthCase& c : health) {
        auto h = pj::read_body_from_bytes<HealthBody>(c.text);
        ASSERT_TRUE(h.ok()) << c.text;
        EXPECT_EQ(h->meetings_ok(), c.ok) << c.text;
    }
    EXPECT_EQ(error_of<HealthBody>(R"({"min_client_version":null})"), "invalid type: null, expected a string");
    EXPECT_EQ(error_of<HealthBody>(R"({"modules":null})"), "invalid type: null, expected a map");
    EXPECT_EQ(error_of<HealthBody>(R"({"modules":{"meetings":1}})"), "invalid type: integer `1`, expected a string");
    EXPECT_EQ(error_of<HealthBody>(R"(["1",{},3])"), "trailing characters");
    EXPECT_EQ(error_of<StartBody>(R"({"ended":null})"), "invalid type: null, expected a boolean");
    EXPECT_TRUE(pj::read_body_from_bytes<StartBody>("[]").ok());
    EXPECT_TRUE(pj::read_body_from_bytes<StartBody>(R"({"ended":true})")->ended);

    struct ReasonCase {
        const char* body;
        EndReason reason;
    };
    const ReasonCase reasons[] = {{R"({"reason":"revoked"})", EndReason::Revoked},
                                  {R"({"reason":"account_deleted"})", EndReason::AccountDeleted},
                                  {R"(["revoked"])", EndReason::Revoked},
                                  {R"({"reason":"Revoked"})", EndReason::Ended},
                                  {R"({"reason":"ended"})", EndReason::Ended},
                                  {R"({"reason":null})", EndReason::Ended},
                                  {"{}", EndReason::Ended},
                                  {"", EndReason::Ended},
                                  {"<html>", EndReason::Ended},
                                  {"[]", EndReason::Ended}};
    for (const ReasonCase& c : reasons) EXPECT_EQ(end_reason(c.body), c.reason) << c.body;
    std::string big = R"({"reason":"revoked","pad":")" + std::string(1100, 'x') + "\"}";
    EXPECT_EQ(end_reason(big), EndReason::Ended);

    EXPECT_EQ(refusal_code(R"({"error":"name_taken"})"), "name_taken");
    EXPECT_EQ(refusal_code(R"({"error":null})"), std::nullopt);
    EXPECT_EQ(refusal_code(R"({"code":"name_taken"})"), std::nullopt);
    EXPECT_EQ(refusal_code("not json"), std::nullopt);
}

TEST(SyncBodies, ColourRules) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> strict;
    };
    const Case cases[] = {{"5f6372", 0x5F6372}, {"00FF00", 0xFF00}, {"ff0000", 0xFF0000}, {"FfFfFf", 0xFFFFFF},
                          {"#00ff00", std::nullopt}, {"+0ff00", std::nullopt}, {"fff", std::nullopt},
                          {"00ff00ff", std::nullopt}, {"0g0000", std::nullopt}, {"", std::nullopt},
                          {" 00ff0", std::nullopt}, {"ghijkl", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(strict_color(c.text), c.strict) << c.text;
        client_core::logging::Capture capture;
        EXPECT_EQ(parse_color(c.text), c.strict.value_or(kGrafite)) << c.text;
        EXPECT_EQ(capture.find("a listed color does not parse; showing it in grafite", "client_core::sync::http").size(),
                  c.strict ? 0u : 1u)
            << c.text;
    }
    auto folders = pj::read_list_from_bytes<FolderBody>(
        R"([{"id":"a","team_id":"t","name":"A","color":"0000ff"},["b","t","B","ghijkl"]])");
    ASSERT_TRUE(folders.ok());
    auto listed = lenient_folders<Folder>(*folders);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].color, 0x0000FFu);
    EXPECT_EQ(listed[1].color, kGrafite);
    EXPECT_FALSE(strict_folder<Folder>((*folders)[1]));
    EXPECT_EQ(strict_folder<Folder>((*folders)[0])->color, 0x0000FFu);
    auto meeting = pj::read_body_from_bytes<MeetingBody>(kMeeting);
    Recorder r = to_recorder<Recorder>(meeting->recorded_by);
    EXPECT_EQ(r.color, 0xFF0000u);
    EXPECT_EQ(r.name, "R");
}

TEST(SyncBodies, ListsFailAsAWhole) {
    auto bad = pj::read_list_from_bytes<MeetingBody>(std::string("[") + kMeeting + R"(,{"meeting_id":"x"}])");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "missing field `started_at_ms`");
    EXPECT_EQ(error_of<std::vector<FolderBody>>("{}"), "invalid type: map, expected a sequence");
    auto empty = pj::read_list_from_bytes<FolderBody>(" [ ] ");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
}

TEST(SyncBodies, DebugTextsHideSecretsAndNames) {
    auto token = pj::read_body_from_bytes<LiveTokenBody>(R"(["wss://live.example/x","s3cr3t"])");
    ASSERT_TRUE(token.ok());
    EXPECT_EQ(debug_text(*token), R"(LiveTokenBody { url: "wss://live.example/x", token: "<redacted>" })");
    EXPECT_EQ(debug_text(token->to_live_token()), R"(LiveToken { url: "wss://live.example/x", token: "<redacted>" })");
    auto meeting = pj::read_body_from_bytes<MeetingBody>(kMeeting);
    std::string text = debug_text(*meeting);
    EXPECT_EQ(text.find("\"R\""), std::string::npos) << text;
    EXPECT_NE(text.find("recorded_by: RecorderBody { person_id: None, name: \"<redacted>\""), std::string::npos)
        << text;
}
