// The application ended while its sync engine waits on the server: the built program, signed in on a data
// folder of its own against a Core API on 127.0.0.1 that takes every request and never answers, gets
// SIGTERM at several moments of its start. It must end by itself, normally and with status 0, having
// stopped and waited for every thread of the core before its exit.
#include "Account/SessionStoreClient.hpp"
#include "MeetingStore.hpp"
#include "PrivateFolders.hpp"
#include "Window/ReplayLaunch.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef PELMOSET_DEV_MODE
namespace {

// Accepts connections on 127.0.0.1 and holds them open without a byte of answer.
class SilentServer {
  public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd waiting{listener_, POLLIN, 0};
                if (::poll(&waiting, 1, 50) <= 0) continue;
                const int held = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (held < 0) continue;
                held_.push_back(held);
                ++accepted_;
            }
        });
    }
    ~SilentServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        for (int held : held_) ::close(held);
        if (listener_ >= 0) ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    int accepted() const { return accepted_; }

  private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> held_;
    std::thread thread_;
};

constexpr const char* kPerson = "5c1a4f0e-0000-4000-8000-000000000001";
constexpr const char* kTeam = "5c1a4f0e-0000-4000-8000-000000000002";

TEST(Quit, SigtermWhileTheSyncWaitsOnTheServerEndsCleanly) {
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) GTEST_SKIP() << "no private keyring";
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.port());

    // While the first requests wait; later, with the cycle's retries under way.
    for (const int after : {300, 2500}) {
        SCOPED_TRACE(after);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString data = home.filePath(QStringLiteral("data"));
        const std::filesystem::path folder(data.toStdString());
        SessionStoreClient sessions = ReplayLaunch::folderSessions(folder);
        sessions.save(client_core::Session{"quit-test-session", "quit-test-device"});
        // Signed in before: the launch starts the sync from the account the store keeps.
        {
            std::filesystem::create_directories(folder);
            client_core::MeetingStore store((folder / "pelmoset.sqlite").string());
            store.adopt({kPerson, "Quinn", "quinn@example.com", 0x336699, kTeam});
            store.replaceTeams({{kTeam, "Personal", 0x336699, true, true}});
        }

        QProcess app;
        QProcessEnvironment environment = environmentWithFoldersIn(home);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        const int before = server.accepted();
        app.start(QStringLiteral(PELMOSET_BINARY),
                  {QStringLiteral("--core-url"), url, QStringLiteral("--data-dir"), data});
        ASSERT_TRUE(app.waitForStarted(10'000));
        QElapsedTimer waited;
        waited.start();
        while (server.accepted() == before && waited.elapsed() < 20'000) QThread::msleep(10);
        ASSERT_GT(server.accepted(), before) << "the application sent the server nothing";
        QThread::msleep(after);
        ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(20'000)) << "still running 20 s after SIGTERM";
        const std::string output = app.readAll().toStdString();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(app.exitCode(), 0) << output;
        EXPECT_NE(output.find("sync opened"), std::string::npos) << output;
        EXPECT_NE(output.find("quitting on a signal"), std::string::npos) << output;
        EXPECT_EQ(output.find("the core's threads did not end"), std::string::npos) << output;
        sessions.clear();
    }
}

}  // namespace
#endif
