// The invitation link's parser and the invitation sheet's reducer through the exhaustive test store.
#include "Sync/AccountClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/InvitationFeature.hpp"
#include "Workspace/InvitationLink.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Feature = InvitationFeature;
using State = Feature::State;
using Store = feature::TestStore<Feature>;
using AccountError = client_core::AccountError;
using client_core::EndReason;
using Calls = std::shared_ptr<std::vector<std::string>>;

const QUuid kTeam = *Identifiers::parse("aaaaaaaa-0000-4000-8000-000000000001");
const QUuid kInvitation = *Identifiers::parse("bbbbbbbb-0000-4000-8000-000000000001");

Team joined() {
    Team t;
    t.id = kTeam;
    t.name = "Design";
    t.color = 0x2E7D66;
    return t;
}

Invitation invitation(Invitation::Source source) {
    Invitation i;
    i.id = std::holds_alternative<QUuid>(source.value) ? kInvitation : kTeam;
    i.team = joined();
    i.inviterName = "Bia";
    i.source = std::move(source);
    return i;
}

State sheet(Invitation::Source source) {
    return State(invitation(std::move(source)), client_core::Session{"session-1", "device-1"});
}

feature::Task<Team> acceptWith(Calls calls, std::string call, std::optional<AccountError> failure) {
    calls->push_back(std::move(call));
    if (failure) throw *failure;
    co_return joined();
}
feature::Task<void> declineWith(Calls calls, std::string call, std::optional<AccountError> failure) {
    calls->push_back(std::move(call));
    if (failure) throw *failure;
    co_return;
}

struct World {
    Calls calls = std::make_shared<std::vector<std::string>>();
    std::optional<AccountError> failure;

    std::function<void(feature::DependencyValues&)> deps() const {
        return [calls = calls, failure = failure](feature::DependencyValues& d) {
            auto client = AccountClient::testValue();
            client.acceptInvitation = [calls, failure](client_core::Session s, std::string token) {
                return acceptWith(calls, "acceptInvitation " + s.session_id + " " + token, failure);
            };
            client.acceptInvitationByID = [calls, failure](client_core::Session, QUuid id) {
                return acceptWith(calls, "acceptInvitationByID " + Identifiers::lower(id), failure);
            };
            client.declineInvitation = [calls, failure](client_core::Session, QUuid id) {
                return declineWith(calls, "declineInvitation " + Identifiers::lower(id), failure);
            };
            d.set<AccountClient>(client);
        };
    }
    std::vector<std::string> taken() const {
        std::vector<std::string> out = *calls;
        calls->clear();
        return out;
    }
};

template <class D>
std::function<bool(const Feature::Delegate&)> reports(D expected) {
    return [expected](const Feature::Delegate& d) {
        const D* got = std::get_if<D>(&d.action);
        return got && *got == expected;
    };
}

}  // namespace

TEST(InvitationLink, TokenParserTable) {
    struct Row {
        const char* url;
        std::optional<std::string> token;
    };
    const Row rows[] = {
        {"pelmoset://invite?token=abc", "abc"},
        {"pelmoset://invite/some/path?from=mail&token=abc&token=zzz#frag", "abc"},
        {"pelmoset://user@invite:8080?token=abc", "abc"},
        {"pelmoset://invite?token=a%20b+c", "a b+c"},
        {"pelmoset://invite?token=", std::nullopt},
        {"pelmoset://invite?token", std::nullopt},
        {"pelmoset://invite?token=&token=abc", std::nullopt},
        {"pelmoset://invite?Token=abc", std::nullopt},
        {"pelmoset://Invite?token=abc", std::nullopt},
        {"pelmoset://%69nvite?token=abc", std::nullopt},
        {"pelmoset://sign-in?token=abc", std::nullopt},
        {"Pelmoset://invite?token=abc", std::nullopt},
        {"https://invite?token=abc", std::nullopt},
        {"pelmoset://invite", std::nullopt},
        {"pelmoset://invite#?token=abc", std::nullopt},
        {"pelmoset://invite?token=%zz", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(InvitationLink::token(row.url), row.token);
    }
}

TEST(Invitation, AcceptByTokenAndByIDWithTheBusyGuard) {
    for (const auto& source : {Invitation::Source::token("tok-1"), Invitation::Source::received(kInvitation)}) {
        World world;
        Store store(sheet(source), {}, world.deps());
        store.send(Feature::AcceptTapped{}, [](State& s) { s.isWorking = true; });
        store.receive<Feature::AcceptFinished>([](State& s) { s.isWorking = false; });
        store.receive<Feature::Delegate>(reports(Feature::Delegate::Accepted{invitation(source), joined()}));
        EXPECT_EQ(world.taken(), std::vector<std::string>{std::holds_alternative<QUuid>(source.value)
                                                              ? "acceptInvitationByID bbbbbbbb-0000-4000-8000-000000000001"
                                                              : "acceptInvitation session-1 tok-1"});
    }
    // While a call runs, neither button starts anything.
    State working = sheet(Invitation::Source::token("tok-1"));
    working.isWorking = true;
    World world;
    Store store(working, {}, world.deps());
    store.send(Feature::AcceptTapped{});
    store.send(Feature::DeclineTapped{});
    store.send(Feature::Delegate{Feature::Delegate::Gone{kTeam}});
    EXPECT_TRUE(world.taken().empty());
}

TEST(Invitation, ALinkInvitationIsDeclinedLocally) {
    World world;
    Store store(sheet(Invitation::Source::token("tok-1")), {}, world.deps());
    store.send(Feature::DeclineTapped{});
    store.receive<Feature::Delegate>(reports(Feature::Delegate::Declined{kTeam}));
    EXPECT_TRUE(world.taken().empty());
}

TEST(Invitation, EveryAnswer) {
    using D = Feature::Delegate;
    struct Row {
        const char* name;
        bool accept;
        std::optional<AccountError> answer;
        std::optional<std::string> error;
        std::optional<D> report;
    };
    const std::string failed = "That didn't work. Try again.";
    const std::vector<Row> rows = {
        {"accept 404", true, AccountError::rejected(404), std::nullopt, D{D::Gone{kInvitation}}},
        {"decline 404", false, AccountError::rejected(404), std::nullopt, D{D::Declined{kInvitation}}},
        {"declined", false, std::nullopt, std::nullopt, D{D::Declined{kInvitation}}},
        {"accept 403", true, AccountError::rejected(403), failed, std::nullopt},
        {"accept 409", true, AccountError::rejected(409), failed, std::nullopt},
        {"decline 410", false, AccountError::rejected(410), failed, std::nullopt},
        {"accept unreachable", true, AccountError::unreachable(), "No connection to the server. Try again.",
         std::nullopt},
        {"accept revoked", true, AccountError::unauthorized(EndReason::Revoked), failed,
         D{D::SessionEnded{EndReason::Revoked}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        world.failure = row.answer;
        State start = sheet(Invitation::Source::received(kInvitation));
        start.error = "an earlier failure";
        Store store(start, {}, world.deps());
        if (row.accept) {
            store.send(Feature::AcceptTapped{}, [](State& s) {
                s.isWorking = true;
                s.error.reset();
            });
            store.receive<Feature::AcceptFinished>([&](State& s) {
                s.isWorking = false;
                s.error = row.error;
            });
        } else {
            store.send(Feature::DeclineTapped{}, [](State& s) {
                s.isWorking = true;
                s.error.reset();
            });
            store.receive<Feature::DeclineFinished>([&](State& s) {
                s.isWorking = false;
                s.error = row.error;
            });
        }
        if (row.report) store.receive<D>([&](const D& d) { return d == *row.report; });
    }
}
