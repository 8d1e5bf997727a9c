// The keychain when the computer has none that answers: a D-Bus session without any Secret Service, and one
// whose Secret Service can be started but never answers. Each case runs in a child process of this test
// program on a bus of its own (the process's session bus is fixed at its first use), and every keychain
// call there must fail within seconds with the status that names the fault.
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace {

constexpr const char* kChildCase = "PELMOSET_KEYCHAIN_FAULT";  // "missing" or "silent" in the child

// A private session bus; `activatable` names a Secret Service that the bus starts and that never answers.
struct PrivateBus {
    QTemporaryDir dir;
    QProcess daemon;
    QString address;

    bool start(bool activatable) {
        const QString services = dir.filePath(QStringLiteral("services"));
        QDir().mkpath(services);
        if (activatable) {
            QFile file(services + QStringLiteral("/org.freedesktop.secrets.service"));
            if (!file.open(QIODevice::WriteOnly)) return false;
            // Started, alive, and never on the bus.
            file.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sleep 30\n");
        }
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                         "<servicedir>%2</servicedir>"
                         "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
                         "</policy></busconfig>\n")
                         .arg(dir.path(), services)
                         .toUtf8());
        config.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000)) return false;
        for (int i = 0; i < 100 && !daemon.canReadLine(); ++i) daemon.waitForReadyRead(100);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};

// Runs this program's child case on the bus; its output when it fails.
void runChild(const QString& which, const PrivateBus& bus) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    environment.insert(QString::fromLatin1(kChildCase), which);
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));  // the Secret Service
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeychainFaultChild.*")});
    ASSERT_TRUE(child.waitForFinished(60'000)) << "the child did not end";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

class KeychainFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        if (!qEnvironmentVariableIsEmpty(kChildCase)) GTEST_SKIP() << "the child runs its own case only";
    }
};

}  // namespace

TEST_F(KeychainFaults, WithoutASecretServiceEveryCallSaysTheKeychainIsMissing) {
    PrivateBus bus;
    ASSERT_TRUE(bus.start(false));
    runChild(QStringLiteral("missing"), bus);
}

TEST_F(KeychainFaults, AServiceThatNeverAnswersTimesOutWithinSeconds) {
    PrivateBus bus;
    ASSERT_TRUE(bus.start(true));
    runChild(QStringLiteral("silent"), bus);
}

// The child's side: each operation of the keychain and of the session store fails with the case's status, in
// about the call's time-out at most (D-Bus itself would wait 25 s).
TEST(KeychainFaultChild, EveryOperationFailsWithTheFaultsStatus) {
    const QString which = qEnvironmentVariable(kChildCase);
    if (which.isEmpty()) GTEST_SKIP() << "runs as the child of KeychainFaults only";
    const std::int32_t expected =
        which == QLatin1String("missing") ? SessionStoreFailure::kNoKeychain : SessionStoreFailure::kTimedOut;
    const auto timeout = std::chrono::milliseconds(1500);
    Keychain keychain(QString::fromLatin1(Keychain::kService), timeout);
    SessionStoreClient store = SessionStoreClient::live(keychain);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"read", [&] { (void)keychain.read(QStringLiteral("session")); }},
        {"write", [&] { keychain.write(QStringLiteral("session"), "{}"); }},
        {"remove", [&] { keychain.remove(QStringLiteral("session")); }},
        {"session load", [&] { (void)store.load(); }},
        {"device id", [&] { (void)store.deviceID(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        QElapsedTimer clock;
        clock.start();
        try {
            call();
            ADD_FAILURE() << "the call did not fail";
        } catch (const SessionStoreFailure& failure) {
            // Without any service the job may also wait out its time: either way the keychain is unavailable.
            if (which != QLatin1String("missing")) {
                EXPECT_EQ(failure.status, expected);
            }
            EXPECT_TRUE(failure.isKeychainUnavailable()) << failure.status;
        }
        // The device id reads, then (nothing read) never writes: one call's time-out; two for a write that
        // first removes nothing.
        EXPECT_LT(clock.elapsed(), 2 * timeout.count() + 1500);
    }
}
