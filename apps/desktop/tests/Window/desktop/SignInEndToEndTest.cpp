// Sign-in through the real desktop: the application object with its live dependencies on the private X
// server, the scheme handler registered in a temporary home, xdg-open with a stand-in browser that answers
// as the website does, a second launch of the real binary forwarding the callback, the code redeemed at a
// local Core API that checks the verifier against the challenge, and the session in gnome-keyring.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Design/AccessibilityID.hpp"
#include "Window/Application.hpp"
#include "Window/RootView.hpp"

#include "support/core_api_fake.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <mutex>
#include <string>
#include <vector>

namespace {

using client_core::testing::CoreApiFake;
using client_core::testing::Received;
using client_core::testing::Reply;

const std::string kSignedIn =
    R"({"created":false,"session_id":"sess-e2e-7d21",)"
    R"("person":{"id":"0190a1b2-c3d4-7e5f-8a9b-000000000001","name":"Ana","email":"ana@example.com","color":"5f6372"},)"
    R"("teams":[{"id":"0190a1b2-c3d4-7e5f-8a9b-000000000002","name":"Ana","color":"5F6372","kind":"personal","role":"owner"}]})";
const std::string kAccount =
    R"({"person":{"id":"0190a1b2-c3d4-7e5f-8a9b-000000000001","name":"Ana","email":"ana@example.com","color":"5f6372"},)"
    R"("teams":[{"id":"0190a1b2-c3d4-7e5f-8a9b-000000000002","name":"Ana","color":"5F6372","kind":"personal","role":"owner"}]})";

// What the browser was asked to open, as the stand-in wrote it down.
QUrl openedAddress(const QString& file) {
    QFile opened(file);
    if (!opened.open(QIODevice::ReadOnly)) return {};
    return QUrl(QString::fromUtf8(opened.readAll()).trimmed());
}

QString challengeOf(const std::string& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(verifier),
                                                        QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The value of a top-level string field of a JSON body, or none.
std::optional<std::string> field(const std::string& body, const std::string& name) {
    const QJsonValue value = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value(
        QString::fromStdString(name));
    if (!value.isString()) return std::nullopt;
    return value.toString().toStdString();
}

class SignInEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING") || qEnvironmentVariableIsEmpty("DISPLAY") ||
            QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs the private X server and keyring: source scripts/test-services first";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "no xdg-open";
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));

        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "BROWSER",
                                 "PELMOSET_CORE_API_URL", "PELMOSET_WEB_URL"}) {
            saved_.emplace_back(name, qgetenv(name));
        }
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral(".cache")).toUtf8());
        qputenv("PELMOSET_CORE_API_URL", QByteArray::fromStdString(server_.base_url()));
        qputenv("PELMOSET_WEB_URL", "http://127.0.0.1:9/");
        registerHandler();
        writeBrowser();

        server_.on("GET", "/me", Reply::json(200, kAccount));
        server_.on("POST", "/sessions/code/preview",
                   Reply::json(200, R"({"person":{"name":"Ana","email":"ana@example.com"}})"));
        server_.on("POST", "/sessions/code", [this](const Received& request) {
            std::lock_guard lock(mutex_);
            redeemed_.push_back(request.body);
            const std::optional<std::string> verifier = field(request.body, "code_verifier");
            if (field(request.body, "code") != expectedCode_) return Reply::json(400, R"({"error":"code"})");
            // The browser road proves itself with the verifier of the challenge the website was given.
            if (verifier || !expectedChallenge_.isEmpty()) {
                if (!verifier || challengeOf(*verifier) != expectedChallenge_) {
                    return Reply::json(400, R"({"error":"verifier"})");
                }
            }
            return Reply::json(200, kSignedIn);
        });
    }

    void TearDown() override {
        if (IsSkipped()) return;
        application_.reset();
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));
        for (const auto& [name, value] : saved_) {
            if (value.isEmpty()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }

    // The real binary as the scheme's handler, as scripts/run registers it.
    void registerHandler() {
        const QString apps = home_.filePath(QStringLiteral(".local/share/applications"));
        ASSERT_TRUE(QDir().mkpath(apps));
        QFile entry(apps + QStringLiteral("/pelmoset-test.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=pelmoset (test)\nExec=" PELMOSET_BINARY
                    " %u\nMimeType=x-scheme-handler/pelmoset;\nNoDisplay=true\n");
        entry.close();
        ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral(".config"))));
        QProcess mime;
        mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("pelmoset-test.desktop"),
                                                QStringLiteral("x-scheme-handler/pelmoset")});
        ASSERT_TRUE(mime.waitForFinished(20000));
        ASSERT_EQ(mime.exitCode(), 0) << mime.readAllStandardError().toStdString();
    }

    // Writes down the address, then sends the person back with a code and the state it was given.
    void writeBrowser() {
        const QString script = home_.filePath(QStringLiteral("browser"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n"
                    "printf '%s\\n' \"$1\" > '" + openedFile() + "'\n"
                    "state=$(printf '%s' \"$1\" | sed -n 's/.*[?&]state=\\([^&]*\\).*/\\1/p')\n"
                    "exec xdg-open \"pelmoset://sign-in?code=" + QString::fromStdString(kBrowserCode) +
                    "&state=$state\"\n")
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BROWSER", script.toUtf8());
    }

    QString openedFile() const { return home_.filePath(QStringLiteral("opened")); }

    void launch() {
        application_ = std::make_unique<Application>(SingleInstance::claim(SingleInstance::standardPath(), {}));
        application_->start();
    }

    const AppFeature::State& state() { return application_->store().state(); }

    template <class W>
    W* control(AccessibilityID id) {
        for (W* w : application_->window().findChildren<W*>(Accessibility::text(id))) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }

    std::vector<std::string> redeemed() {
        std::lock_guard lock(mutex_);
        return redeemed_;
    }

    static constexpr const char* kBrowserCode = "e2e-browser-code";

    QTemporaryDir home_;
    CoreApiFake server_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
    std::unique_ptr<Application> application_;
    std::mutex mutex_;
    std::string expectedCode_;
    QString expectedChallenge_;
    std::vector<std::string> redeemed_;
};

TEST_F(SignInEndToEnd, TheBrowserRoadComesBackThroughASecondLaunch) {
    launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) == RootContent::signIn; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QAbstractButton>(AccessibilityID::signInBrowser); }, 5000));

    {
        std::lock_guard lock(mutex_);
        expectedCode_ = kBrowserCode;
    }
    // The challenge is known once the browser has it; the redemption comes only after the callback.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QUrl opened = openedAddress(openedFile());
        if (opened.isEmpty()) return;
        std::lock_guard lock(mutex_);
        expectedChallenge_ = QUrlQuery(opened).queryItemValue(QStringLiteral("challenge"));
    });
    poll.start(10);
    control<QAbstractButton>(AccessibilityID::signInBrowser)->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) != RootContent::signIn &&
                                             rootContent(state()) != RootContent::loading; },
                                60000))
        << "still signing in; the server heard " << server_.received().size() << " requests";

    const QUrl opened = openedAddress(openedFile());
    EXPECT_EQ(opened.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(opened.path(), QStringLiteral("/sign-in"));
    EXPECT_FALSE(QUrlQuery(opened).queryItemValue(QStringLiteral("state")).isEmpty());
    const std::vector<std::string> bodies = redeemed();
    ASSERT_EQ(bodies.size(), 1u);
    const std::optional<std::string> verifier = field(bodies[0], "code_verifier");
    ASSERT_TRUE(verifier);
    EXPECT_EQ(challengeOf(*verifier), QUrlQuery(opened).queryItemValue(QStringLiteral("challenge")));

    const std::optional<client_core::Session> stored = SessionStoreClient::live(Keychain::shared()).load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->session_id, "sess-e2e-7d21");
    EXPECT_EQ(state().session ? state().session->session_id : "", "sess-e2e-7d21");
}

TEST_F(SignInEndToEnd, ALinkWhileSignedOutAsksThenRedeemsWithoutAVerifier) {
    launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) == RootContent::signIn; }, 20000));
    {
        std::lock_guard lock(mutex_);
        expectedCode_ = "e2e-link-code";
    }
    // A link from an e-mail, opened by another program: the second launch hands it over.
    QProcess open;
    open.start(QStringLiteral("xdg-open"), {QStringLiteral("pelmoset://sign-in?code=e2e-link-code")});
    ASSERT_TRUE(open.waitForFinished(20000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QAbstractButton>(AccessibilityID::signInConfirm); }, 30000));
    const QWidget* confirmation =
        application_->window().findChild<QWidget*>(Accessibility::text(AccessibilityID::signInConfirmation));
    ASSERT_TRUE(confirmation);
    QStringList texts;
    for (const QLabel* label : confirmation->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Sign in as ana@example.com?"))) << texts.join('|').toStdString();
    EXPECT_TRUE(redeemed().empty()) << "redeemed before the person confirmed";

    control<QAbstractButton>(AccessibilityID::signInConfirm)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) != RootContent::signIn &&
                                             rootContent(state()) != RootContent::loading; },
                                30000));
    const std::vector<std::string> bodies = redeemed();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(field(bodies[0], "code_verifier")) << bodies[0];
    const std::optional<client_core::Session> stored = SessionStoreClient::live(Keychain::shared()).load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->session_id, "sess-e2e-7d21");
}

}  // namespace
