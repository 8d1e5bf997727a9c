// Display texts, debug forms, interface bytes and redacted record texts of the server talk.
#include <gtest/gtest.h>

#include "account/error.hpp"
#include "account/http/requests.hpp"
#include "account/records.hpp"
#include "audio/socket_error.hpp"
#include "sync/api/core_api.hpp"
#include "sync/http/transport.hpp"

namespace client_core::api_tests {
namespace {

using account::AccountError;
using sync::api::EndReason;

TEST(AccountErrorTexts, DisplayDebugAndInterfaceForms) {
    struct Case {
        AccountError error;
        std::string display;
        std::string debug;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {AccountError::unreachable(), "core api unreachable", "Unreachable", {0, 0, 0, 1}},
        {AccountError::unauthorized(EndReason::Revoked),
         "session rejected",
         "Unauthorized { reason: Revoked }",
         {0, 0, 0, 2, 0, 0, 0, 2}},
        {AccountError::unauthorized(EndReason::AccountDeleted),
         "session rejected",
         "Unauthorized { reason: AccountDeleted }",
         {0, 0, 0, 2, 0, 0, 0, 3}},
        {AccountError::unauthorized(EndReason::Ended),
         "session rejected",
         "Unauthorized { reason: Ended }",
         {0, 0, 0, 2, 0, 0, 0, 1}},
        {AccountError::provider_unavailable(),
         "sign-in provider unavailable",
         "ProviderUnavailable",
         {0, 0, 0, 3}},
        {AccountError::rejected(403),
         "core api rejected the request with status 403",
         "Rejected { status: 403 }",
         {0, 0, 0, 4, 0x01, 0x93}},
        {AccountError::rejected(404),
         "core api rejected the request with status 404",
         "Rejected { status: 404 }",
         {0, 0, 0, 4, 0x01, 0x94}},
        {AccountError::limited(30),
         "core api asked to wait 30s",
         "Limited { retry_after_secs: 30 }",
         {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 30}},
        {AccountError::limited(0),
         "core api asked to wait 0s",
         "Limited { retry_after_secs: 0 }",
         {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display_text(c.error), c.display);
        EXPECT_EQ(debug_text(c.error), c.debug);
        EXPECT_EQ(interface_bytes(c.error), c.bytes) << c.debug;
    }
}

TEST(AccountErrorTexts, RetryAfterValues) {
    struct Case {
        std::optional<std::string> value;
        std::uint64_t seconds;
    };
    std::vector<Case> cases = {
        {"30", 30},
        {" 30 ", 30},
        {"\t30\t", 30},
        {"+30", 30},
        {"0", 0},
        {"007", 7},
        {"-1", 1},
        {"1.5", 1},
        {"soon", 1},
        {"", 1},
        {"  ", 1},
        {"+", 1},
        {"++3", 1},
        {"3 0", 1},
        {"30s", 1},
        {std::nullopt, 1},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 1},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", 1},
        {"3\x7F", 1},
        {"3\xC3\xA9", 1},
        {std::string("3\0", 2), 1},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> v;
        if (c.value) v = *c.value;
        EXPECT_EQ(account::retry_after_secs(v), c.seconds) << (c.value ? *c.value : "(none)");
    }
}

TEST(CoreApiErrorTexts, DebugForms) {
    using sync::api::CoreApiError;
    EXPECT_EQ(debug_text(CoreApiError::unreachable()), "Unreachable");
    EXPECT_EQ(debug_text(CoreApiError::conflict()), "Conflict");
    EXPECT_EQ(debug_text(CoreApiError::unauthorized(EndReason::Revoked)), "Unauthorized(Revoked)");
    EXPECT_EQ(debug_text(CoreApiError::unauthorized(EndReason::AccountDeleted)),
              "Unauthorized(AccountDeleted)");
    EXPECT_EQ(debug_text(CoreApiError::unauthorized(EndReason::Ended)), "Unauthorized(Ended)");
    EXPECT_EQ(debug_text(CoreApiError::rejected(503)), "Rejected(503)");
    EXPECT_EQ(debug_text(CoreApiError::session_changed()), "SessionChanged");
}

TEST(SocketErrorTexts, DisplayAndDebugNeverShowTheSession) {
    using audio::socket::SocketError;
    struct Case {
        SocketError error;
        std::string display;
        std::string debug;
    };
    std::vector<Case> cases = {
        {SocketError::unreachable(), "the Core API is unreachable", "Unreachable"},
        {SocketError::refused(403), "the Core API refused the audio connection with status 403",
         "Refused(403)"},
        {SocketError::session_refused({"sess-secret", "dev"}, EndReason::Revoked),
         "the Core API refused the session", "SessionRefused(Revoked)"},
        {SocketError::session_ended(EndReason::AccountDeleted), "the Core API ended the session",
         "SessionEnded(AccountDeleted)"},
        {SocketError::closed(), "the audio connection closed", "Closed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display_text(c.error), c.display);
        EXPECT_EQ(debug_text(c.error), c.debug);
    }
    EXPECT_EQ(meetings::debug_text(meetings::Session{"sess-secret", "dev-1"}),
              R"(Session { session_id: "<redacted>", device_id: "dev-1" })");
}

TEST(RecordTexts, NamesAddressesLinksAndSessionsAreRedacted) {
    using namespace account;
    DeletionPreview deletion{4, {{"t1", "Design", 2}}, {{"t2", "Ops", 1}}, {"A", "B", "C"}};
    struct Case {
        std::string text;
        std::string expected;
    };
    std::vector<Case> cases = {
        {debug_text(RemoteTeam{"t1", "Design", 0x5F6372, true, true}),
         R"(RemoteTeam { id: "t1", name: "<redacted>", color: 6251378, personal: true, owner: true })"},
        {debug_text(RemotePerson{"p1", "Ana", "ana@example.com", 255}),
         R"(RemotePerson { id: "p1", name: "<redacted>", email: "<redacted>", color: 255 })"},
        {debug_text(ReceivedInvitation{"i1", "t1", "Design", 1, "Ana", 2, -5}),
         R"(ReceivedInvitation { id: "i1", team_id: "t1", team_name: "<redacted>", inviter_name: "<redacted>", expires_at_ms: -5, .. })"},
        {debug_text(TeamMember{"p1", "Ana", "a@x", 3, false}),
         R"(TeamMember { person_id: "p1", owner: false, .. })"},
        {debug_text(PendingInvitation{"i1", "bo@example.com", 9}),
         R"(PendingInvitation { id: "i1", email: "<redacted>", expires_at_ms: 9 })"},
        {debug_text(TeamLink{true, "https://join.example/x"}),
         R"(TeamLink { enabled: true, url: "<redacted>" })"},
        {debug_text(InvitationPreview{"t1", "Design", 1, "Ana", std::nullopt}),
         R"(InvitationPreview { team_id: "t1", team_name: "<redacted>", inviter_name: "<redacted>", expires_at_ms: None, .. })"},
        {debug_text(InvitationPreview{"t1", "Design", 1, "Ana", 7}),
         R"(InvitationPreview { team_id: "t1", team_name: "<redacted>", inviter_name: "<redacted>", expires_at_ms: Some(7), .. })"},
        {debug_text(DeviceSession{"sess-9", "Ana's Mac", "Mac14,2", 1, true}),
         R"(DeviceSession { session_id: "<redacted>", device_name: "<redacted>", device_model: "Mac14,2", last_seen_at_ms: 1, current: true })"},
        {debug_text(TeamNotes{"t1", "Design", 12}),
         R"(TeamNotes { team_id: "t1", name: "<redacted>", notes: 12 })"},
        {debug_text(deletion),
         R"(DeletionPreview { personal_notes: 4, deleted_teams: [TeamNotes { team_id: "t1", name: "<redacted>", notes: 2 }], kept_teams: [TeamNotes { team_id: "t2", name: "<redacted>", notes: 1 }], blocking_teams: 3 })"},
        {debug_text(SignInCodePreview{"Ana", "ana@example.com"}),
         R"(SignInCodePreview { name: "<redacted>", email: "<redacted>" })"},
        {debug_text(SignedIn{"sess-1", {}, true}),
         R"(SignedIn { session_id: "<redacted>", created: true, .. })"},
        {debug_text(TeamMember{"p\"1", "", "", 0, true}),
         R"(TeamMember { person_id: "p\"1", owner: true, .. })"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

    RemoteAccount account{{"p1", "Ana", "ana@example.com", 1},
                          {{"t1", "Design", 2, false, false}},
                          {{Provider::Google, "ana@gmail.com"}},
                          {{"i1", "t1", "Design", 1, "Bo", 2, 3}}};
    TeamPeople people{{{"p1", "Ana", "ana@example.com", 1, true}},
                      {{"i1", "bo@example.com", 1}},
                      TeamLink{true, "https://join.example/x"}};
    for (const std::string& text : {debug_text(account), debug_text(people), debug_text(deletion)}) {
        for (const char* secret : {"Ana", "ana@", "Design", "Bo", "bo@", "join.example", "Ops"}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
        }
    }
    EXPECT_EQ(debug_text(Provider::Dev), "Dev");
}

TEST(RequestTexts, ColoursAndPathSegments) {
    EXPECT_EQ(account::http::color_text(0x5F6372), "5F6372");
    EXPECT_EQ(account::http::color_text(0xFF), "0000FF");
    EXPECT_EQ(account::http::color_text(0), "000000");
    EXPECT_EQ(account::http::color_text(0x1ABCDEF), "1ABCDEF");
    EXPECT_EQ(account::http::color_text(0xFFFFFFFF), "FFFFFFFF");

    struct Case {
        std::string id;
        std::string segment;
    };
    for (const Case& c :
         {Case{"0F8FAD5B-d9cb-469f-a165-70867728950e", "0F8FAD5B-d9cb-469f-a165-70867728950e"},
          Case{".", "%2E"}, Case{"..", "%2E%2E"}, Case{"...", "..."}, Case{"a.b", "a.b"},
          Case{"../me", "..%2Fme"}, Case{"a/b", "a%2Fb"}, Case{"a%2Fb", "a%252Fb"},
          Case{"x?y=1#z", "x%3Fy%3D1%23z"}, Case{"a b", "a%20b"}, Case{"~_-", "~_-"}, Case{"\r\n", "%0D%0A"},
          Case{"", ""}}) {
        EXPECT_EQ(sync::http::path_segment(c.id), c.segment) << c.id;
    }
}

}  // namespace
}  // namespace client_core::api_tests
