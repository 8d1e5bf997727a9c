// The browser sign-in: the sign-in page's address, and the wait for the callback link that carries the
// page's state, over a stand-in browser that records what it was asked to open.
#include "Account/SignInLink.hpp"
#include "Account/WebSignInClient.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "RunTask.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

struct AddressCase {
    const char* name;
    const char* base;
    std::optional<std::string> invite;
    std::optional<std::string> address;
};

const AddressCase kAddressCases[] = {
    {"plain base", "https://pelmoset.app", std::nullopt,
     "https://pelmoset.app/sign-in?challenge=CH_-x&state=ST"},
    {"a trailing slash changes nothing", "https://pelmoset.app/", std::nullopt,
     "https://pelmoset.app/sign-in?challenge=CH_-x&state=ST"},
    {"a base path keeps its place", "https://pelmoset.app/web", std::nullopt,
     "https://pelmoset.app/web/sign-in?challenge=CH_-x&state=ST"},
    {"a base path with a trailing slash", "https://pelmoset.app/web/", std::nullopt,
     "https://pelmoset.app/web/sign-in?challenge=CH_-x&state=ST"},
    {"the base's query and fragment are replaced", "https://pelmoset.app/?from=x#top", std::nullopt,
     "https://pelmoset.app/sign-in?challenge=CH_-x&state=ST"},
    {"the local development site", "http://127.0.0.1:3000", std::nullopt,
     "http://127.0.0.1:3000/sign-in?challenge=CH_-x&state=ST"},
    {"an invitation token", "https://pelmoset.app", "tok123",
     "https://pelmoset.app/sign-in?challenge=CH_-x&invite=tok123&state=ST"},
    {"an empty token still gives the item", "https://pelmoset.app", "",
     "https://pelmoset.app/sign-in?challenge=CH_-x&invite=&state=ST"},
    {"a token outside the unreserved characters", "https://pelmoset.app", "a b+c/d=e&\xC3\xA9-._~",
     "https://pelmoset.app/sign-in?challenge=CH_-x&invite=a%20b%2Bc%2Fd%3De%26%C3%A9-._~&state=ST"},
    {"not a URL", "not a url", std::nullopt, std::nullopt},
    {"empty", "", std::nullopt, std::nullopt},
    {"no host", "mailto:someone@example.com", std::nullopt, std::nullopt},
};

// A browser stand-in: remembers each address it was asked to open and answers whether it started.
struct StandInBrowser {
    std::vector<std::string> opened;
    bool starts = true;

    WebSignInClient::OpenBrowser open() {
        return [this](const std::string& address, std::function<void()>) {
            opened.push_back(address);
            return starts;
        };
    }
};

// One signIn call running on the test's executor, driven step by step.
struct Running {
    std::shared_ptr<feature::TaskContext> ctx = std::make_shared<feature::TaskContext>();
    bool done = false;
    std::optional<std::string> code;
    std::exception_ptr error;

    SignInProviderError providerError() const {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const SignInProviderError& e) {
            return e;
        } catch (...) {
        }
        ADD_FAILURE() << "the sign-in did not fail with a SignInProviderError";
        return SignInProviderError::failed("?");
    }
};

class WebSignInFlow : public ::testing::Test {
  protected:
    std::shared_ptr<Running> start(std::string challenge = "CH", std::optional<std::string> invite = {},
                                   bool cancelFirst = false) {
        auto running = std::make_shared<Running>();
        running->ctx->executor = &testExecutor();
        running->ctx->cancel = feature::CancelState::make();
        if (cancelFirst) running->ctx->cancel->cancel();
        auto call = client_.signIn;
        feature::spawn(
            running->ctx,
            [running, call, challenge, invite]() -> feature::Task<void> {
                running->code = co_await call(challenge, invite);
            },
            [running](std::exception_ptr e) {
                running->error = e;
                running->done = true;
            });
        settle();
        return running;
    }
    void settle() { testExecutor().runAll(); }

    // The state that the page opened last carries.
    std::string lastState() const {
        const std::string& address = browser_.opened.back();
        const std::string key = "&state=";
        const std::size_t at = address.find(key);
        return at == std::string::npos ? std::string() : address.substr(at + key.size());
    }

    StandInBrowser browser_;
    std::shared_ptr<BrowserCallbacks> callbacks_ = std::make_shared<BrowserCallbacks>();
    WebSignInClient client_ = WebSignInClient::live(browser_.open(), "https://pelmoset.app", callbacks_);
    Log::Capture log_;
};

}  // namespace

TEST(WebSignInAddress, BuildsTheSignInPageWithChallengeInviteAndState) {
    for (const AddressCase& c : kAddressCases) {
        EXPECT_EQ(WebSignInClient::signInURL(c.base, "CH_-x", c.invite, "ST"), c.address) << c.name;
    }
}

TEST_F(WebSignInFlow, OnlyALinkWithTheWaitingStateIsTheCallbackAndItsCodeComesBack) {
    const auto running = start("CH", std::string("tok"));
    ASSERT_EQ(browser_.opened.size(), 1u);
    const std::string state = lastState();
    EXPECT_EQ(state.size(), 43u);
    EXPECT_EQ(browser_.opened[0], "https://pelmoset.app/sign-in?challenge=CH&invite=tok&state=" + state);
    EXPECT_EQ(callbacks_->waiting(), 1u);

    // A sign-in for another pair waits under a state of its own.
    const auto reopened = start("CH2");
    ASSERT_EQ(browser_.opened.size(), 2u);
    const std::string reopenedState = lastState();
    EXPECT_NE(reopenedState, state);

    // Links that are not this page's callback stay with the caller.
    EXPECT_FALSE(callbacks_->take("pelmoset://sign-in?code=abc"));
    EXPECT_FALSE(callbacks_->take("pelmoset://sign-in?code=abc&state=" + state + "x"));
    EXPECT_FALSE(callbacks_->take("pelmoset://invite?token=t&state=" + state));
    EXPECT_FALSE(callbacks_->take("PELMOSET://sign-in?code=abc&state=" + state));
    settle();
    EXPECT_FALSE(running->done);

    EXPECT_TRUE(callbacks_->take("pelmoset://sign-in?code=a%2Bb+c&state=" + state));
    settle();
    ASSERT_TRUE(running->done);
    EXPECT_EQ(running->error, nullptr);
    EXPECT_EQ(running->code, "a+b+c");
    EXPECT_FALSE(reopened->done);
    EXPECT_EQ(callbacks_->waiting(), 1u);

    // The same callback again finds nobody waiting.
    EXPECT_FALSE(callbacks_->take("pelmoset://sign-in?code=again&state=" + state));

    EXPECT_TRUE(callbacks_->take("pelmoset://sign-in?state=" + reopenedState + "&code=second"));
    settle();
    EXPECT_EQ(reopened->code, "second");
    EXPECT_EQ(callbacks_->waiting(), 0u);

    // A state is retired with its callback: the pair's next page has a new one.
    const auto next = start("CH", std::string("tok"));
    EXPECT_NE(lastState(), state);
    next->ctx->cancel->cancel();
    settle();
    EXPECT_TRUE(log_.contains("sign-in", "browser sign-in opening the website"));
    for (const std::string& message : log_.messages("sign-in")) {
        EXPECT_EQ(message.find("a+b"), std::string::npos) << "a code was logged: " << message;
        EXPECT_EQ(message.find(state), std::string::npos) << "a state was logged: " << message;
    }
}

// Reopening the page for the same pair ends the first wait and opens the page with the same state, so the
// callback from the tab opened first ends the wait that replaced it.
TEST_F(WebSignInFlow, AReopenedPageKeepsItsPairsStateAndTheFirstTabsCallbackIsTaken) {
    const auto first = start("CH");
    const std::string state = lastState();
    first->ctx->cancel->cancel();
    settle();
    EXPECT_EQ(first->providerError(), SignInProviderError::cancelled());
    const auto reopened = start("CH");
    ASSERT_EQ(browser_.opened.size(), 2u);
    EXPECT_EQ(browser_.opened[1], browser_.opened[0]);

    EXPECT_TRUE(callbacks_->take("pelmoset://sign-in?code=from-the-first-tab&state=" + state));
    settle();
    EXPECT_EQ(reopened->code, "from-the-first-tab");
    EXPECT_FALSE(callbacks_->take("pelmoset://sign-in?code=from-the-first-tab&state=" + state));
}

TEST_F(WebSignInFlow, EachWayOutWithoutACodeFailsOnceAndIsLogged) {
    // The callback carries the state but no code.
    auto running = start();
    EXPECT_TRUE(callbacks_->take("pelmoset://sign-in?state=" + lastState()));
    settle();
    ASSERT_TRUE(running->done);
    EXPECT_EQ(running->providerError(), SignInProviderError::failed("no code"));
    EXPECT_TRUE(log_.contains("sign-in", "browser sign-in failed: <private>"));

    // No browser starts.
    browser_.starts = false;
    running = start();
    ASSERT_TRUE(running->done);
    EXPECT_EQ(running->providerError(), SignInProviderError::failed("the browser session did not start"));
    EXPECT_EQ(callbacks_->waiting(), 0u);
}

TEST_F(WebSignInFlow, AWebsiteAddressThatIsNoURLFailsBeforeAnyPageOpens) {
    client_ = WebSignInClient::live(browser_.open(), "no url at all", callbacks_);
    const auto running = start();
    ASSERT_TRUE(running->done);
    EXPECT_EQ(running->providerError(), SignInProviderError::failed("WebURL is not a URL"));
    EXPECT_TRUE(browser_.opened.empty());
    const std::vector<Log::Record> records = log_.records();
    const bool logged = std::any_of(records.begin(), records.end(), [](const Log::Record& r) {
        return r.level == Log::Level::error && r.category == "sign-in" &&
               r.message == "browser sign-in failed: <private>";
    });
    EXPECT_TRUE(logged);
}

TEST_F(WebSignInFlow, CancellingTheWaitEndsItAndALateCallbackIsNotTaken) {
    const auto running = start();
    const std::string state = lastState();
    running->ctx->cancel->cancel();
    settle();
    ASSERT_TRUE(running->done);
    EXPECT_EQ(running->providerError(), SignInProviderError::cancelled());
    EXPECT_TRUE(log_.contains("sign-in", "browser sign-in cancelled"));
    EXPECT_EQ(callbacks_->waiting(), 0u);
    EXPECT_FALSE(callbacks_->take("pelmoset://sign-in?code=late&state=" + state));

    // Cancelled before it waited: no page opens.
    const auto early = start("CH", std::nullopt, true);
    ASSERT_TRUE(early->done);
    EXPECT_EQ(early->providerError(), SignInProviderError::cancelled());
    EXPECT_EQ(browser_.opened.size(), 1u);
}

TEST(WebSignInValues, TheTestValueReportsItsOperation) {
    IssueReporting::Capture issues;
    EXPECT_EQ(runTask(WebSignInClient::testValue().signIn("CH", std::nullopt)), "");
    EXPECT_EQ(issues.issues(), std::vector<std::string>{"Unimplemented: WebSignInClient.signIn"});
}

namespace {

// An environment for xdg-open with no desktop, no handlers and a PATH that holds every program of this
// computer but its browsers; `handler` (a script) becomes the handler of web links when given. Restored
// when it goes.
class NoBrowserDesktop {
  public:
    explicit NoBrowserDesktop(const std::optional<std::string>& handler = std::nullopt) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/pelmoset-no-browser-XXXXXX";
        root_ = ::mkdtemp(pattern);
        const fs::path bin = root_ / "bin", data = root_ / "data", config = root_ / "config";
        for (const fs::path& dir : {bin, data / "applications", config}) fs::create_directories(dir);
        static const std::set<std::string> browsers = {
            "x-www-browser", "www-browser", "gnome-www-browser", "sensible-browser", "firefox", "firefox-esr",
            "iceweasel", "seamonkey", "mozilla", "epiphany", "epiphany-browser", "konqueror", "chromium",
            "chromium-browser", "google-chrome", "google-chrome-stable", "brave-browser", "microsoft-edge",
            "opera", "vivaldi", "falkon", "qutebrowser", "midori", "links2", "elinks", "links", "lynx", "w3m",
            "dillo", "netsurf", "surf", "gio", "kde-open", "kde-open5", "kfmclient", "exo-open", "gvfs-open"};
        for (const char* dir : {"/usr/bin", "/bin"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(dir, error)) {
                const std::string name = entry.path().filename().string();
                if (browsers.contains(name) || fs::exists(bin / name)) continue;
                fs::create_symlink(entry.path(), bin / name, error);
            }
        }
        if (handler) {
            const fs::path script = root_ / "browser";
            std::ofstream(script) << "#!/bin/sh\n" << *handler << "\n";
            fs::permissions(script, fs::perms::owner_all);
            std::ofstream(data / "applications" / "test-browser.desktop")
                << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script.string()
                << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
            std::ofstream(config / "mimeapps.list") << "[Default Applications]\n"
                                                     << "x-scheme-handler/http=test-browser.desktop\n"
                                                     << "x-scheme-handler/https=test-browser.desktop\n";
        }
        set("PATH", bin.string());
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) set(name, data.string());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) set(name, config.string());
        for (const char* name : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            set(name, std::nullopt);
        // xdg-open looks for a graphical session's handlers only when DISPLAY is set; it never connects to
        // it, and neither does the handler, so a desktop without an X server of its own still has one.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) set("DISPLAY", std::string(":0"));
    }
    ~NoBrowserDesktop() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    NoBrowserDesktop(const NoBrowserDesktop&) = delete;
    NoBrowserDesktop& operator=(const NoBrowserDesktop&) = delete;

    std::filesystem::path file(const char* name) const { return root_ / name; }

  private:
    void set(const std::string& name, const std::optional<std::string>& value) {
        if (!std::any_of(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == name; })) {
            const char* was = std::getenv(name.c_str());
            saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

// The desktop's browser as the live value opens it, through the real xdg-open: where no browser can start
// the sign-in ends with the browser's failure instead of waiting for a callback that never comes.
TEST_F(WebSignInFlow, ADesktopWhereNoBrowserCanStartEndsTheSignIn) {
    struct Row {
        const char* name;
        std::optional<std::string> handler;  // the web links' handler script, if any
        QString program;
        bool starts;
    };
    const std::vector<Row> rows = {
        {"no browser and no handler", std::nullopt, QStringLiteral("xdg-open"), false},
        {"a handler whose browser fails", std::string("exit 1"), QStringLiteral("xdg-open"), false},
        {"no opener at all", std::nullopt, QStringLiteral("/nonexistent/xdg-open"), false},
        {"a handler that opens the page", std::string("printf '%s' \"$1\" > \"$(dirname \"$0\")/opened\""),
         QStringLiteral("xdg-open"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.program == QStringLiteral("xdg-open") && !std::filesystem::exists("/usr/bin/xdg-open"))
            GTEST_SKIP() << "xdg-open is not installed (scripts/setup installs xdg-utils)";
        NoBrowserDesktop desktop(row.handler);
        client_ = WebSignInClient::live(WebSignInClient::desktopBrowser(row.program), "https://pelmoset.app",
                                        callbacks_);
        const auto running = start();
        QElapsedTimer waited;
        waited.start();
        // Until the sign-in ends, or the page's opener has had its time.
        while (!running->done && waited.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            settle();
            if (row.starts && std::filesystem::exists(desktop.file("opened"))) break;
        }
        if (!row.starts) {
            ASSERT_TRUE(running->done);
            EXPECT_EQ(running->providerError(), SignInProviderError::failed("the browser session did not start"));
            EXPECT_EQ(callbacks_->waiting(), 0u);
            continue;
        }
        // Once the browser has the page and the opener has ended, the sign-in waits for its callback.
        while (!QCoreApplication::instance()->findChildren<QProcess*>().isEmpty() && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        EXPECT_FALSE(running->done);
        EXPECT_EQ(callbacks_->waiting(), 1u);
        std::ifstream opened(desktop.file("opened"));
        std::string address;
        std::getline(opened, address);
        EXPECT_TRUE(address.starts_with("https://pelmoset.app/sign-in?challenge=CH&state=")) << address;
        running->ctx->cancel->cancel();
        settle();
    }
}
