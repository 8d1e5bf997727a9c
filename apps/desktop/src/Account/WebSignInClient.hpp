// The browser sign-in: opens the website's sign-in page in the default browser with a PKCE challenge (and
// the pending invitation token) and gives back the one-time code that the website's "pelmoset" callback
// carries.
//
// The page's address also carries a random `state` (32 bytes, base64url), one per PKCE pair: reopening the
// page for the same challenge reuses it, so the callback from any tab opened for that pair is the pair's.
// The website sends the browser to pelmoset://sign-in?code=…&state=…, which reaches this application as an
// opened link (a second launch forwards it). Every opened link is offered to takeCallback first: a link with
// the state of a sign-in that waits is that sign-in's callback and never reaches the root feature; once
// taken, the state is retired, so the same callback again matches nothing. The root refuses a link that
// carries a state nobody waits for; a code without a state takes the link road's preview and confirmation. So
// a code injected from elsewhere is never redeemed without the user confirming it, and never ends a sign-in.
#pragma once

#include <feature/task.hpp>

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why a browser sign-in gave no code.
struct SignInProviderError : std::exception {
    enum class Kind { failed, cancelled, windowClosed };

    static SignInProviderError failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
    static SignInProviderError cancelled() { return {Kind::cancelled, {}}; }
    static SignInProviderError windowClosed() { return {Kind::windowClosed, {}}; }

    Kind kind;
    std::string reason;  // only for `failed`

    const char* what() const noexcept override { return "sign-in provider error"; }
    friend bool operator==(const SignInProviderError& a, const SignInProviderError& b) {
        return a.kind == b.kind && (a.kind != Kind::failed || a.reason == b.reason);
    }

  private:
    SignInProviderError(Kind kind, std::string reason) : kind(kind), reason(std::move(reason)) {}
};

// The browser sign-ins that wait for their callback link, keyed by their state. Used on the main thread.
class BrowserCallbacks;

struct WebSignInClient {
    static constexpr const char* kKey = "webSignIn";

    // The code from the website's callback; fails with SignInProviderError. The browser opens once per call;
    // there is no time-out: the caller waits until the callback arrives or its task is cancelled, which
    // ends the wait with `cancelled`.
    std::function<feature::Task<std::string>(std::string challenge, std::optional<std::string> invite)>
        signIn;

    // Opens an address in the browser: false when no browser could be started at once; `failed` runs later,
    // on the main thread, when the opener learns only afterwards that none started.
    using OpenBrowser = std::function<bool(const std::string& address, std::function<void()> failed)>;

    // The desktop's default browser through `program` (xdg-open), which is run for the address: an exit
    // status other than 0, or a program that does not start, means no browser started. A browser that keeps
    // the opener running in its foreground has started.
    static OpenBrowser desktopBrowser(QString program = QStringLiteral("xdg-open"));
    // The desktop's browser, this build's website and the process's callbacks.
    static WebSignInClient liveValue();
    // Reports "WebSignInClient.signIn" and answers empty text.
    static WebSignInClient testValue();
    // The live behaviour over a given browser, website base URL and set of waiting sign-ins.
    static WebSignInClient live(OpenBrowser open, std::string webURL,
                                std::shared_ptr<BrowserCallbacks> callbacks);

    // Offers an opened link to the live value's waiting sign-ins: true when it is the callback of one of them
    // (that sign-in then ends with the link's code, or with failed("no code")); false when the caller keeps
    // the link. On the main thread.
    static bool takeCallback(std::string_view link);

    // The sign-in page's address: the base URL with the path component "sign-in" and the query items
    // "challenge", "invite" (only with a token; an empty token still gives the item) and "state", each
    // value percent-encoded outside RFC 3986's unreserved characters. None when the base URL is not an
    // absolute URL.
    static std::optional<std::string> signInURL(std::string_view webURL, std::string_view challenge,
                                                const std::optional<std::string>& invite,
                                                std::string_view state);
};

class BrowserCallbacks {
  public:
    // The process's set, which takeCallback serves.
    static const std::shared_ptr<BrowserCallbacks>& shared();

    // Hands a link to the sign-in waiting with its state; false when none waits with it.
    bool take(std::string_view link);
    // How many sign-ins wait now.
    std::size_t waiting() const;

    // The state of the pages opened for a challenge: made on first use, the same for each reopening, until
    // a callback with it was taken. Only the last few challenges are remembered.
    std::string stateFor(std::string_view challenge);

    // One sign-in's wait, registered under its state from the opening of the page until it ends.
    struct Waiter;
    void add(const std::shared_ptr<Waiter>& waiter);
    void remove(const Waiter* waiter);

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
    std::vector<std::pair<std::string, std::string>> states_;  // challenge, state; the newest last
};
