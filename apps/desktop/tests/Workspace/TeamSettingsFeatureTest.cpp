// The team settings page's reducer through the exhaustive test store: the owner rule, rename and recolour
// with the colour queue, leaving and deleting, the people merge, and every people call. The account calls
// answer at once from what the test set up, or wait where a test needs a call in flight.
#include "Sync/AccountClient.hpp"
#include "Base/Log.hpp"
#include "Design/PasteboardClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/TeamSettingsFeature.hpp"
#include "Workspace/TeamSettingsRules.hpp"

#include <feature/async_stream.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Feature = TeamSettingsFeature;
using State = Feature::State;
using Store = feature::TestStore<Feature>;
using PeopleCall = Feature::PeopleCall;
using AccountError = client_core::AccountError;
using client_core::EndReason;
using Calls = std::shared_ptr<std::vector<std::string>>;

QUuid uuid(const char* text) {
    return *Identifiers::parse(text);
}
const QUuid kTeam = uuid("aaaaaaaa-0000-4000-8000-000000000001");
const QUuid kMe = uuid("bbbbbbbb-0000-4000-8000-000000000001");
const QUuid kBia = uuid("cccccccc-0000-4000-8000-000000000001");
const QUuid kCai = uuid("dddddddd-0000-4000-8000-000000000001");
const std::string kNoConnection = "No connection to the server. Try again.";
const std::string kFailed = "That didn't work. Try again.";
const std::string kTooMany = "Too many invitations today. Try again tomorrow.";
const std::string kOneOwner = "The team needs at least one owner.";

Member member(const QUuid& id, std::string name, Role role, bool me = false) {
    std::string email = name + "@example.com";
    return Member{id, std::move(name), std::move(email), role, 0x2E7D66, me};
}

Team team(Role myRole = Role::owner) {
    Team t;
    t.id = kTeam;
    t.name = "Design";
    t.color = 0x2F3E9E;
    t.myRole = myRole;
    return t;
}

// A loaded team: me (with `myRole`), Bia an owner, Cai a member.
Team loaded(Role myRole = Role::owner) {
    Team t = team(myRole);
    t.members = {member(kMe, "ana", myRole, true), member(kBia, "bia", Role::owner),
                 member(kCai, "cai", Role::member)};
    t.pending = {PendingInvite{"inv-1", "dan@example.com", feature::Date{1000}}};
    return t;
}

State page(Team t = team()) {
    return State(std::move(t), client_core::Session{"session-1", "device-1"}, 4);
}

template <class T>
using Answer = std::variant<T, AccountError>;

// Calls that wait until the test answers them, in the order they were made.
struct Pending {
    std::deque<feature::AsyncStream<std::optional<AccountError>>::Continuation> waiting;
    void answer(std::optional<AccountError> error = std::nullopt) {
        ASSERT_FALSE(waiting.empty()) << "no call is waiting";
        auto next = waiting.front();
        waiting.pop_front();
        next.yield(std::move(error));
    }
};

feature::Task<void> answerVoid(Calls calls, std::string call, std::optional<AccountError> failure) {
    calls->push_back(std::move(call));
    if (failure) throw *failure;
    co_return;
}
template <class T>
feature::Task<T> answerWith(Calls calls, std::string call, Answer<T> answer) {
    calls->push_back(std::move(call));
    if (auto* error = std::get_if<AccountError>(&answer)) throw *error;
    co_return std::get<T>(std::move(answer));
}
// Waits for the test's answer; the value is made from the call's arguments.
feature::Task<Team> updateWaiting(Calls calls, std::string call, std::shared_ptr<Pending> pending, Team answer) {
    calls->push_back(std::move(call));
    auto [stream, continuation] = feature::AsyncStream<std::optional<AccountError>>::make();
    pending->waiting.push_back(continuation);
    auto error = co_await stream.next();
    if (error && *error) throw **error;
    co_return answer;
}
feature::Task<client_core::TeamLink> linkWaiting(Calls calls, std::string call, std::shared_ptr<Pending> pending) {
    calls->push_back(std::move(call));
    auto [stream, continuation] = feature::AsyncStream<std::optional<AccountError>>::make();
    pending->waiting.push_back(continuation);
    auto error = co_await stream.next();
    if (error && *error) throw **error;
    co_return client_core::TeamLink{true, "https://pelmoset.test/join/new"};
}

std::string hex(std::uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", color);
    return text;
}

struct World {
    Calls calls = std::make_shared<std::vector<std::string>>();
    std::map<std::string, AccountError> failures;
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    bool updatesWait = false;  // update calls wait for `pending`
    bool linksWait = false;
    std::string serverName;  // how the server writes a new name; empty: as sent
    client_core::TeamPeople people;
    std::vector<client_core::PendingInvitation> invited;
    client_core::PendingInvitation resent{"inv-1", "dan@example.com", 9'000'500};
    std::shared_ptr<std::vector<QString>> copied = std::make_shared<std::vector<QString>>();

    std::optional<AccountError> failure(const std::string& op) const {
        auto it = failures.find(op);
        return it == failures.end() ? std::nullopt : std::optional<AccountError>(it->second);
    }
    template <class T>
    Answer<T> answer(const std::string& op, T value) const {
        if (auto f = failure(op)) return *f;
        return value;
    }

    std::function<void(feature::DependencyValues&)> deps() const {
        return [w = *this](feature::DependencyValues& d) {
            auto calls = w.calls;
            auto client = AccountClient::testValue();
            client.teamPeople = [calls, a = w.answer("teamPeople", w.people)](client_core::Session s, QUuid t) {
                return answerWith(calls, "teamPeople " + s.session_id + " " + Identifiers::lower(t), a);
            };
            client.updateTeam = [w](client_core::Session, QUuid, std::optional<std::string> name,
                                    std::optional<std::uint32_t> color) {
                Team answered = team();
                if (name) answered.name = w.serverName.empty() ? *name : w.serverName;
                if (color) answered.color = *color;
                answered.members = {member(kCai, "ignored", Role::owner)};
                std::string call = "updateTeam " + name.value_or("-") + " " + (color ? hex(*color) : "-");
                if (w.updatesWait) return updateWaiting(w.calls, call, w.pending, answered);
                return answerWith(w.calls, call, w.answer("updateTeam", answered));
            };
            client.leaveTeam = [calls, f = w.failure("leaveTeam")](client_core::Session, QUuid) {
                return answerVoid(calls, "leaveTeam", f);
            };
            client.deleteTeam = [calls, f = w.failure("deleteTeam")](client_core::Session, QUuid) {
                return answerVoid(calls, "deleteTeam", f);
            };
            client.invite = [calls, a = w.answer("invite", w.invited)](client_core::Session, QUuid,
                                                                        std::vector<std::string> emails) {
                std::string call = "invite";
                for (const auto& e : emails) call += " " + e;
                return answerWith(calls, call, a);
            };
            client.resendInvitation = [calls, a = w.answer("resendInvitation", w.resent)](
                                          client_core::Session, QUuid, std::string id) {
                return answerWith(calls, "resendInvitation " + id, a);
            };
            client.cancelInvitation = [calls, f = w.failure("cancelInvitation")](client_core::Session, QUuid,
                                                                                   std::string id) {
                return answerVoid(calls, "cancelInvitation " + id, f);
            };
            client.setRole = [calls, f = w.failure("setRole")](client_core::Session, QUuid, std::string person,
                                                                 bool owner) {
                return answerVoid(calls, "setRole " + person + " " + (owner ? "owner" : "member"), f);
            };
            client.removeMember = [calls, f = w.failure("removeMember")](client_core::Session, QUuid,
                                                                           std::string person) {
                return answerVoid(calls, "removeMember " + person, f);
            };
            client.setTeamLink = [w](client_core::Session, QUuid, bool on) {
                std::string call = std::string("setTeamLink ") + (on ? "on" : "off");
                if (w.linksWait) return linkWaiting(w.calls, call, w.pending);
                return answerWith(w.calls, call,
                                  w.answer("setTeamLink", client_core::TeamLink{on, "https://pelmoset.test/join/a"}));
            };
            client.rotateTeamLink = [w](client_core::Session, QUuid) {
                if (w.linksWait) return linkWaiting(w.calls, "rotateTeamLink", w.pending);
                return answerWith(w.calls, "rotateTeamLink",
                                  w.answer("rotateTeamLink", client_core::TeamLink{true, "https://pelmoset.test/join/b"}));
            };
            d.set<AccountClient>(client);
            d.set<PasteboardClient>(PasteboardClient{[copied = w.copied](const QString& text) { copied->push_back(text); }});
        };
    }

    std::vector<std::string> taken() const {
        std::vector<std::string> out = *calls;
        calls->clear();
        return out;
    }
};

std::function<bool(const Feature::Delegate&)> updatedWith(std::function<bool(const Team&)> check) {
    return [check](const Feature::Delegate& d) {
        const auto* updated = std::get_if<Feature::Delegate::Updated>(&d.action);
        return updated && check(updated->team);
    };
}
std::function<bool(const Feature::Delegate&)> endedRevoked() {
    return [](const Feature::Delegate& d) {
        const auto* ended = std::get_if<Feature::Delegate::SessionEnded>(&d.action);
        return ended && ended->reason == EndReason::Revoked;
    };
}

void withCall(State& s, PeopleCall call) {
    s.peopleCalls.insert(std::move(call));
}

}  // namespace

TEST(TeamSettingsRules, OwnersMessagesAndInviteText) {
    Team t = team(Role::member);
    t.members = {member(kBia, "bia", Role::owner)};
    EXPECT_FALSE(TeamSettingsRules::isOnlyOwner(t));
    EXPECT_TRUE(TeamSettingsRules::isOnlyOwner(team()));  // nothing loaded yet
    EXPECT_TRUE(TeamSettingsRules::isOnlyOwner([] {
        Team one = team();
        one.members = {member(kMe, "ana", Role::owner, true), member(kCai, "cai", Role::member)};
        return one;
    }()));
    EXPECT_FALSE(TeamSettingsRules::isOnlyOwner(loaded()));

    EXPECT_EQ(TeamSettingsRules::userMessage(AccountError::unreachable()), kNoConnection);
    for (const auto& error : {AccountError::rejected(404), AccountError::limited(60), AccountError::provider_unavailable(),
                              AccountError::unauthorized(EndReason::Revoked)}) {
        EXPECT_EQ(TeamSettingsRules::userMessage(error), kFailed);
    }

    using Pieces = std::vector<std::string>;
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces("a@x.io, b@x.io"), (Pieces{"a@x.io", "b@x.io"}));
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces(",,a@x.io\n\nb@x.io ,"), (Pieces{"a@x.io", "b@x.io"}));
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces(""), Pieces{});
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces(" ,\n, "), Pieces{});
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces("a@x.io;b@x.io"), Pieces{"a@x.io;b@x.io"});
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces("a@x.io\tb@x.io"), Pieces{"a@x.io\tb@x.io"});
    EXPECT_EQ(TeamSettingsRules::inviteTextPieces("a@x.io\r\nb@x.io"), Pieces{"a@x.io\r\nb@x.io"});

    // Lower case, "@" required, known and repeated ones dropped, a tab trimmed, a semicolon kept inside.
    Team known = loaded();
    known.members.push_back(member(QUuid::createUuid(), "Eve", Role::member));  // "Eve@example.com" as held
    EXPECT_EQ(TeamSettingsRules::invitationAddresses(
                  "Fia@Example.com, \tgil@example.com,bia@example.com dan@example.com words "
                  "fia@example.com eve@example.com h@x.io;i@x.io",
                  known),
              (Pieces{"fia@example.com", "gil@example.com", "eve@example.com", "h@x.io;i@x.io"}));
}

TEST(TeamSettings, ANewStateAndTheOwnerRuleForMembers) {
    const State s = page([] {
        Team t = team();
        t.color = 0x5F6372;
        return t;
    }());
    EXPECT_EQ(s.name, "Design");
    EXPECT_EQ(s.color, 0x5F6372u);
    EXPECT_EQ(s.folderCount, 4);
    EXPECT_FALSE(s.pendingColor || s.link || s.peopleError || s.error);
    EXPECT_TRUE(s.inviteEmails.empty() && s.peopleCalls.empty());
    EXPECT_FALSE(s.isConfirmingDelete || s.leaveBlocked || s.isWorking);

    World world;
    Store store(page(loaded(Role::member)), {}, world.deps());
    store.send(Feature::Binding{Feature::Binding::SetName{"Ours"}});  // undone at once
    store.send(Feature::Binding{Feature::Binding::SetInviteEmails{"x@y.z"}}, [](State& s) { s.inviteEmails = "x@y.z"; });
    for (const Feature::Action& action :
         std::vector<Feature::Action>{Feature::NameSubmitted{}, Feature::ColorPicked{0xD9A400}, Feature::DeleteTapped{},
                                      Feature::DeleteConfirmed{}, Feature::InviteTapped{}, Feature::ResendTapped{"inv-1"},
                                      Feature::CancelInviteTapped{"inv-1"}, Feature::RoleChanged{kCai, Role::owner},
                                      Feature::RemoveTapped{kCai}, Feature::LinkToggled{true}, Feature::CopyLinkTapped{},
                                      Feature::RotateLinkTapped{}}) {
        store.send(action);
    }
    store.send(Feature::DeleteCancelled{});
    EXPECT_TRUE(world.taken().empty());

    Store owner(page(), {}, world.deps());
    owner.send(Feature::Binding{Feature::Binding::SetName{"Ours"}}, [](State& s) { s.name = "Ours"; });
}

TEST(TeamSettings, RenameSendsTheTrimmedNewNameOnly) {
    World world;
    world.serverName = "design  studio";
    Log::Capture capture;
    State start = page();
    start.name = "  Design ";
    Store store(start, {}, world.deps());
    store.send(Feature::NameSubmitted{});  // the current name: nothing, the spaces stay
    store.send(Feature::Binding{Feature::Binding::SetName{" \n "}}, [](State& s) { s.name = " \n "; });
    store.send(Feature::NameSubmitted{}, [](State& s) { s.name = "Design"; });
    // No-break spaces are white space too: refused here as in onboarding, not saved as a blank-looking name.
    store.send(Feature::Binding{Feature::Binding::SetName{"\u00A0\u00A0"}},
               [](State& s) { s.name = "\u00A0\u00A0"; });
    store.send(Feature::NameSubmitted{}, [](State& s) { s.name = "Design"; });
    store.send(Feature::Binding{Feature::Binding::SetName{"\u00A0Design Studio\n"}},
               [](State& s) { s.name = "\u00A0Design Studio\n"; });
    store.send(Feature::NameSubmitted{}, [](State& s) { s.isWorking = true; });
    store.receive<Feature::UpdateFinished>([](State& s) {
        s.isWorking = false;
        s.team.name = "design  studio";
        s.name = "design  studio";
    });
    store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.name == "design  studio" && t.members.empty(); }));
    EXPECT_EQ(world.taken(), std::vector<std::string>{"updateTeam Design Studio -"});
    EXPECT_TRUE(capture.contains("teams", "team AAAAAAAA-0000-4000-8000-000000000001 updated, name changed: true, color "
                                          "changed: false"));
}

TEST(TeamSettings, ColoursPickedWhileACallRunsQueueTheLastOne) {
    World world;
    world.updatesWait = true;
    Store store(page(), {}, world.deps());
    store.send(Feature::ColorPicked{0x2F3E9E});  // the team's own colour
    store.send(Feature::ColorPicked{0xC2553A}, [](State& s) {
        s.color = 0xC2553A;
        s.isWorking = true;
    });
    store.send(Feature::ColorPicked{0x1E2A75}, [](State& s) {
        s.color = 0x1E2A75;
        s.pendingColor = 0x1E2A75;
    });
    store.send(Feature::ColorPicked{0x2E7D66}, [](State& s) {
        s.color = 0x2E7D66;
        s.pendingColor = 0x2E7D66;
    });
    world.pending->answer();
    store.receive<Feature::UpdateFinished>([](State& s) {
        s.team.color = 0xC2553A;
        s.pendingColor.reset();
    });
    store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.color == 0xC2553A; }));
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"updateTeam - C2553A", "updateTeam - 2E7D66"}));
    // The second call fails: the confirmed colour comes back.
    world.pending->answer(AccountError::unreachable());
    store.receive<Feature::UpdateFinished>([](State& s) {
        s.isWorking = false;
        s.color = 0xC2553A;
        s.error = kNoConnection;
    });
}

TEST(TeamSettings, LeavingAndDeletingAnswerEachOutcome) {
    struct Row {
        const char* name;
        bool leave;
        std::optional<AccountError> answer;
        std::function<void(State&)> finished;
        std::optional<Feature::Delegate> report;
    };
    using D = Feature::Delegate;
    const std::vector<Row> rows = {
        {"left", true, std::nullopt, {}, D{D::Left{kTeam}}},
        {"only owner", true, AccountError::rejected(409), [](State& s) { s.leaveBlocked = true; }, std::nullopt},
        {"leave unreachable", true, AccountError::unreachable(), [](State& s) { s.error = kNoConnection; }, std::nullopt},
        {"leave revoked", true, AccountError::unauthorized(EndReason::Revoked), [](State& s) { s.error = kFailed; },
         D{D::SessionEnded{EndReason::Revoked}}},
        {"deleted", false, std::nullopt, {}, D{D::Deleted{kTeam}}},
        {"delete 409", false, AccountError::rejected(409), [](State& s) { s.error = kFailed; }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        if (row.answer) world.failures.emplace(row.leave ? "leaveTeam" : "deleteTeam", *row.answer);
        State start = page();
        start.error = "old";
        Store store(start, {}, world.deps());
        if (row.leave) {
            store.send(Feature::LeaveTapped{}, [](State& s) {
                s.isWorking = true;
                s.error.reset();
            });
            store.receive<Feature::LeaveFinished>([&](State& s) {
                s.isWorking = false;
                if (row.finished) row.finished(s);
            });
        } else {
            store.send(Feature::DeleteTapped{}, [](State& s) { s.isConfirmingDelete = true; });
            store.send(Feature::DeleteConfirmed{}, [](State& s) {
                s.isConfirmingDelete = false;
                s.isWorking = true;
                s.error.reset();
            });
            store.receive<Feature::DeleteFinished>([&](State& s) {
                s.isWorking = false;
                if (row.finished) row.finished(s);
            });
        }
        if (row.report) store.receive<D>([&](const D& d) { return d == *row.report; });
        EXPECT_EQ(world.taken(), std::vector<std::string>{row.leave ? "leaveTeam" : "deleteTeam"});
    }
}

TEST(TeamSettings, ABlockedLeaveIsClearedByAPromotion) {
    World world;
    world.failures.emplace("leaveTeam", AccountError::rejected(409));
    Team t = team();
    t.members = {member(kMe, "ana", Role::owner, true), member(kCai, "cai", Role::member)};
    Store store(page(t), {}, world.deps());
    store.send(Feature::LeaveTapped{}, [](State& s) { s.isWorking = true; });
    store.receive<Feature::LeaveFinished>([](State& s) {
        s.isWorking = false;
        s.leaveBlocked = true;
    });
    store.send(Feature::RoleChanged{kCai, Role::owner}, [](State& s) { withCall(s, PeopleCall::member(kCai)); });
    store.receive<Feature::RoleSet>([](State& s) {
        s.peopleCalls.clear();
        s.team.members[1].role = Role::owner;
        s.leaveBlocked = false;
    });
    store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.members[1].role == Role::owner; }));
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"leaveTeam", "setRole dddddddd-0000-4000-8000-000000000001 owner"}));
}

TEST(TeamSettings, ThePeopleMerge) {
    World world;
    world.people.members = {{"BBBBBBBB-0000-4000-8000-000000000001", "ana", "ana@example.com", 1, false},
                            {"cccccccc-0000-4000-8000-000000000001", "bia", "bia@example.com", 2, true},
                            {"not-a-uuid", "x", "x@example.com", 3, true},
                            {"CCCCCCCC-0000-4000-8000-000000000001", "bia again", "b2@example.com", 4, false}};
    world.people.invitations = {{"inv-9", "eve@example.com", 1'700'000'000'500}, {"inv-9", "dup@example.com", 5}};
    world.people.link = client_core::TeamLink{true, "https://pelmoset.test/join/a"};
    const Member ana{kMe, "ana", "ana@example.com", Role::member, 1, true};
    const Member bia{kBia, "bia", "bia@example.com", Role::owner, 2, false};
    {
        // The person was flagged: flagged again, with the server's role; a member is no longer the only
        // owner, so the blocked leave clears.
        Team t = team();
        t.members = {member(kMe, "ana", Role::owner, true)};
        State start = page(t);
        start.leaveBlocked = true;
        start.peopleError = "kept";
        Store store(start, {}, world.deps());
        store.send(Feature::Task{});
        store.receive<Feature::PeopleLoaded>([&](State& s) {
            s.team.members = {ana, bia};
            s.team.myRole = Role::member;
            s.team.pending = {PendingInvite{"inv-9", "eve@example.com", feature::Date{1'700'000'000.5}}};
            s.link = world.people.link;
            s.leaveBlocked = false;
        });
        store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.members.size() == 2; }));
        // The same answer again changes nothing and reports nothing.
        store.send(Feature::Task{});
        store.receive<Feature::PeopleLoaded>();
        EXPECT_EQ(world.taken(), (std::vector<std::string>{"teamPeople session-1 aaaaaaaa-0000-4000-8000-000000000001",
                                                           "teamPeople session-1 aaaaaaaa-0000-4000-8000-000000000001"}));
    }
    {
        // Nobody was flagged: nobody is, and the role stays.
        Store store(page(), {}, world.deps());
        store.send(Feature::Task{});
        store.receive<Feature::PeopleLoaded>([&](State& s) {
            Member unflagged = ana;
            unflagged.isMe = false;
            s.team.members = {unflagged, bia};
            s.team.pending = {PendingInvite{"inv-9", "eve@example.com", feature::Date{1'700'000'000.5}}};
            s.link = world.people.link;
        });
        store.receive<Feature::Delegate>();
    }
    world.failures.emplace("teamPeople", AccountError::limited(30));
    Store limited(page(), {}, world.deps());
    limited.send(Feature::Task{});
    limited.receive<Feature::PeopleLoaded>([](State& s) { s.peopleError = kTooMany; });
}

TEST(TeamSettings, InvitingSendsTheNewAddressesAndPutsTheRows) {
    World world;
    world.invited = {{"inv-1", "dan@example.com", 2000}, {"inv-7", "fia@example.com", 3000}};
    Log::Capture capture;
    State start = page(loaded());
    start.inviteEmails = "Fia@example.com, dan2@example.com";
    Store store(start, {}, world.deps());
    store.send(Feature::InviteTapped{}, [](State& s) { withCall(s, PeopleCall::invite()); });
    store.receive<Feature::Invited>([](State& s) {
        s.peopleCalls.clear();
        s.inviteEmails.clear();
        s.team.pending = {PendingInvite{"inv-1", "dan@example.com", feature::Date{2}},
                          PendingInvite{"inv-7", "fia@example.com", feature::Date{3}}};
    });
    EXPECT_EQ(world.taken(), std::vector<std::string>{"invite fia@example.com dan2@example.com"});
    EXPECT_TRUE(capture.contains("teams", "2 of 2 invitations sent for team AAAAAAAA-0000-4000-8000-000000000001"));

    // A tap while the invitations are on their way does nothing.
    State sending = start;
    withCall(sending, PeopleCall::invite());
    sending.peopleError = "kept";
    Store(sending, {}, world.deps()).send(Feature::InviteTapped{});

    // Nothing to invite: the field empties and nothing is called.
    State known = page(loaded());
    known.inviteEmails = "bia@example.com words";
    known.peopleError = "kept";
    Store none(known, {}, world.deps());
    none.send(Feature::InviteTapped{}, [](State& s) { s.inviteEmails.clear(); });
    EXPECT_TRUE(world.taken().empty());

    for (const auto& [error, text] : std::vector<std::pair<AccountError, std::string>>{
             {AccountError::limited(60), kTooMany}, {AccountError::unreachable(), kNoConnection}}) {
        World failing;
        failing.failures.emplace("invite", error);
        Store store(start, {}, failing.deps());
        store.send(Feature::InviteTapped{}, [](State& s) { withCall(s, PeopleCall::invite()); });
        store.receive<Feature::Invited>([&](State& s) {
            s.peopleCalls.clear();
            s.peopleError = text;
        });
    }
}

TEST(TeamSettings, ResendAndCancelShareTheirRowsMarker) {
    World world;
    // A call on the row is in flight: neither starts; another id's marker is another marker.
    State busy = page(loaded());
    withCall(busy, PeopleCall::invitation("inv-1"));
    busy.peopleError = "kept";
    Store store(busy, {}, world.deps());
    store.send(Feature::ResendTapped{"inv-1"});
    store.send(Feature::CancelInviteTapped{"inv-1"});
    store.send(Feature::CancelInviteTapped{"INV-1"}, [](State& s) {
        withCall(s, PeopleCall::invitation("INV-1"));
        s.peopleError.reset();
    });
    store.receive<Feature::InviteCanceled>(
        [](State& s) { s.peopleCalls.erase(PeopleCall::invitation("INV-1")); });  // there is no such row
    store.send(Feature::Resent{"inv-1", client_core::PendingInvitation{"inv-1", "dan@example.com", 9'000'500}},
               [](State& s) {
                   s.peopleCalls.clear();
                   s.team.pending[0].expiresAt = feature::Date{9000.5};
               });
    store.send(Feature::ResendTapped{"inv-1"}, [](State& s) { withCall(s, PeopleCall::invitation("inv-1")); });
    store.receive<Feature::Resent>([](State& s) { s.peopleCalls.clear(); });
    store.send(Feature::CancelInviteTapped{"inv-1"}, [](State& s) { withCall(s, PeopleCall::invitation("inv-1")); });
    store.receive<Feature::InviteCanceled>([](State& s) {
        s.peopleCalls.clear();
        s.team.pending.clear();
    });
    // A resend answered with a new id appends its row; a failed cancel keeps the row.
    store.send(Feature::Resent{"inv-1", client_core::PendingInvitation{"inv-2", "dan@example.com", 1000}},
               [](State& s) { s.team.pending = {PendingInvite{"inv-2", "dan@example.com", feature::Date{1}}}; });
    store.send(Feature::InviteCanceled{"inv-2", AccountError::rejected(500)}, [](State& s) { s.peopleError = kFailed; });
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"cancelInvitation INV-1", "resendInvitation inv-1",
                                                       "cancelInvitation inv-1"}));
}

TEST(TeamSettings, RolesAndRemovalKeepAnOwner) {
    World world;
    Team oneOwner = team();
    oneOwner.members = {member(kMe, "ana", Role::owner, true), member(kCai, "cai", Role::member)};
    {
        Store store(page(oneOwner), {}, world.deps());
        store.send(Feature::RoleChanged{kMe, Role::member});   // the last owner
        store.send(Feature::RoleChanged{kCai, Role::member});  // already
        store.send(Feature::RoleChanged{kBia, Role::owner});   // not a member
        store.send(Feature::RemoveTapped{kMe});                // oneself
        EXPECT_TRUE(world.taken().empty());
    }
    {
        // Demoting oneself as one of two owners; the member rows and the role follow.
        Store store(page(loaded()), {}, world.deps());
        store.send(Feature::RoleChanged{kMe, Role::member}, [](State& s) { withCall(s, PeopleCall::member(kMe)); });
        store.receive<Feature::RoleSet>([](State& s) {
            s.peopleCalls.clear();
            s.team.members[0].role = Role::member;
            s.team.myRole = Role::member;
        });
        store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.myRole == Role::member; }));
        store.send(Feature::RemoveTapped{kCai});  // no longer an owner's action
        EXPECT_EQ(world.taken(), std::vector<std::string>{"setRole bbbbbbbb-0000-4000-8000-000000000001 member"});
    }
    {
        World refusing;
        refusing.failures.emplace("setRole", AccountError::rejected(409));
        refusing.failures.emplace("removeMember", AccountError::unauthorized(EndReason::Revoked));
        Store store(page(loaded()), {}, refusing.deps());
        store.send(Feature::RoleChanged{kBia, Role::member}, [](State& s) { withCall(s, PeopleCall::member(kBia)); });
        store.receive<Feature::RoleSet>([](State& s) {
            s.peopleCalls.clear();
            s.peopleError = kOneOwner;
        });
        store.send(Feature::RemoveTapped{kCai}, [](State& s) {
            withCall(s, PeopleCall::member(kCai));
            s.peopleError.reset();
        });
        store.receive<Feature::MemberRemoved>([](State& s) {
            s.peopleCalls.clear();
            s.peopleError = kFailed;
        });
        store.receive<Feature::Delegate>(endedRevoked());
    }
    {
        Store store(page(loaded()), {}, world.deps());
        store.send(Feature::RemoveTapped{kCai}, [](State& s) { withCall(s, PeopleCall::member(kCai)); });
        store.receive<Feature::MemberRemoved>([](State& s) {
            s.peopleCalls.clear();
            s.team.members.pop_back();
        });
        store.receive<Feature::Delegate>(updatedWith([](const Team& t) { return t.members.size() == 2; }));
        // A role answer for a member removed meanwhile only clears its marker.
        store.send(Feature::RoleSet{kCai, Role::owner, std::nullopt});
        EXPECT_EQ(world.taken(), std::vector<std::string>{"removeMember dddddddd-0000-4000-8000-000000000001"});
    }
}

TEST(TeamSettings, TheLinkSwitchAndRenewalShareTheirMarkerAndCopyNeedsItOn) {
    World world;
    world.linksWait = true;
    Store store(page(loaded()), {}, world.deps());
    store.send(Feature::CopyLinkTapped{});  // not loaded
    store.send(Feature::LinkToggled{true}, [](State& s) { withCall(s, PeopleCall::link()); });
    store.send(Feature::RotateLinkTapped{});
    world.pending->answer();
    store.receive<Feature::LinkUpdated>([](State& s) {
        s.peopleCalls.clear();
        s.link = client_core::TeamLink{true, "https://pelmoset.test/join/new"};
    });
    store.send(Feature::CopyLinkTapped{});
    store.settle();
    EXPECT_EQ(*world.copied, std::vector<QString>{QStringLiteral("https://pelmoset.test/join/new")});
    store.send(Feature::LinkToggled{false}, [](State& s) { withCall(s, PeopleCall::link()); });
    world.pending->answer(AccountError::unauthorized(EndReason::Revoked));
    store.receive<Feature::LinkUpdated>([](State& s) {
        s.peopleCalls.clear();
        s.peopleError = kFailed;
    });
    store.receive<Feature::Delegate>(endedRevoked());
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"setTeamLink on", "setTeamLink off"}));

    State off = page(loaded());
    off.link = client_core::TeamLink{false, "https://pelmoset.test/join/old"};
    Store(off, {}, world.deps()).send(Feature::CopyLinkTapped{});
    EXPECT_EQ(world.copied->size(), 1u);
}
