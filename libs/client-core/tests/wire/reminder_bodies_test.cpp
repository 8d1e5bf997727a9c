#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sync/api/reminders.hpp"

namespace pj = protocol::json;
using namespace client_core::sync::api;

namespace {

template <typename T>
std::string reminder_error_of(std::string_view text) {
    auto r = pj::read_body_from_bytes<T>(text);
    return r.ok() ? "<ok>" : r.error().message();
}

const char* kReminder =
    R"({"id":"r","team_id":"t","title":"T","note":"","position":1.5,"source_keys":["k"],"version":2,"deleted":false})";

}  // namespace

TEST(ReminderBodies, ReminderPresence) {
    auto r = pj::read_body_from_bytes<RemoteReminder>(kReminder);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r->urgency_reason, "");
    EXPECT_FALSE(r->source);
    EXPECT_FALSE(r->list_id);
    struct Case {
        std::string text;
        const char* error;
    };
    std::string base = kReminder;
    auto without = [&](const std::string& key) {
        std::string t = base;
        auto at = t.find("\"" + key + "\"");
        auto end = t.find_first_of(",}", t.find(':', at) + (key == "source_keys" ? 6 : 1));
        t.erase(at, end - at + (t[end] == ',' ? 1 : 0));
        if (t[t.size() - 2] == ',') t.erase(t.size() - 2, 1);
        return t;
    };
    const Case cases[] = {
        {without("source_keys"), "missing field `source_keys`"},
        {without("version"), "missing field `version`"},
        {without("deleted"), "missing field `deleted`"},
        {without("position"), "missing field `position`"},
        {base.substr(0, base.size() - 1) + R"(,"source":{"id":"m"}})", "missing field `kind`"},
        {base.substr(0, base.size() - 1) + R"(,"urgency_reason":null})",
         "invalid type: null, expected a string"},
        {base.substr(0, base.size() - 1) + R"(,"version":3})", "duplicate field `version`"},
        {R"({"id":"r","team_id":"t","title":"T","note":"","position":1,"source_keys":null,"version":2,"deleted":false})",
         "invalid type: null, expected a sequence"},
        {R"({"id":"r","team_id":"t","title":"T","note":"","position":"1","source_keys":[],"version":2,"deleted":false})",
         "invalid type: string \"1\", expected f64"},
        {R"({"id":"r","team_id":"t","title":"T","note":"","position":1,"source_keys":[],"version":2.0,"deleted":false})",
         "invalid type: floating point `2.0`, expected i64"},
        {R"({"id":"r","team_id":"t","title":"T","note":"","position":1,"source_keys":[],"version":2,"deleted":0})",
         "invalid type: integer `0`, expected a boolean"},
    };
    for (const Case& c : cases) EXPECT_EQ(reminder_error_of<RemoteReminder>(c.text), c.error) << c.text;
    auto extra = pj::read_body_from_bytes<RemoteReminder>(base.substr(0, base.size() - 1) +
                                                          R"(,"priority":9,"source":null,"position":3}")");
    EXPECT_FALSE(extra.ok());
    auto with_source = pj::read_body_from_bytes<RemoteReminder>(
        base.substr(0, base.size() - 1) + R"(,"priority":9,"source":["meeting",null]})");
    ASSERT_TRUE(with_source.ok());
    EXPECT_EQ(with_source->source, (RemoteSource{"meeting", std::nullopt}));
    EXPECT_EQ(reminder_error_of<RemoteSource>(R"(["meeting"])"),
              "invalid length 1, expected struct RemoteSource with 2 elements");
}

TEST(ReminderBodies, ArrayForms) {
    const char* twelve = R"(["r","t","T","",null,null,null,3,null,[],1,false])";
    auto r = pj::read_body_from_bytes<RemoteReminder>(twelve);
    ASSERT_TRUE(r.ok()) << r.error().text();
    EXPECT_EQ(r->position, 3.0);
    EXPECT_EQ(reminder_error_of<RemoteReminder>(R"(["r","t","T","",null,null,null,3,null,[],1])"),
              "invalid length 11, expected struct RemoteReminder with 15 elements");
    EXPECT_EQ(reminder_error_of<RemoteReminder>(
                  R"(["r","t","T","",null,null,null,3,null,[],1,false,null,null,"",1])"),
              "trailing characters");
    EXPECT_EQ(reminder_error_of<RemoteSuggestion>(
                  R"(["s","t",["meeting","m"],"T","",null,null,[],"pending",null])"),
              "<ok>");
    EXPECT_EQ(
        reminder_error_of<RemoteSuggestion>(R"(["s","t",["meeting","m"],"T","",null,null,[],"pending"])"),
        "invalid length 9, expected struct RemoteSuggestion with 14 elements");
    EXPECT_EQ(reminder_error_of<RemoteListSuggestion>(R"(["o","n","verde","pending"])"),
              "invalid length 4, expected struct RemoteListSuggestion with 6 elements");
    auto changes = pj::read_body_from_bytes<ReminderChanges>("[[],[],[],[],[],7]");
    ASSERT_TRUE(changes.ok());
    EXPECT_EQ(changes->cursor, 7);
    EXPECT_EQ(reminder_error_of<ReminderChanges>("[[],[]]"),
              "invalid length 5, expected struct ReminderChanges with 6 elements");
    EXPECT_EQ(reminder_error_of<ReminderChanges>("[]"),
              "invalid length 0, expected struct ReminderChanges with 6 elements");
}

TEST(ReminderBodies, ChangesFailAsAWhole) {
    auto c = pj::read_body_from_bytes<ReminderChanges>(R"({"reminders":[],"suggestions":[],"cursor":-3})");
    ASSERT_TRUE(c.ok());
    EXPECT_TRUE(c->lists.empty() && c->list_suggestions.empty() && c->move_suggestions.empty());
    EXPECT_EQ(c->cursor, -3);
    EXPECT_EQ(
        reminder_error_of<ReminderChanges>(R"({"reminders":[],"suggestions":[],"cursor":0,"lists":null})"),
        "invalid type: null, expected a sequence");
    EXPECT_EQ(reminder_error_of<ReminderChanges>(R"({"suggestions":[]})"), "missing field `reminders`");
    EXPECT_EQ(reminder_error_of<ReminderChanges>(R"({"reminders":[],"suggestions":[]})"),
              "missing field `cursor`");
    EXPECT_EQ(reminder_error_of<ReminderChanges>(R"({"reminders":[null],"suggestions":[],"cursor":0})"),
              "invalid type: null, expected struct RemoteReminder");
    EXPECT_EQ(
        reminder_error_of<ReminderChanges>(
            R"({"reminders":[],"suggestions":[],"cursor":0,"list_suggestions":[{"id":"o","name":"n","color":"c","state":"s"}]})"),
        "missing field `item_count`");
    EXPECT_EQ(
        reminder_error_of<RemoteSuggestion>(
            R"({"id":"s","team_id":"t","source":null,"title":"T","note":"","source_keys":[],"state":"pending"})"),
        "invalid type: null, expected struct RemoteSource");
    EXPECT_EQ(reminder_error_of<RemoteSuggestion>(
                  R"({"id":"s","team_id":"t","title":"T","note":"","source_keys":[],"state":"pending"})"),
              "missing field `source`");
}

TEST(ReminderBodies, RequestBodies) {
    ReminderPutBody put{"t",          "Call",       "",  std::nullopt,
                        std::nullopt, std::nullopt, 1.5, std::nullopt,
                        std::nullopt, std::nullopt, ""};
    EXPECT_EQ(pj::to_request_body(put),
              "{\n  \"team_id\": \"t\",\n  \"title\": \"Call\",\n  \"note\": \"\",\n  \"due_date\": null,\n"
              "  \"due_time\": null,\n  \"completed_at_ms\": null,\n  \"position\": 1.5,\n  "
              "\"base_version\": null,\n"
              "  \"list_id\": null,\n  \"urgency\": null,\n  \"urgency_reason\": \"\"\n}");
    put.position = NAN;
    put.base_version = 4;
    put.title = "Say \"hi\"\n";
    std::string text = pj::to_request_body(put);
    EXPECT_NE(text.find("\"position\": null,"), std::string::npos);
    EXPECT_NE(text.find("\"base_version\": 4,"), std::string::npos);
    EXPECT_NE(text.find(R"("title": "Say \"hi\"\n")"), std::string::npos);
    EXPECT_EQ(pj::to_request_body(ListPutBody{"Casa", "verde", 2, std::nullopt}),
              "{\n  \"name\": \"Casa\",\n  \"color\": \"verde\",\n  \"position\": 2.0,\n  \"base_version\": "
              "null\n}");
    EXPECT_EQ(pj::to_json(ListSuggestionAcceptBody{"l", "n", "ouro"}),
              R"({"list_id":"l","name":"n","color":"ouro"})");
    EXPECT_EQ(
        pj::to_json(SuggestionAcceptBody{"r", "t", "T", "N", "2024-01-02", std::nullopt, -0.5, "l"}),
        R"({"reminder_id":"r","team_id":"t","title":"T","note":"N","due_date":"2024-01-02","due_time":null,)"
        R"("position":-0.5,"list_id":"l"})");
}

TEST(ReminderBodies, SourceKeysText) {
    std::vector<std::string> keys{"a", "b\"c", "é"};
    std::string text = source_keys_text(keys);
    EXPECT_EQ(text, "[\"a\",\"b\\\"c\",\"é\"]");
    auto back = parse_source_keys(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, keys);
    EXPECT_EQ(source_keys_text({}), "[]");
    EXPECT_FALSE(parse_source_keys("[1]").ok());
}
