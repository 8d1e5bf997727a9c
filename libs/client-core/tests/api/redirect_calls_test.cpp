// Redirected calls of both clients against the local fake: a change is never turned into a GET whose
// success would count as the change's, and a same-origin redirect keeps the person signed in.
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace client_core::api_tests {
namespace {

using account::AccountError;
using sync::api::CoreApiError;

const std::string kPath = std::string("/meetings/") + kMeeting;

Reply redirect(unsigned status, std::string location) {
    Reply r = Reply::empty(status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

// Every path but the redirected one answers as a server that took the change would.
Reply moved_answer(const Received& r) {
    if (r.path() == "/moved") return Reply::json(200, R"({"notes_version": 9})");
    return Reply::empty(404);
}

TEST_F(ApiTest, AChangeRedirectedByAMoveThatWouldTurnItIntoAGetFailsWithTheRedirectStatus) {
    for (unsigned status : {301u, 302u, 303u}) {
        SCOPED_TRACE(status);
        fake.clear();
        fake.otherwise(moved_answer);
        fake.on("DELETE", kPath, redirect(status, "/moved"));
        fake.on("PUT", kPath + "/notes", redirect(status, "/moved"));

        std::vector<std::string> removed;
        auto deleted = account.delete_meeting(
            session, [&](const std::string& id) { removed.push_back(id); }, kMeeting);
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.error(), AccountError::rejected(static_cast<std::uint16_t>(status)));
        EXPECT_TRUE(removed.empty());

        auto notes = api.put_notes(session, kMeeting, {"T", "N", 3});
        ASSERT_FALSE(notes.ok());
        EXPECT_EQ(notes.error(), CoreApiError::rejected(static_cast<std::uint16_t>(status)));

        for (const Received& r : fake.received()) EXPECT_NE(r.path(), "/moved") << r.method;
    }
}

TEST_F(ApiTest, AChangeFollowsA307Or308OnItsOwnOriginUnchanged) {
    fake.on("DELETE", kPath, redirect(307, kPath + "/"));
    fake.on("DELETE", kPath + "/", Reply::empty(204));
    fake.on("PUT", kPath + "/notes", redirect(308, "/moved"));
    fake.on("PUT", "/moved", Reply::json(200, R"({"notes_version": 9})"));

    std::vector<std::string> removed;
    ASSERT_TRUE(account
                    .delete_meeting(
                        session, [&](const std::string& id) { removed.push_back(id); }, kMeeting)
                    .ok());
    EXPECT_EQ(removed, std::vector<std::string>{kMeeting});

    auto notes = api.put_notes(session, kMeeting, {"T", "N", 3});
    ASSERT_TRUE(notes.ok());
    EXPECT_EQ(std::get<sync::api::NotesSent>(*notes).notes_version, 9);
    Received moved = fake.last();
    EXPECT_EQ(moved.method, "PUT");
    expect_session_headers(moved);
    expect_json_body(moved, "{\n  \"title\": \"T\",\n  \"notes\": \"N\",\n  \"base_version\": 3\n}");
}

TEST_F(ApiTest, ATrailingSlashRedirectKeepsThePersonSignedIn) {
    // The new place answers only a request that still carries the session.
    fake.otherwise([](const Received& r) {
        if (r.header("Authorization") != "Bearer sess-1") return Reply::json(401, R"({"reason":"revoked"})");
        if (r.path() == "/sessions/current/") return Reply::json(200, "{}");
        if (r.path() == "/sessions/") return Reply::json(200, "[]");
        return Reply::empty(404);
    });
    fake.on("GET", "/sessions/current", redirect(308, "/sessions/current/"));
    fake.on("GET", "/sessions", redirect(301, fake.base_url() + "/sessions/"));

    auto checked = api.check_session(session);
    EXPECT_TRUE(checked.ok()) << (checked.ok() ? "" : debug_text(checked.error()));
    auto sessions = account.sessions(session);
    EXPECT_TRUE(sessions.ok()) << (sessions.ok() ? "" : account::debug_text(sessions.error()));
    auto all = fake.received();
    EXPECT_EQ(all.size(), 4u);
    for (const Received& r : all) expect_session_headers(r);
}

TEST_F(ApiTest, ACallCarryingTheDeviceIdIsNotFollowedToAnotherOrigin) {
    CoreApiFake elsewhere;
    elsewhere.otherwise([](const Received&) { return Reply::json(200, "[]"); });
    fake.on("GET", "/meetings", redirect(302, elsewhere.base_url() + "/meetings"));
    fake.on("POST", "/teams", redirect(307, elsewhere.base_url() + "/teams"));

    auto listed = api.list_meetings(session);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error(), CoreApiError::rejected(302));
    auto team = account.create_team(session, "T", 0x112233);
    ASSERT_FALSE(team.ok());
    EXPECT_EQ(team.error(), AccountError::rejected(307));
    EXPECT_TRUE(elsewhere.received().empty());
}

}  // namespace
}  // namespace client_core::api_tests
