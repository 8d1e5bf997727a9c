// One instance per user: the claim of the socket, what a later launch forwards, and what the running one
// accepts, over a real local socket in a private temporary runtime folder.
#include "Window/SingleInstance.hpp"

#include "Account/SignInLink.hpp"
#include "Window/MainWindow.hpp"
#include "Workspace/InvitationLink.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtNetwork/QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

namespace {

class SingleInstanceSocket : public ::testing::Test {
  protected:
    QString path() const { return runtime_.filePath(QStringLiteral("pelmoset/instance")); }

    // The primary instance, listening, with its signals recorded.
    std::unique_ptr<SingleInstance> listening(std::optional<std::string> link = {}) {
        auto instance = SingleInstance::claim(path(), std::move(link));
        EXPECT_NE(instance, nullptr);
        if (!instance) return nullptr;
        EXPECT_TRUE(instance->listen());
        links_ = std::make_unique<QSignalSpy>(instance.get(), &SingleInstance::linkReceived);
        activations_ = std::make_unique<QSignalSpy>(instance.get(), &SingleInstance::activationRequested);
        return instance;
    }

    // Sends raw bytes as another process of this user would.
    void sendRaw(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(path());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }

    QStringList receivedLinks() const {
        QStringList links;
        for (const QList<QVariant>& call : *links_) links << call.at(0).toString();
        return links;
    }

    QTemporaryDir runtime_;
    std::unique_ptr<QSignalSpy> links_;
    std::unique_ptr<QSignalSpy> activations_;
};

}  // namespace

TEST(SingleInstanceArguments, TakesTheFirstPelmosetLinkOfAtMost4KiB) {
    const std::string longest = "pelmoset://sign-in?code=" + std::string(4096 - 24, 'a');
    const std::string tooLong = longest + "a";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> link;
    } cases[] = {
        {"no arguments", {"pelmoset"}, std::nullopt},
        {"a sign-in link", {"pelmoset", "pelmoset://sign-in?code=abc"}, "pelmoset://sign-in?code=abc"},
        {"the program's name is no link", {"pelmoset:x"}, std::nullopt},
        {"other arguments are ignored",
         {"pelmoset", "--flag", "https://x", "pelmoset://invite?token=t"},
         "pelmoset://invite?token=t"},
        {"the first of two links", {"pelmoset", "pelmoset://a", "pelmoset://b"}, "pelmoset://a"},
        {"the scheme is compared exactly", {"pelmoset", "PELMOSET://sign-in?code=abc"}, std::nullopt},
        {"4 KiB is allowed", {"pelmoset", longest}, longest},
        {"longer is ignored", {"pelmoset", tooLong}, std::nullopt},
        {"a file path is no link", {"pelmoset", "/tmp/pelmoset:x"}, std::nullopt},
        {"a 1 MB link is ignored",
         {"pelmoset", "pelmoset://sign-in?code=" + std::string(1 << 20, 'a')},
         std::nullopt},
        {"a link that is no UTF-8 is ignored",
         {"pelmoset", "pelmoset://sign-in?code=\xC3\x28"},
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleInstance::linkArgument(c.arguments), c.link) << c.name;
}

TEST_F(SingleInstanceSocket, ALaterLaunchForwardsItsLinkAndTheFirstReceivesIt) {
    const auto first = listening(std::string("pelmoset://sign-in?code=own"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->launchLink(), "pelmoset://sign-in?code=own");

    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime_.filePath(QStringLiteral("pelmoset"))).constData(), &folder),
              0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The later launch finds the first, hands its link over and is told to exit.
    EXPECT_EQ(SingleInstance::claim(path(), std::string("pelmoset://sign-in?code=a%2Bb&state=s")), nullptr);
    // A launch without a link only brings the window forward.
    EXPECT_EQ(SingleInstance::claim(path(), std::nullopt), nullptr);

    ASSERT_TRUE(activations_->wait(5000) || activations_->count() > 0);
    for (int i = 0; i < 50 && activations_->count() < 2; ++i) QTest::qWait(20);
    EXPECT_EQ(activations_->count(), 2);
    EXPECT_EQ(receivedLinks(), QStringList{QStringLiteral("pelmoset://sign-in?code=a%2Bb&state=s")});
}

TEST_F(SingleInstanceSocket, ForwardsThatAreTooLongOrNoPelmosetLinksAreIgnored) {
    const auto first = listening();
    ASSERT_NE(first, nullptr);
    sendRaw("https://evil.example/?code=abc");
    sendRaw("pelmoset://sign-in?code=" + QByteArray(4096, 'x'));
    sendRaw("pelmoset://sign-in?code=ok");
    for (int i = 0; i < 100 && links_->count() < 1; ++i) QTest::qWait(20);
    QTest::qWait(100);
    EXPECT_EQ(receivedLinks(), QStringList{QStringLiteral("pelmoset://sign-in?code=ok")});
    // The over-long forward was dropped without bringing the window forward; the other two asked for it.
    EXPECT_EQ(activations_->count(), 2);
}

// The running application's link path, from another launch's forward to the window's URL handler and the
// parsers the root reads it with: what arrives is the link as written, and only exact links give a code or a
// token.
TEST_F(SingleInstanceSocket, ForwardedLinksReachTheWindowAsWrittenAndOnlyExactOnesCarryACodeOrToken) {
    const auto first = listening();
    ASSERT_NE(first, nullptr);
    pelmoset::MainWindow window;
    QStringList opened;
    QObject::connect(&window, &pelmoset::MainWindow::urlOpened, &window,
                     [&opened](const QString& link) { opened << link; });
    first->serve(window);

    struct Row {
        const char* name;
        QByteArray sent;
        bool arrives;
        std::optional<std::string> code;
        std::optional<std::string> token;
    };
    const Row rows[] = {
        {"a sign-in link", "pelmoset://sign-in?code=abc", true, "abc", {}},
        {"path, other items and fragment", "pelmoset://sign-in/x?state=1&code=abc#f", true, "abc", {}},
        {"a sign-in host in upper case", "pelmoset://SIGN-IN?code=abc", true, {}, {}},
        {"a scheme in upper case", "PELMOSET://sign-in?code=abc", false, {}, {}},
        {"an encoded host", "pelmoset://%73ign-in?code=abc", true, {}, {}},
        {"first code empty", "pelmoset://sign-in?code=&code=abc", true, {}, {}},
        {"item name in another case", "pelmoset://sign-in?Code=abc", true, {}, {}},
        {"no slashes, no host", "pelmoset:sign-in?code=abc", true, {}, {}},
        {"an encoded plus", "pelmoset://sign-in?code=a%2Bb+c", true, "a+b+c", {}},
        {"an invitation link", "pelmoset://invite?token=t%20k", true, {}, "t k"},
        {"an invitation host in upper case", "pelmoset://INVITE?token=tok", true, {}, {}},
        {"first token empty", "pelmoset://invite?token=&token=tok", true, {}, {}},
        {"a percent-encoded NUL in a code", "pelmoset://sign-in?code=ab%00c", true, {}, {}},
        {"a percent-encoded NUL in a token", "pelmoset://invite?token=ab%00c", true, {}, {}},
        {"a raw NUL", QByteArray("pelmoset://sign-in?code=ab\0c", 28), false, {}, {}},
        {"bytes that are no UTF-8", "pelmoset://sign-in?code=\xC3\x28", false, {}, {}},
        {"a code that decodes to no UTF-8", "pelmoset://sign-in?code=%C3%28", true, {}, {}},
        {"a 1 MB link", "pelmoset://sign-in?code=" + QByteArray(1 << 20, 'a'), false, {}, {}},
    };
    int arriving = 0;
    for (const Row& row : rows) {
        sendRaw(row.sent);
        if (row.arrives) ++arriving;
    }
    for (int i = 0; i < 250 && opened.size() < arriving; ++i) QTest::qWait(20);
    QTest::qWait(100);
    ASSERT_EQ(opened.size(), arriving) << opened.join(QLatin1Char('\n')).toStdString();
    int at = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.arrives) continue;
        const QString link = opened[at++];
        EXPECT_EQ(link.toUtf8(), row.sent);
        const std::string text = link.toStdString();
        EXPECT_EQ(SignInLink::code(text), row.code);
        EXPECT_EQ(InvitationLink::token(text), row.token);
    }
}

TEST_F(SingleInstanceSocket, ASocketThatACrashedRunLeftBehindIsReplaced) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
    // A bound socket file whose process is gone: nobody accepts on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path());
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path()));

    const auto first = listening();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SingleInstance::claim(path(), std::string("pelmoset://sign-in?code=x")), nullptr);
    for (int i = 0; i < 100 && links_->count() < 1; ++i) QTest::qWait(20);
    EXPECT_EQ(receivedLinks(), QStringList{QStringLiteral("pelmoset://sign-in?code=x")});
}

TEST(SingleInstancePath, LivesInThePrivateRuntimeFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(SingleInstance::standardPath(), QStringLiteral("/run/user/1234/pelmoset/instance"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::standardPath(), QString());
    if (!saved.isEmpty()) qputenv("XDG_RUNTIME_DIR", saved);
}
