#include "Account/SignInFeature.hpp"

#include "Sync/AccountClient.hpp"
#include "Account/DeviceInfoClient.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Base/Log.hpp"
#include "Base/Texts.hpp"

#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <exception>
#include <utility>

namespace {

using Action = SignInFeature::Action;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using Phase = SignInFeature::State::Phase;
using feature::Task;

const Log::Logger& signInFeatureLog() {
    static const Log::Logger logger("sign-in");
    return logger;
}

template <class P>
bool is(const SignInFeature::State& state) {
    return std::holds_alternative<P>(state.phase.value);
}

// Opens the sign-in page and waits for its code; a new one ends the one still waiting.
Effect browserEffect(std::string challenge, std::optional<std::string> invite) {
    return Effect::run([client = feature::dependency<WebSignInClient>(), challenge = std::move(challenge),
                        invite = std::move(invite)](Send send) -> Task<void> {
               std::optional<SignInProviderError> failure;
               try {
                   std::string code = co_await client.signIn(challenge, invite);
                   send(SignInFeature::BrowserFinished{std::move(code)});
                   co_return;
               } catch (const SignInProviderError& error) {
                   failure = error;
               }
               send(SignInFeature::BrowserFinished{*failure});
           })
        .cancellable(SignInFeature::CancelID::browser, true);
}

// Asks the server whose code it is.
Effect previewEffect(std::string code) {
    return Effect::run([client = feature::dependency<AccountClient>(),
                        code = std::move(code)](Send send) -> Task<void> {
               std::optional<client_core::AccountError> failure;
               try {
                   client_core::SignInCodePreview preview = co_await client.previewCode(code);
                   send(SignInFeature::CodePreviewed{code, std::move(preview)});
                   co_return;
               } catch (const client_core::AccountError& error) {
                   failure = error;
               }
               send(SignInFeature::CodePreviewed{code, *failure});
           })
        .cancellable(SignInFeature::CancelID::finishing, true);
}

// Redeems the code for this computer's device; a browser code carries its pair's verifier, a link code
// none. Without a device id the server is never asked.
Effect redeemEffect(std::string code, std::optional<std::string> verifier) {
    return Effect::run([client = feature::dependency<AccountClient>(),
                        sessions = feature::dependency<SessionStoreClient>(),
                        deviceInfo = feature::dependency<DeviceInfoClient>(), code = std::move(code),
                        verifier = std::move(verifier)](Send send) -> Task<void> {
               // Off the main thread: a keychain that does not answer holds the call for its time-out.
               auto readDeviceID = [sessions] { return sessions.deviceID(); };
               std::string deviceID;
               std::optional<std::string> missing;
               try {
                   deviceID = co_await feature::blocking(readDeviceID);
               } catch (const SessionStoreFailure& failure) {
                   missing = failure.isKeychainUnavailable() ? SignInFeature::kNoKeychain : "keychain";
               } catch (const std::exception&) {
                   missing = "keychain";
               }
               if (missing) {
                   if (*missing == SignInFeature::kNoKeychain) {
                       signInFeatureLog().error(
                           "sign-in stopped: the system keychain is missing or does not answer");
                   } else {
                       signInFeatureLog().error("sign-in stopped: there is no device id");
                   }
                   send(SignInFeature::BrowserFinished{SignInProviderError::failed(*missing)});
                   co_return;
               }
               client_core::DeviceInfo device = deviceInfo.current();
               device.id = std::move(deviceID);
               signInFeatureLog().info("redeeming a sign-in code from {}",
                                       Log::pub(std::string(verifier ? "the browser session" : "a link")));
               std::optional<client_core::AccountError> failure;
               try {
                   client_core::SignedIn signedIn = co_await client.redeemCode(code, verifier, device);
                   send(SignInFeature::CoreFinished{std::move(signedIn)});
                   co_return;
               } catch (const client_core::AccountError& error) {
                   failure = error;
               }
               send(SignInFeature::CoreFinished{*failure});
           })
        .cancellable(SignInFeature::CancelID::finishing, true);
}

void failWith(SignInFeature::State& state, std::optional<std::string> error) {
    state.phase = Phase{Phase::Idle{}};
    state.error = std::move(error);
}

}  // namespace

const std::string& SignInFeature::unusableAccountMessage() {
    static const std::string text =
        Texts::localized("Couldn't sign in with this account. Try again or use another account.");
    return text;
}

const std::string& SignInFeature::noKeychainMessage() {
    static const std::string text = Texts::localized(
        "Couldn't sign in: this computer has no system keychain to keep your sign-in. Install and start one "
        "that offers the Secret Service, such as GNOME Keyring or KeePassXC, then try again.");
    return text;
}

const std::string& SignInFeature::windowClosedMessage() {
    static const std::string text =
        Texts::localized("Couldn't sign in. The window was closed before the end. Try again.");
    return text;
}

feature::Effect<SignInFeature::Action> SignInFeature::reduce(State& state, const Action& action) {
    if (std::holds_alternative<BrowserTapped>(action)) {
        if (!is<Phase::Idle>(state)) return Effect::none();
        state.phase = Phase{Phase::WaitingBrowser{}};
        state.error.reset();
        state.pkce = feature::dependency<PKCEKey>()();
        return browserEffect(state.pkce->challenge, state.invite);
    }
    if (std::holds_alternative<ReopenTapped>(action)) {
        if (!is<Phase::WaitingBrowser>(state) || !state.pkce) return Effect::none();
        return browserEffect(state.pkce->challenge, state.invite);
    }
    if (std::holds_alternative<CancelTapped>(action)) {
        if (is<Phase::WaitingBrowser>(state)) {
            state.phase = Phase{Phase::Idle{}};
            return Effect::cancel(CancelID::browser);
        }
        if (is<Phase::Finishing>(state)) {
            state.phase = Phase{Phase::Idle{}};
            return Effect::cancel(CancelID::finishing);
        }
        return Effect::none();
    }
    if (const auto* received = std::get_if<CodeReceived>(&action)) {
        if (is<Phase::Finishing>(state)) return Effect::none();
        const bool wasWaiting = is<Phase::WaitingBrowser>(state);
        state.phase = Phase{Phase::Finishing{}};
        state.error.reset();
        return Effect::merge(wasWaiting ? Effect::cancel(CancelID::browser) : Effect::none(),
                             previewEffect(received->code));
    }
    if (const auto* previewed = std::get_if<CodePreviewed>(&action)) {
        const auto* preview = std::get_if<client_core::SignInCodePreview>(&previewed->result);
        if (preview && !preview->email.empty()) {
            state.phase = Phase{Phase::Confirming{previewed->code, *preview}};
        } else {
            failWith(state, unusableAccountMessage());
        }
        return Effect::none();
    }
    if (std::holds_alternative<ConfirmTapped>(action)) {
        const auto* confirming = std::get_if<Phase::Confirming>(&state.phase.value);
        if (!confirming) return Effect::none();
        std::string code = confirming->code;
        state.phase = Phase{Phase::Finishing{}};
        return redeemEffect(std::move(code), std::nullopt);
    }
    if (std::holds_alternative<ConfirmCancelTapped>(action)) {
        if (is<Phase::Confirming>(state)) state.phase = Phase{Phase::Idle{}};
        return Effect::none();
    }
    if (const auto* finished = std::get_if<BrowserFinished>(&action)) {
        if (const auto* code = std::get_if<std::string>(&finished->result)) {
            if (!is<Phase::WaitingBrowser>(state) || !state.pkce) return Effect::none();
            state.phase = Phase{Phase::Finishing{}};
            return redeemEffect(*code, state.pkce->verifier);
        }
        if (is<Phase::Confirming>(state)) return Effect::none();
        const auto& error = feature::getOfTwo<SignInProviderError>(finished->result);
        switch (error.kind) {
            case SignInProviderError::Kind::cancelled:
                failWith(state, std::nullopt);
                break;
            case SignInProviderError::Kind::windowClosed:
                failWith(state, windowClosedMessage());
                break;
            case SignInProviderError::Kind::failed:
                failWith(state, error.reason == kNoKeychain ? noKeychainMessage() : unusableAccountMessage());
                break;
        }
        return Effect::none();
    }
    if (const auto* finished = std::get_if<CoreFinished>(&action)) {
        if (const auto* signedIn = std::get_if<client_core::SignedIn>(&finished->result)) {
            return Effect::send(Delegate{Delegate::SignedIn{*signedIn}});
        }
        failWith(state, unusableAccountMessage());
        return Effect::none();
    }
    if (std::holds_alternative<AdoptionFailed>(action)) {
        failWith(state, unusableAccountMessage());
        return Effect::none();
    }
    return Effect::none();
}
