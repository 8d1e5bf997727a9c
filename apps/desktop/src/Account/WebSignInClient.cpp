#include "Account/WebSignInClient.hpp"

#include "Account/PKCE.hpp"
#include "Account/SignInLink.hpp"
#include "Base/BundleInfo.hpp"
#include "Base/Log.hpp"

#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace {

constexpr std::size_t kStateBytes = 32;
constexpr std::size_t kRememberedChallenges = 4;
constexpr std::string_view kLabel = "browser";

const Log::Logger& webSignInClientLog() {
    static const Log::Logger log("sign-in");
    return log;
}

void logFailure(const SignInProviderError& error) {
    switch (error.kind) {
        case SignInProviderError::Kind::cancelled:
            webSignInClientLog().info("{} sign-in cancelled", Log::pub(kLabel));
            break;
        case SignInProviderError::Kind::windowClosed:
            webSignInClientLog().info("{} sign-in window closed", Log::pub(kLabel));
            break;
        case SignInProviderError::Kind::failed:
            webSignInClientLog().error("{} sign-in failed: {}", Log::pub(kLabel), error.reason);
            break;
    }
}

// RFC 3986's unreserved characters stay; every other byte of the UTF-8 text is written as %XX.
std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

// Compares two states in time that does not depend on where they differ.
bool sameState(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// The opener runs as a child of the application object, and goes once it has ended.
void launch(const QString& program, const QString& address, std::function<void()> failed) {
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({address});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto reported = std::make_shared<bool>(false);
    const auto fail = [process, failed = std::move(failed), reported](const std::string& why) {
        if (std::exchange(*reported, true)) return;
        webSignInClientLog().error("{} could not open the sign-in page: {}",
                                   Log::pub(process->program().toStdString()), Log::pub(why));
        failed();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            fail("it did not start");
            process->deleteLater();
        }
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit)
                             fail("it ended abnormally");
                         else if (code != 0)
                             fail("it ended with status " + std::to_string(code));
                         process->deleteLater();
                     });
    process->start();
}

}  // namespace

// One sign-in's wait: the first of its callback link, its cancellation or a browser that did not start
// ends it, exactly once; the waiting task then resumes on its own executor.
struct BrowserCallbacks::Waiter {
    using Outcome = std::variant<std::string, SignInProviderError>;  // the callback link, or why none came

    std::string state;
    std::weak_ptr<BrowserCallbacks> owner;
    std::coroutine_handle<> handle;
    feature::ContextPtr ctx;
    std::uint64_t cancelCallback = 0;
    std::atomic<bool> claimed{false};
    Outcome outcome = SignInProviderError::cancelled();

    // Whether this call ended the wait.
    bool finish(Outcome result, bool fromCancellation) {
        if (claimed.exchange(true)) return false;
        if (auto set = owner.lock()) set->remove(this);
        if (!fromCancellation && ctx->cancel) ctx->cancel->removeCallback(cancelCallback);
        outcome = std::move(result);
        ctx->resume(handle);
        return true;
    }
};

namespace {

// Waits for the callback of the page at `address`, which it opens once it waits under `state`.
struct CallbackAwaiter {
    std::shared_ptr<BrowserCallbacks> callbacks;
    std::string state;
    std::string address;
    const WebSignInClient::OpenBrowser* open;
    std::shared_ptr<BrowserCallbacks::Waiter> waiter;

    bool await_ready() noexcept { return false; }

    template <feature::ContextPromise P>
    void await_suspend(std::coroutine_handle<P> h) {
        waiter = std::make_shared<BrowserCallbacks::Waiter>();
        waiter->state = state;
        waiter->owner = callbacks;
        waiter->handle = h;
        waiter->ctx = h.promise().ctx;
        callbacks->add(waiter);
        if (waiter->ctx->cancel) {
            std::weak_ptr<BrowserCallbacks::Waiter> weak = waiter;
            waiter->cancelCallback = waiter->ctx->cancel->onCancel([weak] {
                if (auto w = weak.lock()) w->finish(SignInProviderError::cancelled(), true);
            });
        }
        // A task cancelled before it waited opens no page.
        if (waiter->claimed.load()) return;
        std::weak_ptr<BrowserCallbacks::Waiter> weak = waiter;
        const auto didNotStart = [weak] {
            if (auto w = weak.lock())
                w->finish(SignInProviderError::failed("the browser session did not start"), false);
        };
        if (!(*open)(address, didNotStart)) didNotStart();
    }

    BrowserCallbacks::Waiter::Outcome await_resume() { return std::move(waiter->outcome); }
};

feature::Task<std::string> browserSignIn(WebSignInClient::OpenBrowser open, std::string webURL,
                                         std::shared_ptr<BrowserCallbacks> callbacks, std::string challenge,
                                         std::optional<std::string> invite) {
    webSignInClientLog().debug("browser sign-in opening the website");
    std::string state = callbacks->stateFor(challenge);
    const std::optional<std::string> address = WebSignInClient::signInURL(webURL, challenge, invite, state);
    if (!address) {
        const SignInProviderError error = SignInProviderError::failed("WebURL is not a URL");
        logFailure(error);
        throw error;
    }

    // Named, not a temporary: gcc 12 destroys non-trivial temporaries inside a co_await expression twice.
    CallbackAwaiter wait{std::move(callbacks), std::move(state), *address, &open, nullptr};
    BrowserCallbacks::Waiter::Outcome outcome = co_await wait;
    if (const auto* error = std::get_if<SignInProviderError>(&outcome)) {
        logFailure(*error);
        throw *error;
    }
    std::optional<std::string> code = SignInLink::code(feature::getOfTwo<std::string>(outcome));
    if (!code) {
        const SignInProviderError error = SignInProviderError::failed("no code");
        logFailure(error);
        throw error;
    }
    co_return std::move(*code);
}

}  // namespace

const std::shared_ptr<BrowserCallbacks>& BrowserCallbacks::shared() {
    static const std::shared_ptr<BrowserCallbacks> callbacks = std::make_shared<BrowserCallbacks>();
    return callbacks;
}

void BrowserCallbacks::add(const std::shared_ptr<Waiter>& waiter) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
}

void BrowserCallbacks::remove(const Waiter* waiter) {
    std::lock_guard lock(mutex_);
    std::erase_if(waiters_, [waiter](const std::shared_ptr<Waiter>& w) { return w.get() == waiter; });
}

std::string BrowserCallbacks::stateFor(std::string_view challenge) {
    std::lock_guard lock(mutex_);
    for (const auto& [known, state] : states_) {
        if (known == challenge) return state;
    }
    if (states_.size() >= kRememberedChallenges) states_.erase(states_.begin());
    states_.emplace_back(std::string(challenge), PKCE::base64URL(PKCE::randomBytes(kStateBytes)));
    return states_.back().second;
}

std::size_t BrowserCallbacks::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

bool BrowserCallbacks::take(std::string_view link) {
    const std::optional<std::string> state = SignInLink::state(link);
    if (!state) return false;
    std::shared_ptr<Waiter> match;
    {
        std::lock_guard lock(mutex_);
        for (const std::shared_ptr<Waiter>& waiter : waiters_) {
            if (sameState(waiter->state, *state)) match = waiter;
        }
    }
    if (!match || !match->finish(std::string(link), false)) return false;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(states_, [&](const auto& entry) { return sameState(entry.second, *state); });
    }
    webSignInClientLog().debug("the browser sign-in's callback arrived");
    return true;
}

std::optional<std::string> WebSignInClient::signInURL(std::string_view webURL, std::string_view challenge,
                                                      const std::optional<std::string>& invite,
                                                      std::string_view state) {
    QUrl url(QString::fromUtf8(webURL.data(), static_cast<qsizetype>(webURL.size())), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;

    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("sign-in"), QUrl::StrictMode);

    std::string query = "challenge=" + percentEncoded(challenge);
    if (invite) query += "&invite=" + percentEncoded(*invite);
    query += "&state=" + percentEncoded(state);
    url.setQuery(QString::fromStdString(query), QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid()) return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

WebSignInClient WebSignInClient::live(OpenBrowser open, std::string webURL,
                                      std::shared_ptr<BrowserCallbacks> callbacks) {
    return {[open = std::move(open), webURL = std::move(webURL), callbacks = std::move(callbacks)](
                std::string challenge, std::optional<std::string> invite) {
        return browserSignIn(open, webURL, callbacks, std::move(challenge), std::move(invite));
    }};
}

WebSignInClient::OpenBrowser WebSignInClient::desktopBrowser(QString program) {
    return [program = std::move(program)](const std::string& address, std::function<void()> failed) {
        const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        if (!url.isValid()) return false;
        launch(program, url.toString(QUrl::FullyEncoded), std::move(failed));
        return true;
    };
}

WebSignInClient WebSignInClient::liveValue() {
    return live(desktopBrowser(), BundleInfo::main().webURLOrFallback(), BrowserCallbacks::shared());
}

WebSignInClient WebSignInClient::testValue() {
    return {feature::unimplemented<feature::Task<std::string>(std::string, std::optional<std::string>)>(
        "WebSignInClient.signIn")};
}

bool WebSignInClient::takeCallback(std::string_view link) {
    return BrowserCallbacks::shared()->take(link);
}
