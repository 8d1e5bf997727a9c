// The sign-in feature through the exhaustive test store: the phase table (every action in every phase),
// then the two roads end to end and the edges between them. The browser, the preview and the redemption
// wait until a test answers them, so a test decides what is in flight.
#include "Sync/AccountClient.hpp"
#include "Account/DeviceInfoClient.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Account/SignInFeature.hpp"
#include "Base/Log.hpp"

#include <feature/async_stream.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Feature = SignInFeature;
using State = Feature::State;
using Phase = State::Phase;
using Store = feature::TestStore<Feature>;
using AccountError = client_core::AccountError;

template <class T>
using Answer = std::variant<T, std::exception_ptr>;

// One waiting call per entry; the test answers it with a value or an error.
template <class T>
struct Waiting {
    std::deque<typename feature::AsyncStream<Answer<T>>::Continuation> calls;
    std::exception_ptr whenCancelled;  // what a cancelled wait throws

    feature::Task<T> wait() {
        auto [stream, continuation] = feature::AsyncStream<Answer<T>>::make();
        calls.push_back(continuation);
        auto answer = co_await stream.next();
        if (!answer) std::rethrow_exception(whenCancelled);
        if (auto* error = std::get_if<std::exception_ptr>(&*answer)) std::rethrow_exception(*error);
        co_return std::get<T>(std::move(*answer));
    }
    template <class E>
    void fail(E error) {
        answer(std::make_exception_ptr(std::move(error)));
    }
    void answer(Answer<T> value) {
        ASSERT_FALSE(calls.empty()) << "no call is waiting";
        auto call = calls.front();
        calls.pop_front();
        call.yield(std::move(value));
    }
};

client_core::SignedIn signedIn() {
    client_core::SignedIn s;
    s.session_id = "session-secret";
    s.account.person = {"7a1d0c3e-5b2f-4e6a-9d8c-1f2e3d4c5b6a", "Ana Souza", "ana@example.com", 0xC2553A};
    return s;
}

const client_core::SignInCodePreview kAna{"Ana Souza", "ana@example.com"};

// The five clients of the feature, faked; `calls` lists what reached them.
struct World {
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Waiting<std::string>> browser = std::make_shared<Waiting<std::string>>(
        Waiting<std::string>{{}, std::make_exception_ptr(SignInProviderError::cancelled())});
    std::shared_ptr<Waiting<client_core::SignInCodePreview>> previews =
        std::make_shared<Waiting<client_core::SignInCodePreview>>(Waiting<client_core::SignInCodePreview>{
            {}, std::make_exception_ptr(AccountError::unreachable())});
    std::shared_ptr<Waiting<client_core::SignedIn>> redemptions =
        std::make_shared<Waiting<client_core::SignedIn>>(
            Waiting<client_core::SignedIn>{{}, std::make_exception_ptr(AccountError::unreachable())});
    bool hasDeviceID = true;
    std::int32_t deviceFailure = -25293;  // the keychain's status when there is no device id

    std::function<void(feature::DependencyValues&)> deps() const {
        return [world = *this](feature::DependencyValues& d) {
            auto log = world.calls;
            auto pairs = std::make_shared<int>(0);
            d.set<PKCEKey>([pairs] {
                ++*pairs;
                return PKCE{"verifier-" + std::to_string(*pairs), "challenge-" + std::to_string(*pairs)};
            });
            d.set<WebSignInClient>(WebSignInClient{
                [log, browser = world.browser](std::string challenge, std::optional<std::string> invite) {
                    log->push_back("signIn " + challenge + " " + invite.value_or("-"));
                    return browser->wait();
                }});
            auto client = AccountClient::testValue();
            client.previewCode = [log, previews = world.previews](std::string code) {
                log->push_back("previewCode " + code);
                return previews->wait();
            };
            client.redeemCode = [log, redemptions = world.redemptions](std::string code,
                                                                       std::optional<std::string> verifier,
                                                                       client_core::DeviceInfo device) {
                log->push_back("redeemCode " + code + " " + verifier.value_or("-") + " " + device.id + " " +
                               device.name);
                return redemptions->wait();
            };
            d.set<AccountClient>(client);
            auto sessions = SessionStoreClient::testValue();
            sessions.deviceID = [log, has = world.hasDeviceID,
                                 status = world.deviceFailure]() -> std::string {
                log->push_back("deviceID");
                if (!has) throw SessionStoreFailure(status);
                return "DEVICE-1";
            };
            d.set<SessionStoreClient>(sessions);
            auto device = DeviceInfoClient::testValue();
            device.current = [] {
                return client_core::DeviceInfo{"",      "Ana's laptop", "ThinkPad", "Debian 12",
                                               "0.1.0", "en",           "hw"};
            };
            d.set<DeviceInfoClient>(device);
        };
    }

    std::vector<std::string> taken() const {
        std::vector<std::string> out = *calls;
        calls->clear();
        return out;
    }
};

State withPhase(Phase::Confirming confirming) {
    State s(std::string("tok"));
    s.phase = Phase{std::move(confirming)};
    return s;
}
template <class P>
State withPhase() {
    State s(std::string("tok"));
    s.phase = Phase{P{}};
    s.pkce = PKCE{"verifier-0", "challenge-0"};
    return s;
}

const std::string& generic() {
    return Feature::unusableAccountMessage();
}

}  // namespace

// Every action in every phase: what the state becomes and which client the action reaches. A row's effect
// is left waiting and then dropped.
TEST(SignInFeature, PhaseTable) {
    const Phase::Confirming confirming{"abc", kAna};
    struct Row {
        const char* name;
        State start;
        Feature::Action action;
        std::function<void(State&)> expected;
        std::vector<std::string> calls;
    };
    const auto idle = withPhase<Phase::Idle>();
    const auto waiting = withPhase<Phase::WaitingBrowser>();
    const auto finishing = withPhase<Phase::Finishing>();
    const auto confirm = withPhase(confirming);
    auto toPhase = [](auto p) { return [p](State& s) { s.phase = Phase{p}; }; };
    const std::vector<Row> rows = {
        {"browser in idle",
         idle,
         Feature::BrowserTapped{},
         [](State& s) {
             s.phase = Phase{Phase::WaitingBrowser{}};
             s.pkce = PKCE{"verifier-1", "challenge-1"};
         },
         {"signIn challenge-1 tok"}},
        {"browser while waiting", waiting, Feature::BrowserTapped{}, {}, {}},
        {"browser while finishing", finishing, Feature::BrowserTapped{}, {}, {}},
        {"browser while confirming", confirm, Feature::BrowserTapped{}, {}, {}},
        {"reopen while waiting", waiting, Feature::ReopenTapped{}, {}, {"signIn challenge-0 tok"}},
        {"reopen in idle", idle, Feature::ReopenTapped{}, {}, {}},
        {"cancel while waiting", waiting, Feature::CancelTapped{}, toPhase(Phase::Idle{}), {}},
        {"cancel while finishing", finishing, Feature::CancelTapped{}, toPhase(Phase::Idle{}), {}},
        {"cancel in idle", idle, Feature::CancelTapped{}, {}, {}},
        {"cancel while confirming", confirm, Feature::CancelTapped{}, {}, {}},
        {"code in idle",
         idle,
         Feature::CodeReceived{"abc"},
         toPhase(Phase::Finishing{}),
         {"previewCode abc"}},
        {"code while waiting",
         waiting,
         Feature::CodeReceived{"abc"},
         toPhase(Phase::Finishing{}),
         {"previewCode abc"}},
        {"code while confirming",
         confirm,
         Feature::CodeReceived{"new"},
         toPhase(Phase::Finishing{}),
         {"previewCode new"}},
        {"code while finishing", finishing, Feature::CodeReceived{"abc"}, {}, {}},
        {"preview with an address", idle, Feature::CodePreviewed{"abc", kAna}, toPhase(confirming), {}},
        {"preview without an address",
         finishing,
         Feature::CodePreviewed{"abc", client_core::SignInCodePreview{"Ana Souza", ""}},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"preview failed",
         confirm,
         Feature::CodePreviewed{"abc", AccountError::unreachable()},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"confirm",
         confirm,
         Feature::ConfirmTapped{},
         toPhase(Phase::Finishing{}),
         {"deviceID", "redeemCode abc - DEVICE-1 Ana's laptop"}},
        {"confirm in idle", idle, Feature::ConfirmTapped{}, {}, {}},
        {"confirm cancel", confirm, Feature::ConfirmCancelTapped{}, toPhase(Phase::Idle{}), {}},
        {"confirm cancel while finishing", finishing, Feature::ConfirmCancelTapped{}, {}, {}},
        {"browser code while waiting",
         waiting,
         Feature::BrowserFinished{std::string("xyz")},
         toPhase(Phase::Finishing{}),
         {"deviceID", "redeemCode xyz verifier-0 DEVICE-1 Ana's laptop"}},
        {"browser code in idle", idle, Feature::BrowserFinished{std::string("xyz")}, {}, {}},
        {"browser code while confirming", confirm, Feature::BrowserFinished{std::string("xyz")}, {}, {}},
        {"browser cancelled",
         waiting,
         Feature::BrowserFinished{SignInProviderError::cancelled()},
         toPhase(Phase::Idle{}),
         {}},
        {"browser window closed",
         waiting,
         Feature::BrowserFinished{SignInProviderError::windowClosed()},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = Feature::windowClosedMessage();
         },
         {}},
        {"browser failed, its text not shown",
         finishing,
         Feature::BrowserFinished{SignInProviderError::failed("keychain")},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"browser failure while confirming",
         confirm,
         Feature::BrowserFinished{SignInProviderError::windowClosed()},
         {},
         {}},
        {"redeemed", finishing, Feature::CoreFinished{signedIn()}, {}, {}},
        {"redemption failed",
         finishing,
         Feature::CoreFinished{AccountError::rejected(500)},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"adoption failed while finishing",
         finishing,
         Feature::AdoptionFailed{},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"adoption failed while confirming",
         confirm,
         Feature::AdoptionFailed{},
         [](State& s) {
             s.phase = Phase{Phase::Idle{}};
             s.error = generic();
         },
         {}},
        {"a delegate is never reduced",
         idle,
         Feature::Delegate{Feature::Delegate::SignedIn{signedIn()}},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        Store store(row.start, {}, world.deps());
        const bool delegates =
            std::holds_alternative<Feature::CoreFinished>(row.action) &&
            std::holds_alternative<client_core::SignedIn>(std::get<Feature::CoreFinished>(row.action).result);
        store.send(row.action, row.expected);
        if (delegates) store.receive<Feature::Delegate>();
        EXPECT_EQ(world.taken(), row.calls);
        store.skipInFlightEffects();
    }
}

TEST(SignInFeature, BrowserRoadRedeemsWithTheVerifierOfThePairThatWasReopened) {
    World world;
    Log::Capture capture;
    Store store(State(std::string("tok")), {}, world.deps());
    store.send(Feature::BrowserTapped{}, [](State& s) {
        s.phase = Phase{Phase::WaitingBrowser{}};
        s.pkce = PKCE{"verifier-1", "challenge-1"};
    });
    // Reopening opens the page again with the same pair and ends the first wait.
    store.send(Feature::ReopenTapped{});
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"signIn challenge-1 tok", "signIn challenge-1 tok"}));
    world.browser->answer(std::string("first"));  // the ended wait: its code goes nowhere
    world.browser->answer(std::string("xyz"));
    store.receive<Feature::BrowserFinished>([](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    EXPECT_EQ(world.taken(),
              (std::vector<std::string>{"deviceID", "redeemCode xyz verifier-1 DEVICE-1 Ana's laptop"}));
    world.redemptions->answer(signedIn());
    store.receive<Feature::CoreFinished>();
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return std::get<Feature::Delegate::SignedIn>(d.action).signedIn == signedIn();
    });
    // The phase stays finishing; Cancel then does not recall the delegate.
    store.send(Feature::CancelTapped{}, [](State& s) { s.phase = Phase{Phase::Idle{}}; });
    EXPECT_EQ(capture.messages("sign-in"),
              (std::vector<std::string>{"redeeming a sign-in code from the browser session"}));
}

TEST(SignInFeature, LinkRoadPreviewsConfirmsAndRedeemsWithoutVerifierAlsoWhenAPairIsHeld) {
    World world;
    Log::Capture capture;
    Store store(withPhase<Phase::WaitingBrowser>(), {}, world.deps());
    store.send(Feature::CodeReceived{"link-code"}, [](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    // A second link while previewing is ignored.
    store.send(Feature::CodeReceived{"other"});
    world.previews->answer(kAna);
    store.receive<Feature::CodePreviewed>([](State& s) {
        s.phase = Phase{Phase::Confirming{"link-code", kAna}};
    });
    store.send(Feature::ConfirmTapped{}, [](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"previewCode link-code", "deviceID",
                                                       "redeemCode link-code - DEVICE-1 Ana's laptop"}));
    world.redemptions->fail(AccountError::unreachable());
    store.receive<Feature::CoreFinished>([](State& s) {
        s.phase = Phase{Phase::Idle{}};
        s.error = generic();
    });
    EXPECT_EQ(capture.messages("sign-in"),
              (std::vector<std::string>{"redeeming a sign-in code from a link"}));
    for (const auto& record : capture.records()) {
        EXPECT_EQ(record.message.find("link-code"), std::string::npos) << record.message;
    }
}

TEST(SignInFeature, ALinkEndsTheBrowserWaitAndTheBrowserCodeThatFollowsIsIgnored) {
    World world;
    Store store(State(std::nullopt), {}, world.deps());
    store.send(Feature::BrowserTapped{}, [](State& s) {
        s.phase = Phase{Phase::WaitingBrowser{}};
        s.pkce = PKCE{"verifier-1", "challenge-1"};
    });
    store.send(Feature::CodeReceived{"link-code"}, [](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    world.browser->answer(std::string("late"));  // the cancelled wait sends nothing
    world.previews->answer(kAna);
    store.receive<Feature::CodePreviewed>([](State& s) {
        s.phase = Phase{Phase::Confirming{"link-code", kAna}};
    });
    // A new link while confirming replaces the code under confirmation.
    store.send(Feature::CodeReceived{"newer"}, [](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    world.previews->answer(client_core::SignInCodePreview{"Bo", "bo@example.com"});
    store.receive<Feature::CodePreviewed>([](State& s) {
        s.phase = Phase{Phase::Confirming{"newer", client_core::SignInCodePreview{"Bo", "bo@example.com"}}};
    });
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"signIn challenge-1 -", "previewCode link-code",
                                                       "previewCode newer"}));
}

// A keychain that is missing or does not answer is told apart from any other keychain failure: trying
// again does not mend it, installing one does.
TEST(SignInFeature, WithoutADeviceIdTheServerIsNeverAsked) {
    struct Row {
        const char* name;
        std::int32_t status;
        std::string reason;
        std::string shown;
        std::string logged;
    };
    const Row rows[] = {
        {"another keychain failure", -25293, "keychain", generic(), "sign-in stopped: there is no device id"},
        {"no Secret Service", SessionStoreFailure::kNoKeychain, "no keychain",
         SignInFeature::noKeychainMessage(),
         "sign-in stopped: the system keychain is missing or does not answer"},
        {"a keychain that does not answer", SessionStoreFailure::kTimedOut, "no keychain",
         SignInFeature::noKeychainMessage(),
         "sign-in stopped: the system keychain is missing or does not answer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        world.hasDeviceID = false;
        world.deviceFailure = row.status;
        Log::Capture capture;
        Store store(withPhase(Phase::Confirming{"abc", kAna}), {}, world.deps());
        store.send(Feature::ConfirmTapped{}, [](State& s) { s.phase = Phase{Phase::Finishing{}}; });
        store.receive<Feature::BrowserFinished>(
            [&](const Feature::BrowserFinished& f) {
                return f.result == decltype(f.result)(SignInProviderError::failed(row.reason));
            },
            [&](State& s) {
                s.phase = Phase{Phase::Idle{}};
                s.error = row.shown;
            });
        EXPECT_EQ(world.taken(), (std::vector<std::string>{"deviceID"}));
        EXPECT_EQ(capture.messages("sign-in"), (std::vector<std::string>{row.logged}));
    }
}

TEST(SignInFeature, CancelWhileFinishingDropsTheRedemptionAndAFailureKeepsThePairAndToken) {
    World world;
    Store store(State(std::string("tok")), {}, world.deps());
    store.send(Feature::BrowserTapped{}, [](State& s) {
        s.phase = Phase{Phase::WaitingBrowser{}};
        s.pkce = PKCE{"verifier-1", "challenge-1"};
    });
    world.browser->answer(std::string("xyz"));
    store.receive<Feature::BrowserFinished>([](State& s) { s.phase = Phase{Phase::Finishing{}}; });
    store.send(Feature::CancelTapped{}, [](State& s) { s.phase = Phase{Phase::Idle{}}; });
    world.redemptions->answer(signedIn());  // cancelled: no delegate
    // A new attempt makes a new pair; a closed window then shows its own text.
    store.send(Feature::BrowserTapped{}, [](State& s) {
        s.phase = Phase{Phase::WaitingBrowser{}};
        s.pkce = PKCE{"verifier-2", "challenge-2"};
    });
    world.browser->fail(SignInProviderError::windowClosed());
    store.receive<Feature::BrowserFinished>([](State& s) {
        s.phase = Phase{Phase::Idle{}};
        s.error = Feature::windowClosedMessage();
    });
    EXPECT_EQ(store.state().invite, std::optional<std::string>("tok"));
    // The next press clears the error.
    store.send(Feature::BrowserTapped{}, [](State& s) {
        s.phase = Phase{Phase::WaitingBrowser{}};
        s.error.reset();
        s.pkce = PKCE{"verifier-3", "challenge-3"};
    });
    store.skipInFlightEffects();
}
