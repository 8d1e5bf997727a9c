// The root's launch, lifecycle and account actions through the exhaustive test store: the launch load with
// and without a pending wipe, the login item, the refresh on activation, the account refresh's answers, the
// adoption and the sync engine's statuses.
#include "RootFixture.hpp"

#include "Base/Log.hpp"

#include <gtest/gtest.h>
#include <feature/clock.hpp>

#include <map>

using namespace rootfixture;

namespace {

using AccountStatus = AppFeature::AccountStatus;
using Status = client_core::RemoteStatus;

State signedIn() {
    State s;
    s.session = kSession;
    applyAccount(s, account());
    s.accountStatus = AccountStatus::ready;
    s.meetingsStarted = true;
    return s;
}

// A person signed in on an earlier launch: the stored session, its cached account and personal team, and a
// refresh that cannot reach the server.
World returningPerson() {
    World world;
    world.storedSession = kSession;
    world.cached = cachedAccount();
    world.teams = {personalTeam()};
    world.loginOffered = true;
    world.meFails = AccountError::unreachable();
    return world;
}

}  // namespace

TEST(RootLaunch, StoredSessionWithCachedAccountIsReadyAtOnceAndStartsTheSessionOnce) {
    World world = returningPerson();
    Log::Capture capture;
    Store store(State{}, {}, world.deps());

    store.send(AppFeature::Task{}, [](State& s) {
        s.storageStatus = AppFeature::StorageStatus::loading();
        s.markerEnabled = false;
        s.noticeTime = DateComponents::hm(8, 30);
    });
    store.receive<AppFeature::Updates>();
    store.receive<AppFeature::AccountLoaded>([](State& s) {
        s.session = kSession;
        applyAccount(s, account());
        s.accountStatus = AccountStatus::ready;
        s.meetingsStarted = true;
        s.loadOwnedByMeChain = true;
    });
    // The chain's load answers first and hands the chain back.
    store.receive<AppFeature::MeetingsLoaded>([](State& s) {
        s.storageStatus = AppFeature::StorageStatus::ready();
        s.loadOwnedByMeChain = false;
        s.firstSync = AppFeature::FirstSync::awaited;  // an empty store waits for the sync's first pass
    });
    // The server answers after the account is shown; a failure other than a refusal changes nothing.
    store.receive<AppFeature::MeFinished>();
    EXPECT_TRUE(capture.contains("account", "launch: session stored, cached account present, 1 teams"));

    // A later start only refreshes.
    store.send(AppFeature::AccountLoaded{
        kSession, cachedAccount(), {personalTeam()}, std::nullopt, {}, std::nullopt, {}});
    store.receive<AppFeature::MeFinished>();
    EXPECT_EQ(world.count("observe.statuses"), 1u);
    EXPECT_EQ(world.count("observe.meetingsChanged"), 1u);
    EXPECT_EQ(world.count("observe.willSleep"), 1u);
    EXPECT_EQ(world.count("sync.setSession"), 2u);
    EXPECT_EQ(world.count("account.me"), 2u);
    EXPECT_EQ(world.count("login.setEnabled"), 0u);
}

TEST(RootLaunch, NoSessionPresentsSignInWithTheWaitingToken) {
    World world;
    world.cached = cachedAccount();  // not shown without a session
    world.teams = {personalTeam()};
    State initial;
    initial.storageStatus = AppFeature::StorageStatus::loading();
    initial.pendingInviteToken = "tok-1";
    Store store(initial, {}, world.deps());
    store.send(
        AppFeature::AccountLoaded{
            std::nullopt, cachedAccount(), {personalTeam()}, std::nullopt, {}, std::nullopt, {}},
        [](State& s) {
            s.accountStatus = AccountStatus::signedOut;
            s.signIn = SignInFeature::State(std::string("tok-1"));
        });
    EXPECT_FALSE(store.state().account.has_value());
}

TEST(RootLaunch, PendingWipeIsRedoneBeforeTheLoad) {
    struct Case {
        const char* name;
        std::optional<StorageFailure> failure;
        std::vector<std::string> calls;
        bool loadsSession;
    };
    const std::vector<Case> cases = {
        {"wipe succeeds", std::nullopt, {"store.wipe", "wipe.clear", "session.clear"}, false},
        {"wipe fails", StorageFailure(StorageFailure::Case::diskFull), {"store.wipe"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.wipePending = true;
        world.wipeFails = c.failure;
        world.storedSession = kSession;  // cleared by a successful wipe
        world.loginOffered = true;
        Log::Capture capture;
        Store store(State{}, {}, world.deps());
        store.send(AppFeature::Task{}, [](State& s) {
            s.storageStatus = AppFeature::StorageStatus::loading();
            s.markerEnabled = false;
            s.noticeTime = DateComponents::hm(8, 30);
        });
        store.receive<AppFeature::Updates>();
        {
            store.receive<AppFeature::AccountLoaded>(
                [](const AppFeature::AccountLoaded& a) {
                    return !a.session && !a.account && a.teams.empty();
                },
                [](State& s) {
                    s.accountStatus = AccountStatus::signedOut;
                    s.signIn = SignInFeature::State(std::optional<std::string>());
                });
            EXPECT_EQ(capture.contains("account", "the pending wipe failed again: diskFull"),
                      c.failure.has_value());
        }
        std::vector<std::string> wipeCalls;
        for (const auto& call : *world.calls) {
            if (call.rfind("store.wipe", 0) == 0 || call.rfind("wipe.", 0) == 0 || call == "session.clear")
                wipeCalls.push_back(call);
        }
        EXPECT_EQ(wipeCalls, c.calls);
    }
}

TEST(RootLaunch, LoginItemIsOfferedOnceAndAFailedSwitchIsNotMarked) {
    struct Case {
        const char* name;
        bool offered;
        bool fails;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"first launch", false, false, {"login.setEnabled", "login.markOffered"}},
        {"already offered", true, false, {}},
        {"switch refused", false, true, {"login.setEnabled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.loginOffered = c.offered;
        world.loginFails = c.fails;
        Log::Capture capture;
        Store store(State{}, {}, world.deps());
        store.send(AppFeature::Task{}, [](State& s) {
            s.storageStatus = AppFeature::StorageStatus::loading();
            s.markerEnabled = false;
            s.noticeTime = DateComponents::hm(8, 30);
        });
        store.receive<AppFeature::Updates>();
        store.receive<AppFeature::AccountLoaded>([](State& s) {
            s.accountStatus = AccountStatus::signedOut;
            s.signIn = SignInFeature::State(std::optional<std::string>());
        });
        std::vector<std::string> loginCalls;
        for (const auto& call : *world.calls) {
            if (call.rfind("login.", 0) == 0) loginCalls.push_back(call);
        }
        EXPECT_EQ(loginCalls, c.calls);
        EXPECT_EQ(capture.contains("account", "the login item didn't turn on: refused"), c.fails);
        // A second task is ignored.
        store.send(AppFeature::Task{});
    }
}

TEST(RootLaunch, ActivationRefreshesTheAccountOnlyAfterSixtySeconds) {
    struct Case {
        const char* name;
        double since;
        bool refreshes;
    };
    const std::vector<Case> cases = {{"59.9 s", 59.9, false}, {"60 s", 60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.meFails = AccountError::unreachable();
        State initial = signedIn();
        initial.lastMeCheck = world.now - c.since;
        Store store(initial, {}, world.deps());
        store.send(AppFeature::AppBecameActive{}, [&](State& s) {
            s.countsDate = world.now;
            if (c.refreshes) s.lastMeCheck = world.now;
        });
        if (c.refreshes) store.receive<AppFeature::MeFinished>();
        EXPECT_EQ(world.count("account.me"), c.refreshes ? 1u : 0u);
    }
}

TEST(RootLaunch, StaleTeamsVersionStartsARefreshCarryingTheNewOne) {
    World world;
    world.meFails = AccountError::unreachable();
    State initial = signedIn();
    initial.teamsVersion = 4;
    Store store(initial, {}, world.deps());
    store.send(AppFeature::MeFinished{account(), 3});
    store.receive<AppFeature::MeFinished>(
        [](const AppFeature::MeFinished& m) { return m.teamsVersion == 4; });
}

TEST(RootLaunch, UnreachableRefreshWithAndWithoutAnAccount) {
    World world;
    {
        State initial = signedIn();
        initial.pendingSignInCode = "code-1";
        Store store(initial, {}, world.deps());
        store.send(AppFeature::MeFinished{AccountError::unreachable(), 0},
                   [](State& s) { s.pendingSignInCode.reset(); });
    }
    // Without an account the window signs out and presents sign-in; the stored session stays for the next
    // launch unless the server refused it.
    const std::vector<std::pair<AccountError, std::size_t>> failures = {
        {AccountError::unreachable(), 0u},
        {AccountError::unauthorized(client_core::EndReason::Ended), 1u},
    };
    for (const auto& [error, clears] : failures) {
        SCOPED_TRACE(clears ? "refused" : "unreachable");
        World without;
        State initial;
        initial.session = kSession;
        Store store(initial, {}, without.deps());
        store.send(AppFeature::MeFinished{error, 0}, [](State& s) {
            s.session.reset();
            s.accountStatus = AccountStatus::signedOut;
            s.signIn = SignInFeature::State(std::optional<std::string>());
        });
        EXPECT_EQ(without.count("session.clear"), clears);
    }
}

TEST(RootLaunch, AdoptionIntoAnotherPersonsStoreReloadsTheMeetings) {
    World world;
    world.storeWiped = true;
    Meeting older;
    older.id = kOther;
    older.startedAt = feature::Date{100};
    older.teamID = kPersonal;
    world.meetings = {older};
    State initial;
    initial.session = kSession;
    initial.searchQuery = "kept";
    initial.sidebarSelection = SidebarItem::search();
    Store store(initial, {}, world.deps());
    store.send(AppFeature::MeFinished{account(), 0});
    store.receive<AppFeature::AccountAdopted>(
        [](const AppFeature::AccountAdopted& a) {
            return a.adoption.reloadedMeetings && a.adoption.reloadedMeetings->size() == 1 &&
                   !a.adoption.created;
        },
        [&](State& s) {
            s.meetings = feature::IdentifiedArray<Meeting>({older});
            s.sidebarSelection = SidebarItem::home();
            applyAccount(s, account());
            s.accountStatus = AccountStatus::ready;
            s.meetingsStarted = true;
            s.storageStatus = AppFeature::StorageStatus::loading();
        });
    store.exhaustivity = feature::Exhaustivity::off;
    store.skipReceivedActions();
    EXPECT_EQ(world.calls->front(), "sync.setSession(nil)");
    EXPECT_EQ(world.count("session.save"), 0u);
}

TEST(RootLaunch, CreatedAccountPresentsTheNameStep) {
    World world;
    State initial;
    initial.signIn = SignInFeature::State();
    initial.meetingsStarted = true;
    Store store(initial, {}, world.deps());
    store.send(AppFeature::AccountAdopted{{kSession, account(), true, std::nullopt}}, [](State& s) {
        s.session = kSession;
        applyAccount(s, account());
        s.signIn = std::nullopt;
        s.naming = NameFeature::State(kSession, "Ana Souza", 0xC2553A);
    });
    store.receive<AppFeature::MeetingsLoaded>([](State& s) {
        s.storageStatus = AppFeature::StorageStatus::ready();
        s.firstSync = AppFeature::FirstSync::awaited;
    });
    EXPECT_EQ(store.state().accountStatus, AccountStatus::loading);
}

namespace {

// A disconnection while recording: the recording stops, then its meeting is saved and ended.
void stopsAndEnds(Store& store, const World& world) {
    store.receive<AppFeature::Recording>([](const AppFeature::Recording& r) {
        const auto* action = std::get_if<RecordingFeature::Action>(&r.action);
        return action && std::holds_alternative<RecordingFeature::StopNow>(*action);
    });
    // The capture has stopped: the ended meeting's page alone on the stack.
    store.receive<AppFeature::Recording>(
        [](const AppFeature::Recording& r) {
            const auto* action = std::get_if<RecordingFeature::Action>(&r.action);
            const auto* delegate = action ? std::get_if<RecordingFeature::Delegate>(action) : nullptr;
            return delegate &&
                   std::holds_alternative<RecordingFeature::Delegate::StopRequested>(delegate->action);
        },
        [&](State& s) {
            Meeting ended;
            ended.id = kOther;
            ended.title = "New note";
            ended.startedAt = world.now;
            ended.endedAt = world.now;
            ended.duration = 0;
            ended.teamID = kPersonal;
            s.meetings.insert(0, ended);
            s.recording = std::nullopt;
            s.showsRecording = false;
            s.path.assign(std::vector<AppPath::State>{AppPath::MeetingPage{meetingScreen(s, ended)}});
        });
    store.receive<AppFeature::Notices>([](const AppFeature::Notices& n) {
        const auto* hold = std::get_if<NoticesFeature::Hold>(&n.action);
        return hold && !hold->holding;
    });
    // The engine still reports the disconnection: nothing more happens.
    store.receive<AppFeature::RemoteStatusChanged>(
        [](const AppFeature::RemoteStatusChanged& r) { return r.status == Status::Disconnected; });
    EXPECT_EQ(world.only({"capture.", "store.", "sync.end"}),
              (std::vector<std::string>{"capture.stop", "store.save", "sync.end"}));
}

// The account deletion's wipe: signed out, with only the placeholder personal team left.
void wipes(Store& store, const World& world) {
    store.receive<AppFeature::LocalDataWiped>([](State& s) {
        s.isWipingLocalData = false;
        signedOutReset(s);
        s.teams = feature::IdentifiedArray<Team>{Team::personal(Team::placeholderID())};
    });
    EXPECT_EQ(world.only({"sync.setSession", "wipe.", "store.wipe", "session.clear"}),
              (std::vector<std::string>{"sync.setSession(nil)", "wipe.mark", "store.wipe", "wipe.clear",
                                        "session.clear"}));
}

}  // namespace

TEST(RootLaunch, RemoteStatusChanges) {
    struct Case {
        const char* name;
        Status old;
        Status status;
        bool recording;
        bool signedIn;
        std::optional<AppFeature::EndNotice::Kind> notice;
        std::optional<AccountStatus> accountStatus;
        bool wiping;
        void (*then)(Store&, const World&);
    };
    using K = AppFeature::EndNotice::Kind;
    const std::vector<Case> cases = {
        {"unavailable", Status::Available, Status::Unavailable, false, true, {}, {}, false, nullptr},
        {"session ended",
         Status::Available,
         Status::SessionEnded,
         false,
         true,
         {},
         AccountStatus::sessionEnded,
         false,
         nullptr},
        {"disconnected while recording", Status::Available, Status::Disconnected, true, true, K::disconnected,
         AccountStatus::sessionEnded, false, stopsAndEnds},
        {"disconnected again",
         Status::Disconnected,
         Status::Disconnected,
         true,
         true,
         {},
         AccountStatus::sessionEnded,
         false,
         nullptr},
        {"account deleted",
         Status::Available,
         Status::AccountDeleted,
         false,
         true,
         K::accountDeleted,
         {},
         true,
         wipes},
        {"signed out", Status::Available, Status::Disconnected, false, false, {}, {}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.endStatus = Status::Disconnected;
        State initial = c.signedIn ? signedIn() : State{};
        initial.remoteStatus = c.old;
        if (c.recording) initial.recording = RecordingFeature::State(kOther, world.now, kPersonal);
        Store store(initial, {}, world.deps());
        store.send(AppFeature::RemoteStatusChanged{c.status}, [&](State& s) {
            s.remoteStatus = c.status;
            if (c.notice) s.endNotice = AppFeature::EndNotice::of(*c.notice);
            if (c.accountStatus) s.accountStatus = *c.accountStatus;
            s.isWipingLocalData = c.wiping;
        });
        if (c.then) {
            c.then(store, world);
        } else {
            EXPECT_TRUE(world.only({"capture.", "store.", "sync.end", "wipe."}).empty());
        }
    }
}

TEST(RootLaunch, WillTerminateSendsOneQuitting) {
    World world;
    Store store(State{}, {}, world.deps());
    store.send(AppFeature::WillTerminate{});
    store.receive<AppFeature::RemindersScreen>([](const AppFeature::RemindersScreen& a) {
        return std::holds_alternative<RemindersFeature::Quitting>(a.action);
    });
}

// A store that cannot be opened at launch is shown instead of the sign-in (which would fail on it again),
// with or without a stored session, and no session starts.
TEST(RootLaunch, AStoreThatCannotBeOpenedIsShownInsteadOfTheSignIn) {
    struct Case {
        const char* name;
        StorageFailure failure;
        std::optional<client_core::Session> session;
    };
    const std::vector<Case> cases = {
        {"written by a newer version, signed in", StorageFailure(StorageFailure::Case::newerVersion),
         kSession},
        {"not a database, signed out", StorageFailure(StorageFailure::Case::corrupted), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.storedSession = c.session;
        world.storeFails = c.failure;
        world.loginOffered = true;
        Log::Capture capture;
        Store store(State{}, {}, world.deps());
        store.send(AppFeature::Task{}, [](State& s) {
            s.storageStatus = AppFeature::StorageStatus::loading();
            s.markerEnabled = false;
            s.noticeTime = DateComponents::hm(8, 30);
        });
        store.receive<AppFeature::Updates>();
        store.receive<AppFeature::AccountLoaded>([&](State& s) {
            s.storeFailure = c.failure;
            s.storeFile = "/data/Pelmoset/pelmoset.sqlite";
        });
        EXPECT_TRUE(capture.contains(
            "account", std::string("launch: the store cannot be used: ") + c.failure.description()));
        EXPECT_EQ(world.count("sync.setSession"), 0u);
        EXPECT_EQ(world.count("account.me"), 0u);
    }
}

// The page of an unreadable store sets the file aside on the person's word: the launch then starts again on a
// new store and says where the file was kept; a rename that fails leaves the page, saying so.
TEST(RootLaunch, AnUnreadableStoreIsSetAsideAndTheLaunchStartsAgain) {
    const std::string kept = "/data/Pelmoset/pelmoset.sqlite.damaged-20261231T002200Z";
    for (const bool renames : {true, false}) {
        SCOPED_TRACE(renames ? "renamed" : "the rename fails");
        World world;
        world.storeFails = StorageFailure(StorageFailure::Case::corrupted);
        if (renames) world.setAsideAs = kept;
        world.loginOffered = true;
        Store store(State{}, {}, world.deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(AppFeature::Task{});
        store.skipReceivedActions();
        ASSERT_TRUE(store.state().storeFailure);
        store.send(AppFeature::StoreSetAsideTapped{});
        store.skipReceivedActions();
        const State& s = store.state();
        EXPECT_EQ(world.count("store.setAside"), 1u);
        if (renames) {
            EXPECT_FALSE(s.storeFailure);
            EXPECT_FALSE(s.storeSetAsideFailed);
            EXPECT_EQ(s.endNotice, AppFeature::EndNotice::storeSetAside(kept));
            EXPECT_EQ(s.accountStatus, AppFeature::AccountStatus::signedOut);
        } else {
            EXPECT_EQ(s.storeFailure, StorageFailure(StorageFailure::Case::corrupted));
            EXPECT_TRUE(s.storeSetAsideFailed);
            EXPECT_FALSE(s.endNotice);
        }
        store.skipInFlightEffects();
    }
}

// The recordings the store's open ended for a previous run are kept for this launch: their pages, and no
// other, say that the recording was cut short.
TEST(RootLaunch, TheRecordingsAPreviousRunLeftAreNamedOnTheirPages) {
    World world = returningPerson();
    Meeting cut;
    cut.id = QUuid::fromString(QStringLiteral("c0000000-0000-4000-8000-0000000000c1"));
    cut.title = "Standup";
    cut.teamID = personalTeam().id;
    Meeting whole = cut;
    whole.id = QUuid::fromString(QStringLiteral("c0000000-0000-4000-8000-0000000000c2"));
    world.meetings = {cut, whole};
    world.endedAtOpen = {cut.id};
    Store store(State{}, {}, world.deps());
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(AppFeature::Task{});
    store.skipReceivedActions();
    const State& s = store.state();
    EXPECT_EQ(s.endedAtOpen, std::set<QUuid>{cut.id});
    ASSERT_TRUE(s.meetings.find(cut.id) && s.meetings.find(whole.id));
    EXPECT_TRUE(meetingScreen(s, *s.meetings.find(cut.id)).recordingCutShort);
    EXPECT_FALSE(meetingScreen(s, *s.meetings.find(whole.id)).recordingCutShort);
    store.skipInFlightEffects();
}

// A damaged store that the opening set aside is told once, with the kept file's path; the launch goes on.
TEST(RootLaunch, ADamagedStoreSetAsideIsToldWithItsPath) {
    World world = returningPerson();
    world.keptDamagedFile = "/data/Pelmoset/pelmoset.sqlite.damaged-20261219T050000Z";
    Store store(State{}, {}, world.deps());
    store.send(AppFeature::Task{}, [](State& s) {
        s.storageStatus = AppFeature::StorageStatus::loading();
        s.markerEnabled = false;
        s.noticeTime = DateComponents::hm(8, 30);
    });
    store.receive<AppFeature::Updates>();
    store.receive<AppFeature::AccountLoaded>([](State& s) {
        s.endNotice = AppFeature::EndNotice::damagedStoreKept(
            "/data/Pelmoset/pelmoset.sqlite.damaged-20261219T050000Z");
        s.session = kSession;
        applyAccount(s, account());
        s.accountStatus = AccountStatus::ready;
        s.meetingsStarted = true;
        s.loadOwnedByMeChain = true;
    });
    store.receive<AppFeature::MeetingsLoaded>([](State& s) {
        s.storageStatus = AppFeature::StorageStatus::ready();
        s.loadOwnedByMeChain = false;
        s.firstSync = AppFeature::FirstSync::awaited;  // an empty store waits for the sync's first pass
    });
    store.receive<AppFeature::MeFinished>();
    store.send(AppFeature::EndNoticeDismissed{}, [](State& s) { s.endNotice.reset(); });
}

// A store whose check was left for after the open sets a damaged file aside once the launch's rows are
// loaded: told as one set aside at the open, once.
TEST(RootLaunch, ADamagedStoreFoundAfterTheFirstListIsToldWithItsPath) {
    World world = returningPerson();
    world.keptByCheck = "/data/Pelmoset/pelmoset.sqlite.damaged-20261219T050000Z";
    Store store(State{}, {}, world.deps());
    store.send(AppFeature::Task{}, [](State& s) {
        s.storageStatus = AppFeature::StorageStatus::loading();
        s.markerEnabled = false;
        s.noticeTime = DateComponents::hm(8, 30);
    });
    store.receive<AppFeature::Updates>();
    store.receive<AppFeature::AccountLoaded>([](State& s) {
        s.session = kSession;
        applyAccount(s, account());
        s.accountStatus = AccountStatus::ready;
        s.meetingsStarted = true;
        s.loadOwnedByMeChain = true;
    });
    store.receive<AppFeature::MeetingsLoaded>([](State& s) {
        s.storageStatus = AppFeature::StorageStatus::ready();
        s.loadOwnedByMeChain = false;
        s.firstSync = AppFeature::FirstSync::awaited;
    });
    store.receive<AppFeature::DamagedStoreKept>([](State& s) {
        s.endNotice = AppFeature::EndNotice::damagedStoreKept(
            "/data/Pelmoset/pelmoset.sqlite.damaged-20261219T050000Z");
    });
    store.receive<AppFeature::MeFinished>();
    store.send(AppFeature::EndNoticeDismissed{}, [](State& s) { s.endNotice.reset(); });
}

// The launch reads the newest meetings on their own first and lists them while it reads the rest: the
// whole list then comes into the state in its order, as one read would leave it. A store that holds no more
// than the first read is read once.
TEST(RootLaunch, TheNewestMeetingsAreListedBeforeTheWholeList) {
    struct Case {
        const char* name;
        int stored;
        std::size_t first;  // meetings in the first list sent
        bool wholeRead;
    };
    const Case cases[] = {{"fewer than a screenful", 3, 3, false}, {"more", 70, 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world = returningPerson();
        std::vector<Meeting> all;
        for (int i = 0; i < c.stored; ++i) {
            Meeting m;
            m.id = QUuid(0x0190a1b2, 0xc3d4, 0x7e5f, 0x8a, 0x9b, 0, 0, 0, 0, 0, static_cast<uchar>(i + 1));
            m.title = "Meeting " + std::to_string(i);
            m.startedAt = feature::Date{1'700'000'000.0 - i * 3600.0};
            m.endedAt = feature::Date{m.startedAt.seconds + 1800};
            m.teamID = personalTeam().id;
            all.push_back(m);
        }
        world.meetings = all;
        auto newestReads = std::make_shared<std::vector<std::uint32_t>>();
        const auto base = world.deps();
        const auto deps = [base, all, newestReads](feature::DependencyValues& d) {
            base(d);
            MeetingStoreClient store = d.get<MeetingStoreClient>();
            store.loadNewest = [all,
                                newestReads](std::uint32_t count) -> feature::Task<std::vector<Meeting>> {
                newestReads->push_back(count);
                co_return std::vector<Meeting>(all.begin(),
                                               all.begin() + std::min<std::size_t>(count, all.size()));
            };
            d.set<MeetingStoreClient>(store);
        };
        Store store(State{}, {}, deps);
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(AppFeature::Task{});
        store.settle();
        // The first list sent is the head of the whole one, in its order, with the folders.
        std::vector<QUuid> firstSent;
        bool firstWithFolders = false;
        store.receive<AppFeature::MeetingsLoaded>([&](const AppFeature::MeetingsLoaded& loaded) {
            for (const Meeting& m : loaded.meetings) firstSent.push_back(m.id);
            firstWithFolders = loaded.folders.has_value();
            return true;
        });
        ASSERT_EQ(firstSent.size(), c.first);
        for (std::size_t i = 0; i < c.first; ++i) EXPECT_EQ(firstSent[i], all[i].id);
        EXPECT_TRUE(firstWithFolders);
        EXPECT_EQ(store.state().storageStatus.kind, AppFeature::StorageStatus::Kind::ready);
        store.skipReceivedActions();
        EXPECT_EQ(*newestReads, std::vector<std::uint32_t>{64});
        EXPECT_EQ(world.count("store.load"), c.wholeRead ? 1u : 0u);
        std::vector<QUuid> listed;
        for (const Meeting& m : store.state().meetings) listed.push_back(m.id);
        std::vector<QUuid> want;
        for (const Meeting& m : all) want.push_back(m.id);
        EXPECT_EQ(listed, want);
        EXPECT_FALSE(store.state().loadOwnedByMeChain);
        store.skipInFlightEffects();
    }
}

// The sync's reports of changed meetings: each reads only the meetings it names (never the whole list) and
// the root merges them into what it lists, keyed by id: a newer copy replaces its meeting, a new one takes
// its place newest first, one the store no longer holds goes, and the rest stay as they were. Reports that
// come while the last merge is recent are taken together in the next one.
TEST(RootLaunch, ASyncReportReadsAndMergesOnlyTheMeetingsItNames) {
    const auto meetingAt = [](int n, double started, std::int64_t version, const std::string& notes) {
        Meeting m;
        m.id = QUuid(0x0190a1b2, 0xc3d4, 0x7e5f, 0x8a, 0x9b, 0, 0, 0, 0, 0, static_cast<uchar>(n));
        m.title = "Meeting " + std::to_string(n);
        m.startedAt = feature::Date{started};
        m.endedAt = feature::Date{started + 1800};
        m.teamID = personalTeam().id;
        m.notesVersion = version;
        m.notes = notes;
        return m;
    };
    const Meeting kept = meetingAt(1, 1'700'009'000, 1, "kept");
    const Meeting edited = meetingAt(2, 1'700'008'000, 1, "before");
    const Meeting gone = meetingAt(3, 1'700'007'000, 1, "gone");
    const Meeting editedNow = meetingAt(2, 1'700'008'000, 2, "after");
    const Meeting fresh = meetingAt(4, 1'700'008'500, 1, "new");
    const Meeting older = meetingAt(5, 1'700'001'000, 1, "older");
    const Meeting oldest = meetingAt(6, 1'700'000'000, 1, "oldest");

    World world = returningPerson();
    world.meetings = {kept, edited, gone};
    auto [reports, report] = feature::AsyncStream<std::vector<QUuid>>::make();
    auto shared = std::make_shared<feature::AsyncStream<std::vector<QUuid>>>(std::move(reports));
    auto stored = std::make_shared<std::map<QUuid, Meeting>>();
    auto asked = std::make_shared<std::vector<std::vector<QUuid>>>();
    auto clock = std::make_shared<feature::TestClock>();
    const auto base = world.deps();
    const auto deps = [base, shared, stored, asked, clock](feature::DependencyValues& d) {
        base(d);
        d.clock = clock;
        MeetingSyncClient sync = d.get<MeetingSyncClient>();
        sync.meetingsChanged = [shared] { return shared; };
        d.set<MeetingSyncClient>(sync);
        MeetingStoreClient store = d.get<MeetingStoreClient>();
        store.loadIDs = [stored, asked](std::vector<QUuid> ids) -> feature::Task<std::vector<Meeting>> {
            asked->push_back(ids);
            std::vector<Meeting> found;
            for (const QUuid& id : ids)
                if (auto it = stored->find(id); it != stored->end()) found.push_back(it->second);
            co_return newestFirst(std::move(found));
        };
        d.set<MeetingStoreClient>(store);
    };
    Store store(State{}, {}, deps);
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(AppFeature::Task{});
    store.settle();
    store.skipReceivedActions();
    const std::size_t wholeReads = world.count("store.load");
    const auto listed = [&] {
        std::vector<std::pair<QUuid, std::string>> out;
        for (const Meeting& m : store.state().meetings) out.emplace_back(m.id, m.notes.str());
        return out;
    };
    using Listed = std::vector<std::pair<QUuid, std::string>>;
    ASSERT_EQ(listed(), (Listed{{kept.id, "kept"}, {edited.id, "before"}, {gone.id, "gone"}}));

    (*stored)[editedNow.id] = editedNow;
    (*stored)[fresh.id] = fresh;
    report.yield({editedNow.id, fresh.id, gone.id});
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(*asked, (std::vector<std::vector<QUuid>>{{editedNow.id, fresh.id, gone.id}}));
    EXPECT_EQ(world.count("store.load"), wholeReads);
    EXPECT_EQ(listed(), (Listed{{kept.id, "kept"}, {fresh.id, "new"}, {edited.id, "after"}}));

    // Two reports soon after the merge wait for the next one, and go in it together.
    (*stored)[older.id] = older;
    (*stored)[oldest.id] = oldest;
    report.yield({older.id});
    report.yield({oldest.id, older.id});
    store.settle();
    EXPECT_EQ(asked->size(), 1u);
    clock->advance(feature::seconds(1));
    store.settle();
    store.skipReceivedActions();
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ(asked->back(), (std::vector<QUuid>{older.id, oldest.id}));
    EXPECT_EQ(world.count("store.load"), wholeReads);
    EXPECT_EQ(listed(), (Listed{{kept.id, "kept"},
                                {fresh.id, "new"},
                                {edited.id, "after"},
                                {older.id, "older"},
                                {oldest.id, "oldest"}}));
    report.finish();
    store.settle();
    store.skipInFlightEffects();
}
