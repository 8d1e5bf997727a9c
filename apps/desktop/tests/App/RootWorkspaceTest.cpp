// The root's workspace answers through the exhaustive test store: the sheets and the server calls behind
// them with their failures, the folder store's mirror, the people of a team, invitations, the end of the
// name step and forgetting a team.
#include "RootFixture.hpp"

#include "App/RootEffects.hpp"
#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

using namespace rootfixture;

namespace {

const QUuid kTeamA = QUuid::fromString(QStringLiteral("a1a1a1a1-0000-4000-8000-000000000001"));
const QUuid kTeamB = QUuid::fromString(QStringLiteral("b2b2b2b2-0000-4000-8000-000000000002"));
const QUuid kFolder = QUuid::fromString(QStringLiteral("f0f0f0f0-0000-4000-8000-000000000003"));
const QUuid kInviteA = QUuid::fromString(QStringLiteral("c3c3c3c3-0000-4000-8000-000000000004"));
const QUuid kInviteB = QUuid::fromString(QStringLiteral("d4d4d4d4-0000-4000-8000-000000000005"));
const QUuid kMeeting = QUuid::fromString(QStringLiteral("e5e5e5e5-0000-4000-8000-000000000006"));

// The account client's and the store's workspace calls, answering what the scenario sets.
struct Server {
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::optional<AccountError> fails;
    std::optional<StorageFailure> storeFails;

    std::function<void(feature::DependencyValues&)> deps(const World& world) const {
        return [world, server = *this](feature::DependencyValues& d) {
            world.apply(d);
            auto log = server.calls;
            auto fails = server.fails;
            auto client = d.get<AccountClient>();
            client.createTeam = [log, fails](Session, std::string name,
                                             std::uint32_t color) -> feature::Task<Team> {
                log->push_back("createTeam " + name);
                if (fails) throw *fails;
                Team team;
                team.id = kTeamB;
                team.name = name;
                team.color = color;
                team.myRole = Role::owner;
                co_return team;
            };
            client.createFolder = [log, fails](Session, QUuid team, std::string name,
                                               std::uint32_t color) -> feature::Task<Folder> {
                log->push_back("createFolder " + name);
                if (fails) throw *fails;
                co_return Folder{kFolder, team, name, color};
            };
            client.updateFolder = [log, fails](Session, QUuid folder, std::optional<std::string> name,
                                               std::optional<std::uint32_t> color) -> feature::Task<Folder> {
                log->push_back(std::string("updateFolder") + (name ? " name" : "") + (color ? " color" : ""));
                if (fails) throw *fails;
                co_return Folder{folder, kTeamA, name.value_or("Plans"), color.value_or(5)};
            };
            client.teamPeople = [log](Session, QUuid) -> feature::Task<client_core::TeamPeople> {
                log->push_back("teamPeople");
                co_return client_core::TeamPeople{};
            };
            client.deleteFolder = [log, fails](Session, QUuid) -> feature::Task<void> {
                log->push_back("deleteFolder");
                if (fails) throw *fails;
                co_return;
            };
            d.set<AccountClient>(client);
            auto store = d.get<MeetingStoreClient>();
            auto storeFails = server.storeFails;
            store.upsertFolder = [log, storeFails](Folder) -> feature::Task<void> {
                log->push_back("store.upsertFolder");
                if (storeFails) throw *storeFails;
                co_return;
            };
            store.removeFolder = [log, storeFails](QUuid) -> feature::Task<void> {
                log->push_back("store.removeFolder");
                if (storeFails) throw *storeFails;
                co_return;
            };
            d.set<MeetingStoreClient>(store);
        };
    }
};

Team sharedTeam(const QUuid& id, const char* name, Role role = Role::owner) {
    Team team;
    team.id = id;
    team.name = name;
    team.myRole = role;
    return team;
}

State signedIn() {
    State s;
    s.session = kSession;
    Account a = account();
    a.teams.push_back(sharedTeam(kTeamA, "Design"));
    applyAccount(s, a);
    s.accountStatus = AppFeature::AccountStatus::ready;
    return s;
}

AppFeature::DestinationAction submitted(AppDestination::Action sheet) {
    return AppFeature::DestinationAction{
        feature::PresentationAction<AppDestination::Action>(std::move(sheet))};
}

NameColorFeature::Action submit(std::string name, std::uint32_t color) {
    return NameColorFeature::Delegate{NameColorFeature::Delegate::Submitted{std::move(name), color}};
}

AppDestination::State teamSheet() {
    return AppDestination::State(
        AppDestination::CreateTeamSheet{NameColorFeature::State(NameColorFeature::Kind::team(), "")});
}

bool failsWith(const AppFeature::DestinationAction& a, const std::string& message) {
    const auto* sheet = std::get_if<AppDestination::Action>(&a.action);
    if (!sheet) return false;
    const NameColorFeature::Action* inner = nullptr;
    if (const auto* t = std::get_if<AppDestination::CreateTeamAction>(sheet)) inner = &t->action;
    if (const auto* f = std::get_if<AppDestination::CreateFolderAction>(sheet)) inner = &f->action;
    if (const auto* e = std::get_if<AppDestination::EditFolderAction>(sheet)) inner = &e->action;
    const auto* failed = inner ? std::get_if<NameColorFeature::SubmitFailed>(inner) : nullptr;
    return failed && failed->message == message;
}

// The team sheet after its `submitFailed`.
void showsError(State& s, const std::string& message) {
    auto& sheet = std::get<AppDestination::CreateTeamSheet>(*s.destination).state;
    sheet.isSubmitting = false;
    sheet.error = message;
}

Invitation invitation(const QUuid& id, const QUuid& team, Invitation::Source source) {
    Invitation i;
    i.id = id;
    i.team = sharedTeam(team, "Team", Role::member);
    i.inviterName = "Rui";
    i.source = std::move(source);
    return i;
}

}  // namespace

TEST(RootWorkspace, ACreatedTeamJoinsWithThePersonAsOwnerAndIsStored) {
    World world;
    Server server;
    State initial = signedIn();
    initial.destination = teamSheet();
    initial.collapsedTeams = {kTeamB};
    Store store(initial, {}, server.deps(world));
    store.send(submitted(AppDestination::CreateTeamAction{submit("Ops", 0x2F3E9E)}));
    store.receive<AppFeature::TeamCreated>([](State& s) {
        Team team = sharedTeam(kTeamB, "Ops");
        team.color = 0x2F3E9E;
        team.members = {Member{kPerson, "Ana Souza", "ana@example.com", Role::owner, 0xC2553A, true}};
        s.teams.append(team);
        s.teamsVersion = 1;
        s.collapsedTeams = {};
        s.destination = std::nullopt;
    });
    store.exhaustivity = feature::Exhaustivity::off;  // the meeting handlers' answer
    store.receive<AppFeature::MeetingsLoaded>();
    EXPECT_EQ(*server.calls, std::vector<std::string>{"createTeam Ops"});
    EXPECT_EQ(world.count("store.replaceTeams"), 1u);
}

TEST(RootWorkspace, ATeamSheetFailureShowsItsTextOrClosesOnAnUnreadableAnswer) {
    struct Case {
        const char* name;
        AccountError error;
        std::optional<std::string> message;             // none: the sheet closes and the account is refreshed
        std::optional<client_core::RemoteStatus> ends;  // the session's end, after the message
    };
    const std::vector<Case> cases = {
        {"an answer the app could not read", AccountError::rejected(204), std::nullopt, std::nullopt},
        {"refused", AccountError::rejected(403), "That didn't work. Try again.", std::nullopt},
        {"unreachable", AccountError::unreachable(), "No connection to the server. Try again.", std::nullopt},
        {"unauthorized: the message before the session ends",
         AccountError::unauthorized(client_core::EndReason::Revoked), "That didn't work. Try again.",
         client_core::RemoteStatus::Disconnected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Server server;
        server.fails = c.error;
        State initial = signedIn();
        initial.destination = teamSheet();
        Store store(initial, {}, server.deps(world));
        store.send(submitted(AppDestination::CreateTeamAction{submit("Ops", 1)}));
        if (c.message) {
            store.receive<AppFeature::TeamCreated>();
            store.receive<AppFeature::DestinationAction>(
                [&](const AppFeature::DestinationAction& a) { return failsWith(a, *c.message); },
                [&](State& s) { showsError(s, *c.message); });
            if (c.ends) {
                store.exhaustivity = feature::Exhaustivity::off;  // the session's end is its own handler's
                store.receive<AppFeature::RemoteStatusChanged>(
                    [&](const AppFeature::RemoteStatusChanged& a) { return a.status == *c.ends; });
            }
        } else {
            store.receive<AppFeature::TeamCreated>([](State& s) { s.destination = std::nullopt; });
            store.exhaustivity = feature::Exhaustivity::off;  // the refresh's own answer
            store.receive<AppFeature::MeFinished>();
            EXPECT_EQ(world.count("account.me"), 1u);
        }
    }
}

TEST(RootWorkspace, ATeamSheetWithoutASessionShowsTheGenericText) {
    World world;
    Server server;
    State initial = signedIn();
    initial.session.reset();
    initial.destination = teamSheet();
    Store store(initial, {}, server.deps(world));
    store.send(submitted(AppDestination::CreateTeamAction{submit("Ops", 1)}));
    store.receive<AppFeature::DestinationAction>(
        [](const AppFeature::DestinationAction& a) { return failsWith(a, "That didn't work. Try again."); },
        [](State& s) { showsError(s, "That didn't work. Try again."); });
    EXPECT_TRUE(server.calls->empty());
}

TEST(RootWorkspace, ACreatedFolderIsSelectedAndAFailedStoreWriteStillAnswersSuccess) {
    for (const bool storeFails : {false, true}) {
        SCOPED_TRACE(storeFails ? "store fails" : "stored");
        World world;
        Server server;
        if (storeFails) server.storeFails = StorageFailure(StorageFailure::Case::diskFull);
        Log::Capture log;
        Store store(signedIn(), {}, server.deps(world));
        store.send(AppFeature::CreateFolderTapped{kTeamA}, [](State& s) {
            s.folderTeamID = kTeamA;
            s.destination = AppDestination::State(AppDestination::CreateFolderSheet{
                NameColorFeature::State(NameColorFeature::Kind::folder(std::string("Design")), "")});
        });
        store.send(submitted(AppDestination::CreateFolderAction{submit("Plans", 7)}));
        store.receive<AppFeature::FolderCreated>([](State& s) {
            s.destination = std::nullopt;
            s.folderTeamID.reset();
            s.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 7}});
            s.sidebarSelection = SidebarItem::folder(kFolder);
        });
        // The selected folder's team has its people loaded; their handling is a test of its own.
        store.exhaustivity = feature::Exhaustivity::off;
        store.receive<AppFeature::FolderPeopleLoaded>(
            [](const AppFeature::FolderPeopleLoaded& a) { return a.team == kTeamA; });
        EXPECT_EQ(*server.calls,
                  (std::vector<std::string>{"createFolder Plans", "store.upsertFolder", "teamPeople"}));
        EXPECT_EQ(log.contains("account", "the folder was not stored: diskFull"), storeFails);
        EXPECT_TRUE(log.contains("account",
                                 "folder F0F0F0F0-0000-4000-8000-000000000003 created in team "
                                 "A1A1A1A1-0000-4000-8000-000000000001"));
    }
}

TEST(RootWorkspace, FolderSheetsForUnknownOrPersonalTeams) {
    World world;
    Store store(signedIn(), {}, world.deps());
    store.send(AppFeature::TeamMenuToggled{TeamMenu{kTeamA, TeamMenu::Place::sidebar}}, [](State& s) {
        s.teamMenuOpen = TeamMenu{kTeamA, TeamMenu::Place::sidebar};
    });
    store.send(AppFeature::TeamMenuToggled{TeamMenu{kTeamA, TeamMenu::Place::screen}}, [](State& s) {
        s.teamMenuOpen = TeamMenu{kTeamA, TeamMenu::Place::screen};
    });
    store.send(AppFeature::CreateFolderTapped{kTeamB}, [](State& s) { s.teamMenuOpen.reset(); });
    store.send(AppFeature::CreateFolderTapped{kPersonal}, [](State& s) {
        s.folderTeamID = kPersonal;
        s.destination = AppDestination::State(AppDestination::CreateFolderSheet{
            NameColorFeature::State(NameColorFeature::Kind::folder(std::nullopt), "")});
    });
}

TEST(RootWorkspace, EditingAFolderSendsOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::string newName;
        std::uint32_t color;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"nothing changed", "Plans", 5, {}},
        {"only the colour", "Plans", 9, {"updateFolder color", "store.upsertFolder"}},
        {"only the name", "Roadmap", 5, {"updateFolder name", "store.upsertFolder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Server server;
        Log::Capture log;
        State initial = signedIn();
        initial.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 5}});
        Store store(initial, {}, server.deps(world));
        store.send(AppFeature::FolderEditTapped{kFolder}, [](State& s) {
            s.destination = AppDestination::State(AppDestination::EditFolderSheet{
                NameColorFeature::State(NameColorFeature::Kind::folderEdit(kFolder, false), "Plans", 5)});
        });
        if (c.calls.empty()) {
            store.send(submitted(AppDestination::EditFolderAction{submit(c.newName, c.color)}),
                       [](State& s) { s.destination = std::nullopt; });
        } else {
            store.send(submitted(AppDestination::EditFolderAction{submit(c.newName, c.color)}));
            store.receive<AppFeature::FolderUpdated>([&](State& s) {
                s.destination = std::nullopt;
                s.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, c.newName, c.color}});
            });
        }
        EXPECT_EQ(*server.calls, c.calls);
    }
}

TEST(RootWorkspace, ADeletedFolderUnfilesItsMeetingsAndAStoreFailureIsOnlyLogged) {
    World world;
    Server server;
    server.storeFails = StorageFailure(StorageFailure::Case::corrupted);
    Log::Capture log;
    State initial = signedIn();
    initial.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 5}});
    Meeting filed;
    filed.id = kMeeting;
    filed.teamID = kTeamA;
    filed.folderID = kFolder;
    initial.meetings = feature::IdentifiedArray<Meeting>({filed});
    Store store(initial, {}, server.deps(world));
    store.send(AppFeature::FolderDeleteTapped{kFolder}, [](State& s) { s.folderPendingDeletion = kFolder; });
    store.send(AppFeature::FolderDeleteConfirmed{}, [](State& s) { s.folderPendingDeletion.reset(); });
    store.receive<AppFeature::FolderDeleted>([](State& s) {
        s.folders = {};
        s.meetings.modify(kMeeting, [](Meeting& m) { m.folderID.reset(); });
    });
    EXPECT_TRUE(log.contains("account", "the deleted folder stayed stored: corrupted"));
    store.send(AppFeature::FolderDeleteConfirmed{});  // nothing pending: nothing asked
    EXPECT_EQ(*server.calls, (std::vector<std::string>{"deleteFolder", "store.removeFolder"}));
}

TEST(RootWorkspace, AFailedFolderDeletionShowsItsNoticeAndLeavesTheStoreAlone) {
    World world;
    Server server;
    server.fails = AccountError::rejected(409);
    Log::Capture log;
    State initial = signedIn();
    initial.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 5}});
    initial.folderPendingDeletion = kFolder;
    Store store(initial, {}, server.deps(world));
    store.send(AppFeature::FolderDeleteConfirmed{}, [](State& s) { s.folderPendingDeletion.reset(); });
    store.receive<AppFeature::FolderDeleted>([](State& s) {
        s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::folderNotDeleted);
    });
    EXPECT_TRUE(
        log.contains("account", "the folder was not deleted: Pelmoset.AccountError.Rejected(status: 409)"));
    EXPECT_EQ(*server.calls, std::vector<std::string>{"deleteFolder"});
}

TEST(RootWorkspace, AMemberWhoIsNotTheOwnerGetsNoDeleteConfirmation) {
    World world;
    State initial = signedIn();
    initial.teams.modify(kTeamA, [](Team& t) { t.myRole = Role::member; });
    initial.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 5}});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::FolderDeleteTapped{kFolder});
}

TEST(RootWorkspace, ATeamsPeopleReplaceItsMembersAndSetTheRole) {
    World world;
    Store store(signedIn(), {}, world.deps());
    client_core::TeamPeople people;
    people.members = {{Identifiers::lower(kPerson), "Ana Souza", "ana@example.com", 1, false},
                      {"not-a-uuid", "X", "x@example.com", 2, true},
                      {Identifiers::lower(kOther), "Rui", "rui@example.com", 3, true},
                      {Identifiers::lower(kOther), "Rui again", "rui@example.com", 3, true}};
    store.send(AppFeature::FolderPeopleLoaded{kTeamA, people}, [](State& s) {
        s.peopleLoaded = {kTeamA};
        s.teams.modify(kTeamA, [](Team& t) {
            t.members = {Member{kPerson, "Ana Souza", "ana@example.com", Role::member, 1, true},
                         Member{kOther, "Rui", "rui@example.com", Role::owner, 3, false}};
            t.myRole = Role::member;
        });
    });
}

TEST(RootWorkspace, InvitationsPresentTheNextUnjoinedTeamAndGoneEndsWithANotice) {
    World world;
    State initial = signedIn();
    // The first invitation is to a team the person is in already.
    initial.invitations = feature::IdentifiedArray<Invitation>(
        {invitation(kInviteA, kTeamA, Invitation::Source::received(kInviteA)),
         invitation(kInviteB, kTeamB, Invitation::Source::received(kInviteB)),
         invitation(kTeamB, kTeamB, Invitation::Source::token("tok"))});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::InvitationTapped{kInviteA}, [&](State& s) {
        s.destination = AppDestination::State(AppDestination::InvitationSheet{
            InvitationFeature::State(*initial.invitations.find(kInviteA), kSession)});
    });
    auto report = [](InvitationFeature::Delegate d) {
        return submitted(AppDestination::InvitationAction{InvitationFeature::Action(std::move(d))});
    };
    store.send(report({InvitationFeature::Delegate::Declined{kInviteA}}), [&](State& s) {
        s.invitations.remove(kInviteA);
        s.destination = AppDestination::State(AppDestination::InvitationSheet{
            InvitationFeature::State(*initial.invitations.find(kInviteB), kSession)});
    });
    store.send(report({InvitationFeature::Delegate::Gone{kInviteB}}), [](State& s) {
        s.invitations.remove(kInviteB);
        s.destination = std::nullopt;
        s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::invitationGone);
    });
}

TEST(RootWorkspace, AcceptingJoinsTheTeamDropsItsInvitationsAndStoresTheTeams) {
    World world;
    State initial = signedIn();
    const Invitation toB = invitation(kInviteB, kTeamB, Invitation::Source::received(kInviteB));
    initial.invitations = feature::IdentifiedArray<Invitation>(
        {toB, invitation(kTeamB, kTeamB, Invitation::Source::token("tok"))});
    initial.destination =
        AppDestination::State(AppDestination::InvitationSheet{InvitationFeature::State(toB, kSession)});
    Store store(initial, {}, world.deps());
    Team joined = sharedTeam(kTeamB, "Ops", Role::member);
    joined.members = {Member{kOther, "Rui", "rui@example.com", Role::owner, 3, false}};
    Log::Capture log;
    store.send(
        submitted(AppDestination::InvitationAction{InvitationFeature::Action(
            InvitationFeature::Delegate{InvitationFeature::Delegate::Accepted{toB, joined}})}),
        [&](State& s) {
            Team kept = joined;
            kept.members = {Member{kPerson, "Ana Souza", "ana@example.com", Role::member, 0xC2553A, true}};
            s.teams.append(kept);
            s.invitations = {};
            s.teamsVersion = 1;
            s.destination = std::nullopt;
        });
    store.exhaustivity = feature::Exhaustivity::off;  // the meeting handlers' answer
    store.receive<AppFeature::MeetingsLoaded>();
    EXPECT_TRUE(log.contains("account", "joined team B2B2B2B2-0000-4000-8000-000000000002"));
    EXPECT_EQ(world.count("store.replaceTeams"), 1u);
}

TEST(RootWorkspace, AnInvitationsSessionEndKeepsALinkForLater) {
    World world;
    State initial = signedIn();
    const Invitation link = invitation(kTeamB, kTeamB, Invitation::Source::token("tok-9"));
    initial.destination =
        AppDestination::State(AppDestination::InvitationSheet{InvitationFeature::State(link, kSession)});
    Store store(initial, {}, world.deps());
    store.exhaustivity = feature::Exhaustivity::off;  // the session's end is its own handler's
    store.send(
        submitted(AppDestination::InvitationAction{InvitationFeature::Action(InvitationFeature::Delegate{
            InvitationFeature::Delegate::SessionEnded{client_core::EndReason::Revoked}})}),
        [](State& s) {
            s.pendingInviteToken = "tok-9";
            s.destination = std::nullopt;
            s.accountStatus =
                AppFeature::AccountStatus::sessionEnded;  // so the closed sheet previews nothing
        });
    store.receive<AppFeature::RemoteStatusChanged>([](const AppFeature::RemoteStatusChanged& a) {
        return a.status == client_core::RemoteStatus::Disconnected;
    });
    EXPECT_EQ(store.state().pendingInviteToken, std::optional<std::string>("tok-9"));
}

TEST(RootWorkspace, TheEndOfTheNameStepRenamesTheAccountAndAsksForPermissions) {
    World world;
    State initial = signedIn();
    initial.accountStatus = AppFeature::AccountStatus::loading;
    initial.naming = NameFeature::State(kSession, "Ana", 0xC2553A);
    Store store(initial, {}, world.deps());
    store.send(AppFeature::Naming{feature::PresentationAction<NameFeature::Action>(
                   NameFeature::Action(NameFeature::Delegate{NameFeature::Delegate::Named{"Ana Maria"}}))},
               [](State& s) {
                   s.account->person.name = "Ana Maria";
                   s.naming = std::nullopt;
                   s.accountStatus = AppFeature::AccountStatus::ready;
                   s.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
               });
    EXPECT_EQ(world.count("store.adopt"), 1u);
}

TEST(RootWorkspace, ForgettingATeamKeepsThePersonalTeamAndGoesHome) {
    World world;
    State initial = signedIn();
    initial.folders = feature::IdentifiedArray<Folder>(
        {Folder{kFolder, kTeamA, "Plans", 5}, Folder{kTeamB, kPersonal, "Mine", 6}});
    initial.sidebarSelection = SidebarItem::team(kTeamA);
    const AppFeature feature{};
    {
        State state = initial;
        const auto effect = RootEffects::forgetTeam(state, feature, kPersonal);
        EXPECT_TRUE(effect.isNone());
        EXPECT_TRUE(state == initial);
    }
    {
        State state = initial;
        const auto effect = RootEffects::forgetTeam(state, feature, kTeamA);
        EXPECT_TRUE(effect.isNone());  // no page held unsaved edits
        EXPECT_FALSE(state.teams.contains(kTeamA));
        EXPECT_EQ(state.folders.size(), 1u);
        EXPECT_EQ(state.folders.front().teamID, kPersonal);
        EXPECT_EQ(state.sidebarSelection, SidebarItem::home());
    }
}

TEST(RootWorkspace, AFolderThatGoesLeavesTheSidebarAndRepeatedIdsKeepTheFirstInFolderOrder) {
    const QUuid other("{00000000-0000-0000-0000-0000000000f2}");
    struct Case {
        const char* title;
        AppFeature::Action action;
        std::vector<Folder> folders;  // what the state holds after the action
    };
    const std::vector<Case> cases = {
        {"reloaded without it (another device deleted it)",
         AppFeature::FoldersLoaded{{Folder{other, kTeamA, "Other", 2}}},
         {Folder{other, kTeamA, "Other", 2}}},
        {"deleted here", AppFeature::FolderDeleted{kFolder}, {}},
        {"reloaded with one id twice",
         AppFeature::FoldersLoaded{{Folder{kFolder, kTeamA, "Zeta", 1}, Folder{kFolder, kTeamA, "Alpha", 3}}},
         {Folder{kFolder, kTeamA, "Alpha", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        World world;
        Server server;
        State initial = signedIn();
        initial.folders = feature::IdentifiedArray<Folder>({Folder{kFolder, kTeamA, "Plans", 5}});
        initial.sidebarSelection = SidebarItem::folder(kFolder);
        Store store(initial, {}, server.deps(world));
        const bool stays = !c.folders.empty() && c.folders.front().id == kFolder;
        store.send(c.action, [&](State& s) {
            s.folders = feature::IdentifiedArray<Folder>(c.folders);
            if (!stays) s.sidebarSelection = SidebarItem::home();
        });
    }
}
