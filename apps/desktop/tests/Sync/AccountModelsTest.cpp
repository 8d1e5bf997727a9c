// The account values: conversions from the server's and the local store's records, and initials.
#include "Sync/AccountClient.hpp"
#include "Sync/AccountModels.hpp"
#include "RunTask.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

namespace {

const char* kPerson = "AAAAAAAA-0000-4000-8000-000000000001";
const char* kTeamA = "bbbbbbbb-0000-4000-8000-000000000001";
const char* kTeamB = "cccccccc-0000-4000-8000-000000000001";
const char* kInvite = "dddddddd-0000-4000-8000-000000000001";

client_core::RemoteAccount remote() {
    client_core::RemoteAccount a;
    a.person = {kPerson, "Ana", "ana@example.com", 0x123456};
    a.teams = {{kTeamA, "Mine", 0x111111, true, true}, {kTeamB, "Ops", 0x222222, false, false}};
    a.identities = {{client_core::Provider::Google, std::nullopt}, {client_core::Provider::Dev, "d@x"}};
    a.invitations = {{kInvite, kTeamB, "Ops", 2, "Ina", 3, 1500},
                     {kInvite, "bad", "Ops", 2, "Ina", 3, 1500},
                     {"bad", kTeamB, "Ops", 2, "Ina", 3, 1500},
                     {"eeeeeeee-0000-4000-8000-000000000001", kTeamA, "Mine", 1, "Bo", 4, -2000}};
    return a;
}

}  // namespace

TEST(AccountModels, RemoteAccount) {
    const auto account = Account::from(remote());
    ASSERT_TRUE(account);
    EXPECT_EQ(Identifiers::upper(account->person.id), kPerson);
    ASSERT_EQ(account->teams.size(), 2u);
    EXPECT_EQ(account->teams[0].name, "Personal");
    EXPECT_EQ(account->teams[0].color, 0x111111u);
    EXPECT_EQ(account->teams[1].name, "Ops");
    EXPECT_EQ(account->teams[1].myRole, Role::member);
    ASSERT_EQ(account->invitations.size(), 2u);  // the two with bad ids dropped one by one
    EXPECT_EQ(account->invitations[0].source, Invitation::Source::received(*Identifiers::parse(kInvite)));
    EXPECT_EQ(account->invitations[0].expiresAt, feature::Date{1.5});
    EXPECT_EQ(account->invitations[1].expiresAt, feature::Date{-2.0});
    EXPECT_FALSE(account->invitations[0].team.isPersonal);
    EXPECT_EQ(account->identities.size(), 2u);
    EXPECT_EQ(account->personalTeamID(), Identifiers::parse(kTeamA));

    auto badTeam = remote();
    badTeam.teams.push_back({"nope", "X", 0, false, false});
    EXPECT_FALSE(Account::from(badTeam));
    auto badPerson = remote();
    badPerson.person.id = "p1";
    EXPECT_FALSE(Account::from(badPerson));
    auto noTeams = remote();
    noTeams.teams.clear();
    const auto bare = Account::from(noTeams);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->personalTeamID());
    EXPECT_FALSE(bare->localAccount());
}

TEST(AccountModels, LocalAccountBothWays) {
    const auto account = Account::from(remote());
    const auto local = account->localAccount();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->person_id, "aaaaaaaa-0000-4000-8000-000000000001");
    EXPECT_EQ(local->personal_team_id, kTeamA);

    const Team ops = *Team::from({kTeamB, "Ops", 0, false, false});
    const auto missing = Account::from(*local, {ops});
    ASSERT_TRUE(missing);
    ASSERT_EQ(missing->teams.size(), 2u);
    EXPECT_EQ(missing->teams[0], Team::personal(*Identifiers::parse(kTeamA)));
    EXPECT_EQ(missing->teams[1], ops);
    EXPECT_TRUE(missing->identities.empty() && missing->invitations.empty());

    Team notMarked = *Team::from({kTeamA, "Mine", 0, false, true});
    EXPECT_EQ(Account::from(*local, {notMarked})->teams, std::vector<Team>{notMarked});
    auto bad = *local;
    bad.personal_team_id = "x";
    EXPECT_FALSE(Account::from(bad, {}));
}

TEST(AccountModels, Initials) {
    struct Case {
        const char* name;
        const char* initials;
    } cases[] = {
        {"Ana Maria Souza", "AM"}, {"  ana  ", "A"},       {"", ""},           {"   ", ""},
        {"ana\tmaria", "A"},       {"élise durand", "ÉD"}, {"ßimon x", "SSX"}, {"e\u0301mile", "\u00c9"}};
    for (const auto& c : cases) EXPECT_EQ(Person::initials(c.name), c.initials) << c.name;
}

TEST(AccountModels, SessionsConvert) {
    const auto s = ComputerSession::from({"s1", "Laptop", "X1", 500, true});
    EXPECT_EQ(s.lastSeenAt, feature::Date{0.5});
    EXPECT_TRUE(s.isCurrent);
    EXPECT_EQ(ComputerSession::from({"s0", "", "", 0, false}).lastSeenAt, feature::Date{0});
}

TEST(AccountModels, ErrorPredicates) {
    for (std::uint16_t status : {0, 200, 204, 299})
        EXPECT_TRUE(isUnreadableAnswer(AccountError::rejected(status)));
    for (std::uint16_t status : {199, 300, 404})
        EXPECT_FALSE(isUnreadableAnswer(AccountError::rejected(status)));
    EXPECT_FALSE(isUnreadableAnswer(AccountError::unreachable()));
    EXPECT_TRUE(isUnauthorized(AccountError::unauthorized(client_core::EndReason::Revoked)));
    EXPECT_FALSE(isUnauthorized(AccountError::rejected(401)));
}

TEST(AccountModels, TestValuePlaceholdersAreStable) {
    AccountClient client = AccountClient::testValue();
    const client_core::Session session{"s", "d"};
    feature::IssueCapture issues;
    const Account first = runTask(client.me(session));
    EXPECT_EQ(runTask(client.me(session)), first);
    const Team team = runTask(client.createTeam(session, "n", 1));
    EXPECT_EQ(runTask(client.acceptInvitation(session, "t")), team);
    EXPECT_EQ(runTask(client.previewInvitation("t")).team, team);
    const Folder folder = runTask(client.createFolder(session, QUuid::createUuid(), "f", 1));
    EXPECT_NE(folder.id, folder.teamID);
    runTask(client.signOut(session));
    EXPECT_TRUE(issues.contains("AccountClient.me"));
    EXPECT_EQ(issues.messages().size(), 7u);

    // One replaced operation leaves the other thirty reporting.
    client.me = [](client_core::Session) -> feature::Task<Account> { co_return Account{}; };
    feature::IssueCapture more;
    runTask(client.me(session));
    EXPECT_TRUE(more.messages().empty());
    runTask(client.deleteMeeting(session, QUuid::createUuid()));
    runTask(client.sessions(session));
    EXPECT_EQ(more.messages(), (std::vector<std::string>{"Unimplemented: AccountClient.deleteMeeting",
                                                         "Unimplemented: AccountClient.sessions"}));
}
