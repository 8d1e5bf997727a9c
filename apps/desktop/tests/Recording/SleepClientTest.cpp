// The sleep and wake streams over python3-dbusmock's logind on a private bus standing in for the system
// bus; the test value's reports.
#include "pipewire/PipeWireHarness.hpp"

#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Recording/SleepClient.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace pipewire_test;

class SleepClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/dbus-daemon") ||
            run("/usr/bin/python3", {"-c", "import dbusmock"}) != 0) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock missing";
        }
        address = "unix:path=" + (dir.path / "system_bus").string();
        bus = std::make_unique<Process>(
            "/usr/bin/dbus-daemon",
            std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--address=" + address});
        // The socket is there before the bus takes connections on it: connecting is tried until it holds.
        ASSERT_TRUE(eventually([&] {
            QDBusConnection::disconnectFromBus(QStringLiteral("sleep-test"));
            connection = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("sleep-test")));
            return connection->isConnected();
        })) << "the private bus takes no connection";
        logind = std::make_unique<Process>(
            "/usr/bin/python3",
            std::vector<std::string>{"-m", "dbusmock", "--system", "--template", "logind"},
            std::vector<std::string>{"DBUS_SYSTEM_BUS_ADDRESS=" + address});
        ASSERT_TRUE(eventually(
            [&] {
                return connection->interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.login1"))
                    .value();
            },
            10s));
    }
    void TearDown() override {
        connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("sleep-test"));
    }

    void prepareForSleep(bool start) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariantList{QVariant(start)};
        const QDBusMessage reply = connection->call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // The locks logind holds: what, who, why and mode of each.
    std::vector<std::vector<QString>> inhibitors() {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
        const QDBusMessage reply = connection->call(call);
        std::vector<std::vector<QString>> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return out;
        }
        const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            out.push_back({what, who, why, mode});
        }
        list.endArray();
        return out;
    }

    TempDir dir;
    std::string address;
    std::unique_ptr<Process> bus;
    std::unique_ptr<Process> logind;
    std::unique_ptr<QDBusConnection> connection;
};

TEST_F(SleepClientTest, PrepareForSleepTrueThenFalseGiveOneSleepAndOneWake) {
    Log::Capture logs;
    SleepClient client = SleepClient::live(QString::fromStdString(address));
    StreamReader<Signal> sleeps(client.willSleep());
    StreamReader<Signal> wakes(client.didWake());

    prepareForSleep(true);
    EXPECT_TRUE(sleeps.next(3s));
    prepareForSleep(false);
    EXPECT_TRUE(wakes.next(3s));
    EXPECT_FALSE(sleeps.next(300ms)) << "the wake is no sleep";
    EXPECT_FALSE(wakes.next(10ms)) << "one wake only";

    EXPECT_EQ(logs.messages("power"),
              (std::vector<std::string>{"the computer will sleep", "the computer woke"}));
}

TEST_F(SleepClientTest, AnEndedStreamHearsNothingMore) {
    Log::Capture logs;
    SleepClient client = SleepClient::live(QString::fromStdString(address));
    auto wakes = std::make_unique<StreamReader<Signal>>(client.didWake());
    StreamReader<Signal> other(client.didWake());
    wakes.reset();
    prepareForSleep(false);
    EXPECT_TRUE(other.next(3s)) << "every stream has its own receiver";
    EXPECT_EQ(logs.messages("power"), std::vector<std::string>{"the computer woke"})
        << "the ended one logs nothing";
}

// The lock is taken once however often it is asked for, and logind drops it when it is let go.
TEST_F(SleepClientTest, TheDelayLockIsHeldFromDelayUntilAllow) {
    Log::Capture logs;
    SleepClient client = SleepClient::live(QString::fromStdString(address));
    EXPECT_TRUE(inhibitors().empty());
    client.delaySleep();
    client.delaySleep();
    const auto held = inhibitors();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0], (std::vector<QString>{QStringLiteral("sleep"), QStringLiteral("pelmoset"),
                                             QStringLiteral("A recording is stopped and saved first"),
                                             QStringLiteral("delay")}));
    client.allowSleep();
    EXPECT_TRUE(eventually([&] { return inhibitors().empty(); }));
    client.allowSleep();
    client.delaySleep();  // the next recording takes it again
    EXPECT_EQ(inhibitors().size(), 1u);
    client.allowSleep();
    EXPECT_EQ(logs.messages("power"),
              (std::vector<std::string>{"sleep is delayed while recording", "sleep is no longer delayed",
                                        "sleep is delayed while recording", "sleep is no longer delayed"}));
}

TEST(SleepClientTestValue, ReportsEachOperationAndEndsAtOnce) {
    IssueReporting::Capture issues;
    SleepClient client = SleepClient::test();
    StreamReader<Signal> sleeps(client.willSleep());
    StreamReader<Signal> wakes(client.didWake());
    EXPECT_FALSE(sleeps.next(1s));
    EXPECT_FALSE(wakes.next(1s));
    client.delaySleep();
    client.allowSleep();
    EXPECT_EQ(issues.issues(),
              (std::vector<std::string>{"Unimplemented: SleepClient.willSleep", "Unimplemented: SleepClient.didWake",
                                        "Unimplemented: SleepClient.delaySleep",
                                        "Unimplemented: SleepClient.allowSleep"}));
}

}  // namespace
