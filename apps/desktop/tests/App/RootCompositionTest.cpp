// The root's composition through the exhaustive test store: a scoped child reduces before the closing
// step, the destination watcher previews a waiting invitation once a sheet closes, the account watcher
// announces (or, during a recording, marks) the calls detected before it, and the menu bar falls back to
// Today when its list is gone.
#include "RootFixture.hpp"

#include "Updates/UpdatesFeature.hpp"

#include <gtest/gtest.h>

using namespace rootfixture;

namespace {

const QUuid kGoneList = QUuid::fromString(QStringLiteral("9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b"));

State readyForInvitations() {
    State s;
    s.session = kSession;
    applyAccount(s, account());
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.pendingInviteToken = "tok-1";
    s.destination = AppDestination::State(
        AppDestination::CreateTeamSheet{NameColorFeature::State(NameColorFeature::Kind::team(), "")});
    return s;
}

std::function<void(feature::DependencyValues&)> previewing(const World& world,
                                                           std::shared_ptr<std::vector<std::string>> tokens) {
    return [world, tokens](feature::DependencyValues& d) {
        world.apply(d);
        auto client = d.get<AccountClient>();
        client.previewInvitation = [tokens](std::string token) -> feature::Task<Invitation> {
            tokens->push_back(token);
            throw AccountError::unreachable();
            co_return Invitation{};
        };
        d.set<AccountClient>(client);
    };
}

CallInput call(std::int32_t pid, const char* app) {
    CallInput c;
    c.pid = pid;
    c.appName = app;
    return c;
}

}  // namespace

TEST(RootComposition, ChildReducesBeforeTheClosingStep) {
    World world;
    State initial;
    initial.menuBar.list = ReminderList::userList(kGoneList);
    Store store(initial, {}, world.deps());
    UpdatesFeature::Event event{UpdaterEvent{{QStringLiteral("2.0")}}};
    store.send(AppFeature::Updates{event}, [](State& s) {
        s.updates.readyVersion = QStringLiteral("2.0");
        s.menuBar.list = ReminderList::of(ReminderList::Kind::today);
    });
    // The panel's child picks a list no one shows: the closing step, which runs after it, takes it back to
    // Today within the same action. Run before the child, it would leave the gone list in place.
    store.send(AppFeature::MenuBar{MenuBarFeature::ListPicked{ReminderList::userList(kGoneList)}});
}

TEST(RootComposition, ClosingASheetPreviewsTheWaitingInvitationOnce) {
    World world;
    auto tokens = std::make_shared<std::vector<std::string>>();
    Store store(readyForInvitations(), {}, previewing(world, tokens));
    store.send(AppFeature::DestinationAction{feature::Dismiss{}}, [](State& s) {
        s.destination = std::nullopt;
        s.pendingInviteToken.reset();
    });
    // The preview fails (unreachable): the window explains it.
    store.receive<AppFeature::InvitationPreviewed>([](State& s) {
        s.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::invitationUnavailable);
    });
    // Opening and closing another sheet previews nothing more.
    store.send(AppFeature::DestinationAction{feature::Dismiss{}});
    EXPECT_EQ(*tokens, std::vector<std::string>{"tok-1"});
}

TEST(RootComposition, ClosingASheetUnderTheNameStepPreviewsNothing) {
    World world;
    auto tokens = std::make_shared<std::vector<std::string>>();
    State initial = readyForInvitations();
    initial.naming = NameFeature::State(kSession, "Ana Souza", 0xC2553A);
    Store store(initial, {}, previewing(world, tokens));
    store.send(AppFeature::DestinationAction{feature::Dismiss{}},
               [](State& s) { s.destination = std::nullopt; });
    EXPECT_TRUE(tokens->empty());
}

TEST(RootComposition, AnAccountAppearingAnnouncesCallsOrMarksThemDuringARecording) {
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        World world;
        State initial;
        initial.meetingsStarted = true;
        initial.calls = {call(812, "Zoom"), call(907, "Teams")};
        if (recording) initial.recording = RecordingFeature::State(kOther, world.now, kPersonal);
        Store store(initial, {}, world.deps());
        store.send(AppFeature::AccountAdopted{{kSession, account(), false, std::nullopt}}, [](State& s) {
            s.session = kSession;
            applyAccount(s, account());
            s.accountStatus = AppFeature::AccountStatus::ready;
            s.alertedCallPIDs = {812, 907};
        });
        if (!recording) {
            for (const char* id : {"call.812", "call.907"}) {
                auto notice = std::make_shared<std::optional<BarNotice>>();
                store.receive<AppFeature::Notices>(
                    [id, notice](const AppFeature::Notices& n) {
                        const auto* posted = std::get_if<NoticesFeature::Posted>(&n.action);
                        if (!posted || posted->notice.id != id) return false;
                        *notice = posted->notice;
                        return true;
                    },
                    [notice](State& s) { s.notices.stack.append(**notice); });
            }
        }
        store.receive<AppFeature::MeetingsLoaded>([](State& s) {
            s.storageStatus = AppFeature::StorageStatus::ready();
            s.firstSync = AppFeature::FirstSync::awaited;
        });
    }
}

TEST(RootComposition, MenuBarFallsBackToTodayWhenItsListIsGone) {
    World world;
    State initial;
    initial.menuBar.list = ReminderList::userList(kGoneList);
    Store store(initial, {}, world.deps());
    store.send(AppFeature::AppResignedActive{}, [](State& s) {
        s.isAppActive = false;
        s.menuBar.list = ReminderList::of(ReminderList::Kind::today);
    });
    // Today and the other fixed lists stay.
    store.send(AppFeature::AppResignedActive{});
}
