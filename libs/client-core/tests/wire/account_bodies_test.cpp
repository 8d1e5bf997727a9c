#include <gtest/gtest.h>

#include <string>

#include "account/http/bodies.hpp"

namespace pj = protocol::json;
using namespace client_core::account;
using namespace client_core::account::http;

namespace {

template <typename T>
std::string error_of(std::string_view text) {
    auto r = pj::read_body_from_bytes<T>(text);
    return r.ok() ? "<ok>" : r.error().message();
}

const char* kPerson = R"({"id":"p","name":"Ana","email":"ana@example.com","color":"5F6372"})";
const char* kTeam = R"({"id":"t","name":"Home","color":"5F6372","kind":"personal","role":"owner"})";
const char* kReceived =
    R"({"id":"i","team":{"id":"t2","name":"Work","color":"00ff80"},"inviter_name":"Bo","inviter_color":"abcdef",)"
    R"("expires_at_ms":-5})";

std::string account_json(std::string_view extra = "") {
    return std::string(R"({"person":)") + kPerson + R"(,"teams":[)" + kTeam + "]" + std::string(extra) + "}";
}

}  // namespace

TEST(AccountBodies, ArrayFormsAndTexts) {
    struct Case {
        const char* name;
        std::string (*error)(std::string_view);
        const char* array;
        const char* short_array;
        const char* short_error;
    };
    const Case cases[] = {
        {"TeamBody", error_of<TeamBody>, R"(["t","n","5F6372","shared","member"])", R"(["t","n","5F6372","shared"])",
         "invalid length 4, expected struct TeamBody with 5 elements"},
        {"PersonBody", error_of<PersonBody>, R"(["p","n","e","5F6372"])", R"(["p","n","e"])",
         "invalid length 3, expected struct PersonBody with 4 elements"},
        {"IdentityBody", error_of<IdentityBody>, R"(["apple",null])", R"(["apple"])",
         "invalid length 1, expected struct IdentityBody with 2 elements"},
        {"PreviewReplyBody", error_of<PreviewReplyBody>, R"([["n","e"]])", "[]",
         "invalid length 0, expected struct PreviewReplyBody with 1 element"},
        {"AccountBody", error_of<AccountBody>, R"([["p","n","e","5F6372"],[]])", R"([["p","n","e","5F6372"]])",
         "invalid length 1, expected struct AccountBody with 4 elements"},
        {"PeopleBody", error_of<PeopleBody>, R"([[]])", "[]",
         "invalid length 0, expected struct PeopleBody with 3 elements"},
        {"InvitationPreviewBody", error_of<InvitationPreviewBody>, R"([["t","n","5F6372"],"Bo"])",
         R"([["t","n","5F6372"]])", "invalid length 1, expected struct InvitationPreviewBody with 3 elements"},
        {"SessionBody", error_of<SessionBody>, R"(["s","Mac","M1",5,true])", R"(["s","Mac","M1",5])",
         "invalid length 4, expected struct SessionBody with 5 elements"},
        {"DeletionBody", error_of<DeletionBody>, R"([0,[],[],[]])", R"([0,[],[]])",
         "invalid length 3, expected struct DeletionBody with 4 elements"},
        {"InvitationBody", error_of<InvitationBody>, R"(["i","e",1])", R"(["i","e"])",
         "invalid length 2, expected struct InvitationBody with 3 elements"},
        {"LinkBody", error_of<LinkBody>, R"([true,"u"])", R"([true])",
         "invalid length 1, expected struct LinkBody with 2 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error(c.array), "<ok>");
        EXPECT_EQ(c.error(c.short_array), c.short_error);
        EXPECT_EQ(c.error("true"), std::string("invalid type: boolean `true`, expected struct ") + c.name);
    }
}

TEST(AccountBodies, AccountConversion) {
    auto body = pj::read_body_from_bytes<AccountBody>(account_json(
        R"(,"identities":[{"provider":"apple","email":null},["mystery","x@y"],{"provider":"dev"},)"
        R"({"provider":"Apple"}],"invitations":[)" + std::string(kReceived) + "]"));
    ASSERT_TRUE(body.ok()) << body.error().text();
    auto account = to_account(*body);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->person, (RemotePerson{"p", "Ana", "ana@example.com", 0x5F6372}));
    EXPECT_EQ(account->teams.at(0), (RemoteTeam{"t", "Home", 6251378, true, true}));
    ASSERT_EQ(account->identities.size(), 2u);
    EXPECT_EQ(account->identities[0].provider, Provider::Apple);
    EXPECT_EQ(account->identities[1].provider, Provider::Dev);
    EXPECT_EQ(account->invitations.at(0),
              (ReceivedInvitation{"i", "t2", "Work", 0x00FF80, "Bo", 0xABCDEF, -5}));

    auto plain = pj::read_body_from_bytes<AccountBody>(account_json());
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain->identities.empty());
    EXPECT_EQ(error_of<AccountBody>(std::string(R"({"person":)") + kPerson + "}"), "missing field `teams`");
    EXPECT_EQ(error_of<AccountBody>(account_json(R"(,"identities":null)")), "invalid type: null, expected a sequence");

    auto shared = pj::read_body_from_bytes<TeamBody>(R"({"id":"t","name":"n","color":"5f6372","kind":"Personal","role":"Owner"})");
    EXPECT_EQ(to_team(*shared), (RemoteTeam{"t", "n", 0x5F6372, false, false}));
    for (const char* bad : {"#5f6372", "5f637", "5f63720", "5f637g", ""}) {
        TeamBody t = *shared;
        t.color = bad;
        EXPECT_FALSE(to_team(t)) << bad;
        AccountBody a = *plain;
        a.teams.push_back(t);
        EXPECT_FALSE(to_account(a)) << bad;
    }
    AccountBody bad_person = *plain;
    bad_person.person.color = "red";
    EXPECT_FALSE(to_account(bad_person));
    EXPECT_EQ(error_of<PersonBody>(R"({"name":"n"})"), "missing field `id`");
    EXPECT_EQ(error_of<ReceivedBody>(R"({"id":"i","team":["t","n","c"],"inviter_name":"b","inviter_color":"c","expires_at_ms":1.5})"),
              "invalid type: floating point `1.5`, expected i64");
    EXPECT_EQ(error_of<ReceivedBody>(R"({"id":"i","team":["t","n","c"],"inviter_name":"b","inviter_color":"c","expires_at_ms":1e3})"),
              "invalid type: floating point `1000.0`, expected i64");
}

TEST(AccountBodies, SignedInIsFlattenedAndObjectOnly) {
    auto signed_in = pj::read_body_from_bytes<SignedInBody>(
        std::string(R"({"created":true,"teams":[)") + kTeam + R"(],"extra":{"deep":[[[]]]},"session_id":"s1",)" +
        R"("person":)" + kPerson + R"(,"more":null})");
    ASSERT_TRUE(signed_in.ok()) << signed_in.error().text();
    EXPECT_EQ(signed_in->session_id, "s1");
    EXPECT_TRUE(signed_in->created);
    auto record = to_signed_in(*signed_in);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->account.teams.size(), 1u);

    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"[]", "invalid type: sequence, expected struct SignedInBody"},
        {"{}", "missing field `session_id`"},
        {R"({"session_id":"s"})", "missing field `created`"},
        {R"({"session_id":"s","created":false})", "missing field `person`"},
        {std::string(R"({"session_id":"s","created":false,"person":)") + kPerson + "}", "missing field `teams`"},
        {R"({"session_id":"s","session_id":"s","created":false})", "duplicate field `session_id`"},
        {std::string(R"({"session_id":"s","created":false,"teams":[],"person":)") + kPerson + R"(,"person":)" +
             kPerson + "}",
         "duplicate field `person`"},
        {std::string(R"({"session_id":"s","created":false,"teams":[[1,2,3,4,5,6]],"person":)") + kPerson + "}",
         "invalid type: integer `1`, expected a string"},
        {std::string(R"({"session_id":"s","created":false,"teams":[["t","n","c","k","r","extra"]],"person":)") +
             kPerson + "}",
         "invalid length 6, expected 5 elements in sequence"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of<SignedInBody>(c.text), c.error) << c.text;
    // A kept value is buffered, so it is subject to the depth budget.
    std::string deep = R"({"session_id":"s","created":true,"x":)" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_EQ(error_of<SignedInBody>(deep), "recursion limit exceeded");
}

TEST(AccountBodies, PeoplePreviewSessionsAndDeletion) {
    auto people = pj::read_body_from_bytes<PeopleBody>(
        R"({"members":[{"person_id":"p","name":"n","email":"e","color":"010203","role":"Owner"}],"link":null})");
    ASSERT_TRUE(people.ok());
    auto record = to_people(*people);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->members[0].owner);
    EXPECT_EQ(record->members[0].color, 0x010203u);
    EXPECT_TRUE(record->invitations.empty());
    EXPECT_FALSE(record->link);
    EXPECT_EQ(error_of<PeopleBody>(R"({"invitations":[]})"), "missing field `members`");
    people->members[0].color = "01020";
    EXPECT_FALSE(to_people(*people));

    auto preview = pj::read_body_from_bytes<InvitationPreviewBody>(R"({"team":["t","n","0000ff"],"inviter_name":"b","expires_at_ms":null})");
    ASSERT_TRUE(preview.ok());
    EXPECT_EQ(to_invitation_preview(*preview), (InvitationPreview{"t", "n", 0xFF, "b", std::nullopt}));

    auto sessions = pj::read_list_from_bytes<SessionBody>("[]");
    ASSERT_TRUE(sessions.ok());
    EXPECT_TRUE(sessions->empty());
    EXPECT_EQ(error_of<std::vector<SessionBody>>("{}"), "invalid type: map, expected a sequence");
    EXPECT_EQ(error_of<std::vector<InvitationBody>>(R"([["i","e",1],["i","e"]])"),
              "invalid length 2, expected struct InvitationBody with 3 elements");

    EXPECT_EQ(error_of<DeletionBody>(R"({"personal_notes":-1})"), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(error_of<DeletionBody>(R"({"personal_notes":1,"deleted_teams":[],"blocking_teams":[]})"),
              "missing field `kept_teams`");
    auto deletion = pj::read_body_from_bytes<DeletionBody>(
        R"({"personal_notes":3,"deleted_teams":[["t","n",2]],"kept_teams":[],"blocking_teams":["Ops"]})");
    ASSERT_TRUE(deletion.ok());
    EXPECT_EQ(to_deletion_preview(*deletion), (DeletionPreview{3, {{"t", "n", 2}}, {}, {"Ops"}}));
}

TEST(AccountBodies, DebugTextsRedact) {
    auto signed_in = pj::read_body_from_bytes<SignedInBody>(std::string(R"({"session_id":"sess-123","created":false,"teams":[],"person":)") + kPerson + "}");
    ASSERT_TRUE(signed_in.ok());
    auto record = to_signed_in(*signed_in);
    for (const std::string& text : {debug_text(*signed_in), debug_text(*record)}) {
        EXPECT_EQ(text.find("sess-123"), std::string::npos) << text;
        EXPECT_EQ(text.find("Ana"), std::string::npos) << text;
        EXPECT_EQ(text.find("ana@example.com"), std::string::npos) << text;
        EXPECT_NE(text.find("<redacted>"), std::string::npos) << text;
    }
    DeviceSession session{"sess-9", "Ana's Mac", "M2", 1, true};
    EXPECT_EQ(debug_text(session), R"(DeviceSession { session_id: "<redacted>", device_name: "<redacted>", )"
                                   R"(device_model: "M2", last_seen_at_ms: 1, current: true })");
    TeamPeople people{{}, {}, TeamLink{true, "https://join.example/abc"}};
    EXPECT_EQ(debug_text(people).find("join.example"), std::string::npos);
}
