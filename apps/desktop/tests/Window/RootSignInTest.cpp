// The root's sign-in, link and sign-out answers through the test store: links by account status, the
// invitation previews, the sign-in sheet's report and the adoption, the sign-out that is local first, the
// wipe after the account was deleted and, in a development build, the development sign-in.
#include "RootFixture.hpp"

#include "Account/PKCE.hpp"
#include "Account/WebSignInClient.hpp"
#include "App/RootSignIn.hpp"
#include "Base/Log.hpp"
#include "Shared/Identifiers.hpp"
#include "Window/SingleInstance.hpp"

#include <feature/async_stream.hpp>

#include <gtest/gtest.h>

using namespace rootfixture;

namespace {

using AccountStatus = AppFeature::AccountStatus;
using Phase = SignInFeature::State::Phase;
using Status = client_core::RemoteStatus;

AppFeature::Action toSheet(SignInFeature::Action action) {
    return AppFeature::SignIn{feature::PresentationAction<SignInFeature::Action>(std::move(action))};
}

State signedInState() {
    State s;
    s.session = kSession;
    applyAccount(s, account());
    s.accountStatus = AccountStatus::ready;
    s.meetingsStarted = true;
    s.storageStatus = AppFeature::StorageStatus::ready();
    return s;
}

State signedOutState() {
    State s;
    s.accountStatus = AccountStatus::signedOut;
    s.meetingsStarted = true;
    s.storageStatus = AppFeature::StorageStatus::ready();
    s.signIn = SignInFeature::State(std::optional<std::string>());
    return s;
}

client_core::SignedIn signedInAs(const QUuid& person, bool created) {
    client_core::SignedIn s;
    s.session_id = "session-2";
    s.created = created;
    s.account.person = {person.toString(QUuid::WithoutBraces).toStdString(), "Ana Souza", "ana@example.com",
                        0xC2553A};
    s.account.teams = {
        {kPersonal.toString(QUuid::WithoutBraces).toStdString(), "Personal", 0x5F6372, true, true}};
    return s;
}

// A call that waits until the test lets it end.
struct Gate {
    std::shared_ptr<std::deque<feature::AsyncStream<bool>::Continuation>> waiting =
        std::make_shared<std::deque<feature::AsyncStream<bool>::Continuation>>();
    feature::Task<bool> pass() const {
        auto [stream, continuation] = feature::AsyncStream<bool>::make();
        waiting->push_back(continuation);
        auto value = co_await stream.next();
        co_return value.value_or(false);
    }
    void open(bool value = true) const {
        ASSERT_FALSE(waiting->empty()) << "nothing waits at the gate";
        auto c = waiting->front();
        waiting->pop_front();
        c.yield(value);
    }
};

// The shared world with what these scenarios add: previews, sign-out, device ids and a wipe that can
// wait.
struct SignInWorld : World {
    bool hasDeviceID = true;
    std::optional<AccountError> previewFails;
    std::optional<Gate> wipeGate;
    std::optional<Gate> signOutGate;
    std::optional<Gate> stopGate;
    std::optional<std::string> devLogin;
    bool devFirstAccess = false;
    std::optional<AccountError> devSignInFails;
    client_core::SignedIn devAnswer = signedInAs(kPerson, true);

    std::function<void(feature::DependencyValues&)> deps() const {
        return [world = *this](feature::DependencyValues& d) {
            world.apply(d);
            auto log = world.calls;
            auto sessions = d.get<SessionStoreClient>();
            sessions.deviceID = [log, has = world.hasDeviceID]() -> std::string {
                log->push_back("session.deviceID");
                if (!has) throw SessionStoreFailure(-25293);
                return "device-1";
            };
            d.set<SessionStoreClient>(sessions);
            auto store = d.get<MeetingStoreClient>();
            if (world.wipeGate) {
                store.wipe = [log, gate = *world.wipeGate, fails = world.wipeFails]() -> feature::Task<void> {
                    log->push_back("store.wipe");
                    co_await gate.pass();
                    if (fails) throw *fails;
                };
            }
            d.set<MeetingStoreClient>(store);
            if (world.stopGate) {
                auto capture = d.get<AudioCaptureClient>();
                capture.stop = [log, gate = *world.stopGate]() -> feature::Task<void> {
                    log->push_back("capture.stop");
                    co_await gate.pass();
                };
                d.set<AudioCaptureClient>(capture);
            }
            auto client = d.get<AccountClient>();
            client.previewInvitation =
                [log, fails = world.previewFails](std::string token) -> feature::Task<Invitation> {
                log->push_back("account.previewInvitation " + token);
                if (fails) throw *fails;
                Team team{kOther, "Design", 0x2F3E9E, Role::member, {}, {}, false};
                co_return Invitation{kOther,      team, "Bo", 0x5F6372, Invitation::Source::token(token),
                                     std::nullopt};
            };
            client.previewCode = [log](std::string code) -> feature::Task<client_core::SignInCodePreview> {
                log->push_back("account.previewCode");
                (void)code;
                co_return client_core::SignInCodePreview{"Ana Souza", "ana@example.com"};
            };
            client.signOut = [log, gate = world.signOutGate](client_core::Session) -> feature::Task<void> {
                log->push_back("account.signOut");
                if (gate) co_await gate->pass();
                throw AccountError::unreachable();
            };
            client.signIn = [log, fails = world.devSignInFails, answer = world.devAnswer](
                                client_core::SignInRequest request) -> feature::Task<client_core::SignedIn> {
                log->push_back("account.signIn " + request.id_token + " " + request.device.id);
                if (fails) throw *fails;
                co_return answer;
            };
            d.set<AccountClient>(client);
#ifdef PELMOSET_DEV_MODE
            d.set<DevLoginKey>(world.devLogin);
            d.set<DevLoginFirstAccessKey>(world.devFirstAccess);
#endif
        };
    }
};

}  // namespace

// A link by the account status and the sheets already up: where the code or token goes.
TEST(RootSignIn, LinkMatrixByAccountStatus) {
    const std::string code = "pelmoset://sign-in?code=abc";
    const std::string invite = "pelmoset://invite?token=tok-1";
    struct Row {
        const char* name;
        AccountStatus status;
        bool session;
        bool sheet;
        bool naming;
        std::string url;
        std::function<void(State&)> expected;
        bool previewsCode;
        bool previewsInvitation;
    };
    const std::vector<Row> rows = {
        {"code while loading without a session", AccountStatus::loading, false, false, false, code,
         [](State& s) { s.pendingSignInCode = "abc"; }, false, false},
        {"code while loading with a session: dropped",
         AccountStatus::loading,
         true,
         false,
         false,
         code,
         {},
         false,
         false},
        {"code when signed out: the sheet is presented", AccountStatus::signedOut, false, false, false, code,
         [](State& s) { s.signIn = SignInFeature::State(std::optional<std::string>()); }, true, false},
        {"code when signed out with the sheet up",
         AccountStatus::signedOut,
         false,
         true,
         false,
         code,
         {},
         true,
         false},
        {"code after the session ended",
         AccountStatus::sessionEnded,
         true,
         true,
         false,
         code,
         {},
         true,
         false},
        {"code over the name sheet: dropped",
         AccountStatus::signedOut,
         false,
         false,
         true,
         code,
         {},
         false,
         false},
        {"code while ready: dropped", AccountStatus::ready, true, false, false, code, {}, false, false},
        {"invite when signed out: the sheet carries the token", AccountStatus::signedOut, false, false, false,
         invite,
         [](State& s) {
             s.pendingInviteToken = "tok-1";
             s.signIn = SignInFeature::State(std::string("tok-1"));
         },
         false, false},
        {"invite with the sheet up: the sheet keeps its token", AccountStatus::signedOut, false, true, false,
         invite, [](State& s) { s.pendingInviteToken = "tok-1"; }, false, false},
        {"invite while loading waits", AccountStatus::loading, false, false, false, invite,
         [](State& s) { s.pendingInviteToken = "tok-1"; }, false, false},
        {"invite while ready is previewed",
         AccountStatus::ready,
         true,
         false,
         false,
         invite,
         {},
         false,
         true},
        // Read as written, as the links' own parsers read them: no case folding, nothing cut short.
        {"sign-in host in upper case",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://SIGN-IN?code=abc",
         {},
         false,
         false},
        {"scheme in upper case",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "PELMOSET://sign-in?code=abc",
         {},
         false,
         false},
        {"invite host in upper case",
         AccountStatus::ready,
         true,
         false,
         false,
         "pelmoset://INVITE?token=tok-1",
         {},
         false,
         false},
        {"a percent-encoded host",
         AccountStatus::ready,
         true,
         false,
         false,
         "pelmoset://%69nvite?token=tok-1",
         {},
         false,
         false},
        {"a callback whose state no sign-in waits for is refused",
         AccountStatus::signedOut,
         false,
         true,
         false,
         "pelmoset://sign-in?code=abc&state=stray",
         {},
         false,
         false},
        {"a percent-encoded NUL in a code",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://sign-in?code=abc%00x",
         {},
         false,
         false},
        {"a percent-encoded NUL in a token",
         AccountStatus::ready,
         true,
         false,
         false,
         "pelmoset://invite?token=tok-1%00x",
         {},
         false,
         false},
        {"a code that decodes to no UTF-8",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://sign-in?code=%C3%28",
         {},
         false,
         false},
        {"raw bytes that are no UTF-8",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://sign-in?code=\xC3\x28",
         {},
         false,
         false},
        {"another host",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://settings?code=abc",
         {},
         false,
         false},
        {"empty code",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "pelmoset://sign-in?code=&code=abc",
         {},
         false,
         false},
        {"empty token",
         AccountStatus::ready,
         true,
         false,
         false,
         "pelmoset://invite?token=",
         {},
         false,
         false},
        {"another scheme",
         AccountStatus::signedOut,
         false,
         false,
         false,
         "https://sign-in?code=abc",
         {},
         false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SignInWorld world;
        State initial = row.status == AccountStatus::ready ? signedInState() : State{};
        initial.accountStatus = row.status;
        if (row.session) initial.session = kSession;
        if (row.sheet) initial.signIn = SignInFeature::State(std::optional<std::string>());
        if (row.naming) initial.naming = NameFeature::State(kSession, "Ana", 0xC2553A);
        Store store(initial, {}, world.deps());
        store.send(AppFeature::UrlOpened{row.url}, row.expected);
        if (row.previewsCode) {
            store.receive<AppFeature::SignIn>([](State& s) { s.signIn->phase = Phase{Phase::Finishing{}}; });
            store.receive<AppFeature::SignIn>([](State& s) {
                s.signIn->phase = Phase{
                    Phase::Confirming{"abc", client_core::SignInCodePreview{"Ana Souza", "ana@example.com"}}};
            });
        }
        if (row.previewsInvitation) {
            store.receive<AppFeature::InvitationPreviewed>([](State& s) {
                Team team{kOther, "Design", 0x2F3E9E, Role::member, {}, {}, false};
                s.destination = AppDestination::State(AppDestination::InvitationSheet{
                    InvitationFeature::State(Invitation{kOther, team, "Bo", 0x5F6372,
                                                        Invitation::Source::token("tok-1"), std::nullopt},
                                             kSession)});
            });
        }
        EXPECT_EQ(world.count("account.previewCode"), row.previewsCode ? 1u : 0u);
        EXPECT_EQ(world.count("account.previewInvitation tok-1"), row.previewsInvitation ? 1u : 0u);
    }
}

// The browser road through the running application's link path (the instance's routing, the live browser
// sign-in over a stand-in browser): the page opened, reopened for the same pair, and the callback from the
// tab opened first signs in with the pair's verifier. The same callback again, and a stray one during a wait,
// are refused and leave the sheet as it was.
TEST(RootSignIn, AReopenedPageKeepsThePairsStateAndACallbackFromAnyOfItsTabsSignsIn) {
    SignInWorld world;
    Log::Capture capture;
    auto opened = std::make_shared<std::vector<std::string>>();
    auto redeemed = std::make_shared<std::vector<std::string>>();
    auto deps = [&world, opened, redeemed](feature::DependencyValues& d) {
        world.deps()(d);
        d.set<WebSignInClient>(WebSignInClient::live(
            [opened](const std::string& address, std::function<void()>) {
                opened->push_back(address);
                return true;
            },
            "http://127.0.0.1:3000", BrowserCallbacks::shared()));
        d.set<PKCEKey>([] { return PKCE{"verifier-1", "challenge-1"}; });
        auto client = d.get<AccountClient>();
        client.redeemCode = [redeemed](std::string code, std::optional<std::string> verifier,
                                       client_core::DeviceInfo) -> feature::Task<client_core::SignedIn> {
            redeemed->push_back(code + " " + verifier.value_or("(no verifier)"));
            client_core::SignedIn unusable = signedInAs(kPerson, false);
            unusable.account.person.id = "not-a-uuid";
            co_return unusable;
        };
        d.set<AccountClient>(client);
    };
    Store store(signedOutState(), {}, deps);
    const auto stateOf = [](const std::string& address) {
        const std::size_t at = address.find("&state=");
        return at == std::string::npos ? std::string() : address.substr(at + 7);
    };
    const auto openLink = [&store](const std::string& link) {
        SingleInstance::route(QString::fromStdString(link), [&store](const QString& other) {
            store.send(AppFeature::UrlOpened{other.toStdString()});
        });
    };

    store.send(toSheet(SignInFeature::BrowserTapped{}), [](State& s) {
        s.signIn->phase = Phase{Phase::WaitingBrowser{}};
        s.signIn->pkce = PKCE{"verifier-1", "challenge-1"};
    });
    store.settle();
    store.send(toSheet(SignInFeature::ReopenTapped{}));
    store.settle();
    ASSERT_EQ(opened->size(), 2u);
    const std::string state = stateOf(opened->front());
    EXPECT_EQ(state.size(), 43u);
    EXPECT_EQ(stateOf(opened->back()), state);
    EXPECT_EQ(BrowserCallbacks::shared()->waiting(), 1u);

    // A stray callback, and a plain code link that carries some other state, change nothing.
    openLink("pelmoset://sign-in?code=mallory&state=" + std::string(43, 'A'));
    EXPECT_EQ(BrowserCallbacks::shared()->waiting(), 1u);
    EXPECT_EQ(world.count("account.previewCode"), 0u);

    // The first tab's callback. The account it signs in to is one the root cannot use, so the sheet stays.
    const std::string callback = "pelmoset://sign-in?code=xyz&state=" + state;
    openLink(callback);
    store.receive<AppFeature::SignIn>([](State& s) { s.signIn->phase = Phase{Phase::Finishing{}}; });
    store.receive<AppFeature::SignIn>();  // coreFinished
    store.receive<AppFeature::SignIn>([](State& s) {
        s.signIn->phase = Phase{Phase::Idle{}};
        s.signIn->error = SignInFeature::unusableAccountMessage();
    });
    EXPECT_EQ(*redeemed, (std::vector<std::string>{"xyz verifier-1"}));
    EXPECT_EQ(BrowserCallbacks::shared()->waiting(), 0u);

    // The same callback after the success is refused, not taken for a link to preview and confirm.
    openLink(callback);
    EXPECT_EQ(world.count("account.previewCode"), 0u);
    EXPECT_EQ(*redeemed, (std::vector<std::string>{"xyz verifier-1"}));
    EXPECT_TRUE(capture.contains(
        "account", "a sign-in callback was refused: its state belongs to no sign-in in progress"));
    store.skipInFlightEffects();
}

TEST(RootSignIn, InvitationPreviewFailuresAndABusySheet) {
    using Kind = AppFeature::EndNotice::Kind;
    struct Row {
        const char* name;
        AppFeature::InvitationPreviewed previewed;
        bool busy;
        std::function<void(State&)> expected;
        const char* logged;
    };
    const Team team{kOther, "Design", 0x2F3E9E, Role::member, {}, {}, false};
    const Invitation byLink{kOther, team, "Bo", 0x5F6372, Invitation::Source::token("tok-9"), std::nullopt};
    const Invitation received{kOther,      team, "Bo", 0x5F6372, Invitation::Source::received(kOther),
                              std::nullopt};
    const std::vector<Row> rows = {
        {"gone (404)",
         {AccountError::rejected(404)},
         false,
         [](State& s) { s.endNotice = AppFeature::EndNotice::of(Kind::invitationGone); },
         nullptr},
        {"refused (403)",
         {AccountError::rejected(403)},
         false,
         [](State& s) { s.endNotice = AppFeature::EndNotice::of(Kind::invitationUnavailable); },
         "the invitation was not previewed: Pelmoset.AccountError.Rejected(status: 403)"},
        {"a link's invitation while the folder sheet is up",
         {byLink},
         true,
         [](State& s) { s.pendingInviteToken = "tok-9"; },
         nullptr},
        {"a received invitation while busy is dropped", {received}, true, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SignInWorld world;
        State initial = signedInState();
        if (row.busy) {
            initial.destination = AppDestination::State(AppDestination::CreateFolderSheet{
                NameColorFeature::State(NameColorFeature::Kind::folder(std::string("Design")), "")});
        }
        Log::Capture capture;
        Store store(initial, {}, world.deps());
        store.send(row.previewed, row.expected);
        if (row.logged) {
            EXPECT_EQ(capture.messages("account"), std::vector<std::string>{row.logged});
        }
    }
}

// The sheet's report: an unusable account, a missing device id, and an adoption that, when the refresh
// chain owned the meetings load, loads the meetings again only after the store took the account.
TEST(RootSignIn, SignInDelegateAdoptsOrTellsTheSheet) {
    {
        SCOPED_TRACE("person id is not a UUID");
        SignInWorld world;
        State initial = signedOutState();
        initial.signIn->phase = Phase{Phase::Finishing{}};
        Store store(initial, {}, world.deps());
        client_core::SignedIn bad = signedInAs(kPerson, false);
        bad.account.person.id = "not-a-uuid";
        store.send(toSheet(SignInFeature::Delegate{SignInFeature::Delegate::SignedIn{bad}}), [](State& s) {
            s.signIn->phase = Phase{Phase::Idle{}};
            s.signIn->error = SignInFeature::unusableAccountMessage();
        });
        EXPECT_EQ(world.count("store.adopt"), 0u);
    }
    {
        SCOPED_TRACE("no device id");
        SignInWorld world;
        world.hasDeviceID = false;
        Log::Capture capture;
        State initial = signedOutState();
        initial.signIn->phase = Phase{Phase::Finishing{}};
        Store store(initial, {}, world.deps());
        store.send(
            toSheet(SignInFeature::Delegate{SignInFeature::Delegate::SignedIn{signedInAs(kPerson, false)}}));
        store.receive<AppFeature::SignIn>([](State& s) {
            s.signIn->phase = Phase{Phase::Idle{}};
            s.signIn->error = SignInFeature::unusableAccountMessage();
        });
        EXPECT_EQ(world.count("store.adopt"), 0u);
        EXPECT_TRUE(
            capture.contains("account", "signed in, but there is no device id: the account was not adopted"));
    }
    {
        SCOPED_TRACE("another person: the store is wiped and the restarted load follows the adoption");
        SignInWorld world;
        world.storeWiped = true;
        Log::Capture capture;
        State initial = signedOutState();
        initial.loadOwnedByMeChain = true;
        initial.pendingInviteToken = "tok-1";
        initial.signIn = SignInFeature::State(std::string("tok-1"));
        initial.signIn->phase = Phase{Phase::Finishing{}};
        Store store(initial, {}, world.deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(
            toSheet(SignInFeature::Delegate{SignInFeature::Delegate::SignedIn{signedInAs(kOther, true)}}),
            [](State& s) {
                s.loadOwnedByMeChain = false;
                s.pendingInviteToken.reset();  // the new account took the invitation
            });
        store.receive<AppFeature::AccountAdopted>(
            [](const AppFeature::AccountAdopted& a) {
                return a.adoption.created && a.adoption.reloadedMeetings &&
                       a.adoption.session.session_id == "session-2";
            },
            [](State& s) {
                s.signIn = std::nullopt;
                EXPECT_TRUE(s.naming.has_value());  // a new account gives its name first
            });
        store.skipReceivedActions();
        store.skipInFlightEffects();
        const auto order = world.only({"store.adopt", "store.load", "session.save", "sync.setSession"});
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(order[0], "sync.setSession(nil)");
        EXPECT_EQ(order[1], "store.adopt");
        // The reload inside the adoption, then the restarted meetings load: both after the store took it.
        const auto firstLoad = std::find(order.begin(), order.end(), "store.load");
        EXPECT_TRUE(firstLoad > std::find(order.begin(), order.end(), "store.adopt"));
        EXPECT_GE(world.count("store.load"), 2u);
        EXPECT_TRUE(capture.contains(
            "account", "signed in as person " + Identifiers::upper(kOther) + ", new account: true"));
        for (const auto& record : capture.records()) {
            EXPECT_EQ(record.message.find("session-2"), std::string::npos) << record.message;
        }
    }
}

// Local first: the stored session and the sync engine's go, `signedOut` is reduced while the server call
// still waits, and its failure changes nothing.
TEST(RootSignIn, SignOutWhileUnreachableSignsOutFirst) {
    SignInWorld world;
    world.signOutGate = Gate{};
    Log::Capture capture;
    State initial = signedInState();
    initial.isConfirmingSignOut = true;
    initial.pendingInviteToken = "tok-1";
    initial.menuBar.isOpen = true;
    initial.menuBar.timeText = "09:";
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SignOutConfirmed{}, [](State& s) { s.isConfirmingSignOut = false; });
    store.receive<AppFeature::SignedOut>([](State& s) {
        signedOutReset(s);
        s.menuBar.isOpen = true;  // the panel stays open; the half-typed time goes
    });
    EXPECT_EQ(world.only({"session.clear", "sync.setSession", "account.signOut"}),
              (std::vector<std::string>{"session.clear", "sync.setSession(nil)", "account.signOut"}));
    EXPECT_EQ(store.state().signIn->invite, std::optional<std::string>("tok-1"));
    world.signOutGate->open();
    store.finish();
    EXPECT_EQ(capture.messages("account"), std::vector<std::string>{"signing out"});
}

TEST(RootSignIn, SignOutIsRefusedDuringARecording) {
    SignInWorld world;
    State initial = signedInState();
    initial.recording = RecordingFeature::State(QUuid::createUuid(), feature::Date{0}, kPersonal);
    initial.isAccountMenuOpen = true;
    initial.isConfirmingSignOut = true;
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SignOutTapped{});
    store.send(AppFeature::SignOutConfirmed{}, [](State& s) { s.isConfirmingSignOut = false; });
    EXPECT_EQ(world.count("session.clear"), 0u);
}

// The account was deleted while recording: the recording is told to stop and no wipe starts until its
// capture has stopped; then the recording goes unsaved and the wipe runs.
TEST(RootSignIn, AWipeDuringARecordingWaitsForTheStop) {
    SignInWorld world;
    world.stopGate = Gate{};
    State initial = signedInState();
    initial.recording = RecordingFeature::State(QUuid::createUuid(), feature::Date{0}, kPersonal);
    initial.showsRecording = true;
    initial.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::accountDeleted);
    Store store(initial, {}, world.deps());
    store.send(AppFeature::AccountDeleted{}, [](State& s) {
        s.endNotice.reset();
        s.wipesAfterStop = true;
    });
    store.receive<AppFeature::Recording>([](const AppFeature::Recording& r) {
        const auto* action = std::get_if<RecordingFeature::Action>(&r.action);
        return action && std::holds_alternative<RecordingFeature::StopNow>(*action);
    });
    EXPECT_EQ(world.only({"capture.stop", "store.", "wipe.", "sync."}),
              std::vector<std::string>{"capture.stop"});
    world.stopGate->open();
    store.receive<AppFeature::Recording>(
        [](const AppFeature::Recording& r) {
            const auto* action = std::get_if<RecordingFeature::Action>(&r.action);
            const auto* delegate = action ? std::get_if<RecordingFeature::Delegate>(action) : nullptr;
            return delegate &&
                   std::holds_alternative<RecordingFeature::Delegate::StopRequested>(delegate->action);
        },
        [](State& s) {
            s.wipesAfterStop = false;
            s.recording = std::nullopt;
            s.showsRecording = false;
            s.isWipingLocalData = true;
        });
    store.receive<AppFeature::Notices>([](const AppFeature::Notices& n) {
        const auto* hold = std::get_if<NoticesFeature::Hold>(&n.action);
        return hold && !hold->holding;
    });
    store.receive<AppFeature::LocalDataWiped>([](State& s) {
        s.isWipingLocalData = false;
        signedOutReset(s);
        s.teams = feature::IdentifiedArray<Team>{Team::personal(Team::placeholderID())};
    });
    // The recording is not saved or ended: the wipe follows the stop.
    EXPECT_EQ(world.only({"capture.stop", "store.", "wipe.", "sync."}),
              (std::vector<std::string>{"capture.stop", "sync.setSession(nil)", "wipe.mark", "store.wipe",
                                        "wipe.clear"}));
}

// The wipe sets the flag before it touches the store; a failed one keeps the flag for the next launch,
// still clears the stored session and still ends in the signed-out state. A second deletion signal meanwhile
// does nothing.
TEST(RootSignIn, WipeFailedAndDeletedTwice) {
    struct Row {
        const char* name;
        std::optional<StorageFailure> failure;
        std::vector<std::string> calls;
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"wiped",
         std::nullopt,
         {"sync.setSession(nil)", "wipe.mark", "store.wipe", "wipe.clear", "session.clear"},
         nullptr},
        {"failed",
         StorageFailure::unexpected("disk I/O error at /home/ana"),
         {"sync.setSession(nil)", "wipe.mark", "store.wipe", "session.clear"},
         "the local data was not wiped: unexpected"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SignInWorld world;
        world.wipeGate = Gate{};
        world.wipeFails = row.failure;
        Log::Capture capture;
        State initial = signedInState();
        initial.loadOwnedByMeChain = true;
        initial.meetings = feature::IdentifiedArray<Meeting>(std::vector<Meeting>{Meeting{}});
        initial.folders = {Folder{kOther, kPersonal, "Design", 0x2F3E9E}};
        Store store(initial, {}, world.deps());
        store.send(AppFeature::AccountDeleted{}, [](State& s) {
            s.isWipingLocalData = true;
            s.loadOwnedByMeChain = false;
        });
        store.send(AppFeature::AccountDeleted{});  // under way: nothing more
        EXPECT_EQ(world.count("store.wipe"), 1u);
        EXPECT_EQ(world.count("store.load"), 0u);  // the restarted load waits for the wipe
        world.wipeGate->open();
        store.receive<AppFeature::LocalDataWiped>([](State& s) {
            s.isWipingLocalData = false;
            signedOutReset(s);
            s.meetings = {};
            s.folders = {};
            s.teams = feature::IdentifiedArray<Team>{Team::personal(Team::placeholderID())};
        });
        // Then the meetings load that the refresh chain owned, reading what the wipe left.
        store.receive<AppFeature::MeetingsLoaded>(
            [](const AppFeature::MeetingsLoaded& m) { return !m.fromMeChain; },
            [](State& s) { s.firstSync = AppFeature::FirstSync::awaited; });
        EXPECT_EQ(world.only({"sync.setSession", "wipe.", "store.wipe", "session.clear"}), row.calls);
        const auto all = *world.calls;
        EXPECT_LT(std::find(all.begin(), all.end(), "store.wipe") - all.begin(),
                  std::find(all.begin(), all.end(), "store.load") - all.begin());
        if (row.logged) {
            EXPECT_TRUE(capture.contains("account", row.logged));
        }
        EXPECT_EQ(store.state().teams.size(), 1u);
        EXPECT_EQ(store.state().accountStatus, AccountStatus::signedOut);
    }
}

// An account refresh the server refused, by the reason it gave.
TEST(RootSignIn, EndSessionByReason) {
    using Kind = AppFeature::EndNotice::Kind;
    {
        SCOPED_TRACE("ended: only the status changes");
        SignInWorld world;
        Store store(signedInState(), {}, world.deps());
        store.send(AppFeature::MeFinished{AccountError::unauthorized(client_core::EndReason::Ended), 0},
                   [](State& s) { s.accountStatus = AccountStatus::sessionEnded; });
    }
    {
        SCOPED_TRACE("revoked: as the sync engine's disconnection");
        SignInWorld world;
        Store store(signedInState(), {}, world.deps());
        store.send(AppFeature::MeFinished{AccountError::unauthorized(client_core::EndReason::Revoked), 0});
        store.receive<AppFeature::RemoteStatusChanged>([](State& s) {
            s.remoteStatus = Status::Disconnected;
            s.accountStatus = AccountStatus::sessionEnded;
            s.endNotice = AppFeature::EndNotice::of(Kind::disconnected);
        });
    }
}

TEST(RootSignIn, BannerSignInReplacesTheSheet) {
    SignInWorld world;
    State initial = signedInState();
    initial.accountStatus = AccountStatus::sessionEnded;
    initial.signIn = SignInFeature::State(std::optional<std::string>());
    initial.signIn->phase = Phase{Phase::WaitingBrowser{}};
    Store store(initial, {}, world.deps());
    const auto before = store.state().signIn.identity();
    store.send(AppFeature::BannerSignInTapped{},
               [](State& s) { s.signIn = SignInFeature::State(std::optional<std::string>()); });
    EXPECT_NE(store.state().signIn.identity(), before);
}

TEST(RootSignIn, PendingCodeIsConsumedOnceByTheLaunch) {
    struct Row {
        const char* name;
        bool naming;
        bool opens;
    };
    for (const Row& row : {Row{"signed out: the sheet opens with the code", false, true},
                           Row{"over the name sheet: dropped", true, false}}) {
        SCOPED_TRACE(row.name);
        SignInWorld world;
        State initial;
        initial.storageStatus = AppFeature::StorageStatus::loading();
        initial.pendingSignInCode = "abc";
        if (row.naming) initial.naming = NameFeature::State(kSession, "Ana", 0xC2553A);
        Store store(initial, {}, world.deps());
        store.send(AppFeature::AccountLoaded{}, [](State& s) {
            s.accountStatus = AccountStatus::signedOut;
            s.signIn = SignInFeature::State(std::optional<std::string>());
            s.pendingSignInCode.reset();
        });
        if (row.opens) {
            store.receive<AppFeature::SignIn>([](State& s) { s.signIn->phase = Phase{Phase::Finishing{}}; });
            store.receive<AppFeature::SignIn>([](State& s) {
                s.signIn->phase = Phase{
                    Phase::Confirming{"abc", client_core::SignInCodePreview{"Ana Souza", "ana@example.com"}}};
            });
        }
    }
}

#ifdef PELMOSET_DEV_MODE
TEST(RootSignIn, DevelopmentSignIn) {
    struct Row {
        const char* name;
        std::optional<std::string> login;
        bool hasDeviceID;
        std::optional<AccountError> fails;
        bool firstAccess;
        bool adopts;
        std::vector<std::string> calls;
        bool logsFailure;
    };
    const std::vector<Row> rows = {
        {"no development login: signed out as usual",
         std::nullopt,
         true,
         std::nullopt,
         false,
         false,
         {},
         false},
        {"no device id: the server is not asked",
         "dev-ana",
         false,
         std::nullopt,
         false,
         false,
         {"session.deviceID"},
         false},
        {"refused",
         "dev-ana",
         true,
         AccountError::unreachable(),
         false,
         false,
         {"session.deviceID", "account.signIn dev-ana device-1"},
         true},
        {"a new account without first access counts as existing",
         "dev-ana",
         true,
         std::nullopt,
         false,
         true,
         {"session.deviceID", "account.signIn dev-ana device-1", "store.adopt", "session.save"},
         false},
        {"a new account with first access",
         "dev-ana",
         true,
         std::nullopt,
         true,
         true,
         {"session.deviceID", "account.signIn dev-ana device-1", "store.adopt", "session.save"},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SignInWorld world;
        world.devLogin = row.login;
        world.hasDeviceID = row.hasDeviceID;
        world.devSignInFails = row.fails;
        world.devFirstAccess = row.firstAccess;
        Log::Capture capture;
        State initial;
        initial.storageStatus = AppFeature::StorageStatus::loading();
        initial.pendingSignInCode = "abc";
        Store store(initial, {}, world.deps());
        store.exhaustivity = feature::Exhaustivity::off;
        if (!row.login) {
            store.send(AppFeature::AccountLoaded{}, [](State& s) {
                s.accountStatus = AccountStatus::signedOut;
                s.pendingSignInCode.reset();
            });
            store.skipReceivedActions();
        } else {
            store.send(AppFeature::AccountLoaded{}, [](State& s) {
                s.pendingSignInCode.reset();
                EXPECT_FALSE(s.signIn.has_value());
                EXPECT_EQ(s.accountStatus, AccountStatus::loading);
            });
            if (row.adopts) {
                store.receive<AppFeature::AccountAdopted>(
                    [&](const AppFeature::AccountAdopted& a) {
                        return a.adoption.created == row.firstAccess;
                    },
                    {});
            } else {
                store.receive<AppFeature::SignedOut>(
                    [](State& s) { s.accountStatus = AccountStatus::signedOut; });
            }
            store.skipReceivedActions();
        }
        store.skipInFlightEffects();
        EXPECT_EQ(world.only({"session.deviceID", "account.signIn", "store.adopt", "session.save"}),
                  row.calls);
        EXPECT_EQ(capture.contains("account", "dev sign-in failed: showing the sign-in screen"),
                  row.logsFailure);
    }
}
#endif
