// The sign-in screen's feature: turns a one-time code, from the browser sign-in or from an opened link,
// into a signed-in session, which it hands to the root feature without keeping any of it.
#pragma once

#include "Account/PKCE.hpp"
#include "Account/WebSignInClient.hpp"
#include "AccountRecords.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <optional>
#include <string>
#include <utility>
#include <variant>

struct SignInFeature {
    template <class T>
    using Result = std::variant<T, client_core::AccountError>;

    struct State {
        // Where the sign-in stands.
        struct Phase {
            // A link's code was previewed; the user confirms that it is theirs.
            struct Confirming {
                std::string code;
                client_core::SignInCodePreview preview;
                bool operator==(const Confirming&) const = default;
            };
            struct Idle {
                bool operator==(const Idle&) const = default;
            };
            // The browser sign-in page is open.
            struct WaitingBrowser {
                bool operator==(const WaitingBrowser&) const = default;
            };
            // A code is being previewed or redeemed, or the root is adopting the account.
            struct Finishing {
                bool operator==(const Finishing&) const = default;
            };
            std::variant<Confirming, Idle, WaitingBrowser, Finishing> value = Idle{};
            bool operator==(const Phase&) const = default;
        };

        Phase phase;
        std::optional<std::string> error;   // the message under the browser button
        std::optional<PKCE> pkce;           // the latest browser road's pair; kept after a failure
        std::optional<std::string> invite;  // the root's pending invitation token; written by the root only

        State() = default;
        // Idle, with the root's pending invitation token.
        explicit State(std::optional<std::string> invite) : invite(std::move(invite)) {}

        FEATURE_FIELDS(State, phase, error, pkce, invite)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        struct SignedIn {
            client_core::SignedIn signedIn;
            bool operator==(const SignedIn&) const = default;
        };
        std::variant<SignedIn> action;
        bool operator==(const Delegate&) const = default;
    };

    // From the root, for an opened sign-in link.
    struct CodeReceived {
        std::string code;
        bool operator==(const CodeReceived&) const = default;
    };
    struct CodePreviewed {
        std::string code;
        Result<client_core::SignInCodePreview> result;
        bool operator==(const CodePreviewed&) const = default;
    };
    // The browser's code.
    struct BrowserFinished {
        std::variant<std::string, SignInProviderError> result;  // the code, or why the browser gave none
        bool operator==(const BrowserFinished&) const = default;
    };
    struct CoreFinished {
        Result<client_core::SignedIn> result;
        bool operator==(const CoreFinished&) const = default;
    };
    struct BrowserTapped {
        bool operator==(const BrowserTapped&) const = default;
    };
    struct ReopenTapped {
        bool operator==(const ReopenTapped&) const = default;
    };
    struct CancelTapped {
        bool operator==(const CancelTapped&) const = default;
    };
    struct ConfirmTapped {
        bool operator==(const ConfirmTapped&) const = default;
    };
    struct ConfirmCancelTapped {
        bool operator==(const ConfirmCancelTapped&) const = default;
    };
    // From the root: adopting the signed-in account failed.
    struct AdoptionFailed {
        bool operator==(const AdoptionFailed&) const = default;
    };
    using Action =
        std::variant<CodeReceived, CodePreviewed, BrowserFinished, CoreFinished, Delegate, BrowserTapped,
                     ReopenTapped, CancelTapped, ConfirmTapped, ConfirmCancelTapped, AdoptionFailed>;

    enum class CancelID { browser, finishing };

    // Shown for any failed preview, redemption or adoption, and for a browser failure other than a closed
    // window. Localised on first use and kept.
    static const std::string& unusableAccountMessage();
    static const std::string& windowClosedMessage();
    // Shown when the keychain that keeps the session is missing or does not answer: trying again alone does
    // not help.
    static const std::string& noKeychainMessage();
    // The reason of the `failed` browser result that the redeem effect sends for it.
    static constexpr const char* kNoKeychain = "no keychain";

    feature::Effect<Action> reduce(State& state, const Action& action);
};
