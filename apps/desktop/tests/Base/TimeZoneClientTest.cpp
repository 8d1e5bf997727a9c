// The time zone's changes over python3-dbusmock's timedate1 on a private bus standing in for the system bus,
// and a zone file that is a symlink in a temporary folder, changed the ways tools change /etc/localtime.
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Base/TimeZoneClient.hpp"
#include "RunTask.hpp"

#include <feature/cancel.hpp>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>

void PrintTo(const TimeZoneChange& change, std::ostream* out) {
    *out << "TimeZoneChange{\"" << change.zone << "\"}";
}

namespace {

using namespace std::chrono_literals;

// Reads a stream on a thread of its own, so that the test waits for values with a time-out.
class ChangeReader {
  public:
    explicit ChangeReader(feature::AsyncStream<TimeZoneChange> stream)
        : cancel_(feature::CancelState::make()) {
        auto shared = std::make_shared<feature::AsyncStream<TimeZoneChange>>(std::move(stream));
        thread_ = std::thread([this, shared]() mutable {
            feature::ManualExecutor& executor = testExecutor();
            auto ctx = std::make_shared<feature::TaskContext>();
            ctx->executor = &executor;
            ctx->cancel = cancel_;
            bool done = false;
            feature::spawn(
                ctx,
                [this, shared]() -> feature::Task<void> {
                    while (auto value = co_await shared->next()) {
                        std::lock_guard lock(mutex_);
                        values_.push_back(std::move(*value));
                        ready_.notify_all();
                    }
                },
                [&done](std::exception_ptr) { done = true; });
            executor.runUntil([&] { return done; }, std::chrono::minutes(2));
            shared.reset();
        });
    }
    ~ChangeReader() {
        cancel_->cancel();
        thread_.join();
    }

    std::optional<TimeZoneChange> next(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [this] { return !values_.empty(); });
        if (values_.empty()) return std::nullopt;
        TimeZoneChange value = std::move(values_.front());
        values_.pop_front();
        return value;
    }

  private:
    std::shared_ptr<feature::CancelState> cancel_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<TimeZoneChange> values_;
    std::thread thread_;
};

bool eventually(const std::function<bool()>& test, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (test()) return true;
        QThread::msleep(50);
    }
    return test();
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(3000)) process.kill();
    process.waitForFinished(3000);
}

class TimeZoneClientTest : public ::testing::Test {
  public:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            QProcess::execute(QStringLiteral("/usr/bin/python3"), {"-c", "import dbusmock"}) != 0)
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock missing";
        ASSERT_TRUE(dir_.isValid());
        zoneFile_ = dir_.filePath(QStringLiteral("etc/localtime"));
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("etc"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), zoneFile_));

        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForStarted(5000));
        ASSERT_TRUE(bus_.waitForReadyRead(5000));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        timedated_.setProcessEnvironment(env);
        timedated_.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                          QStringLiteral("--template"), QStringLiteral("timedated"), QStringLiteral("-p"),
                          QStringLiteral("{\"Timezone\": \"Europe/Berlin\"}")});
        ASSERT_TRUE(timedated_.waitForStarted(5000));
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("time-zone-test")));
        ASSERT_TRUE(connection_->isConnected());
        ASSERT_TRUE(eventually([&] {
            return connection_->interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.timedate1"))
                .value();
        })) << "the mock timedate1 did not start";
    }

    void TearDown() override {
        connection_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("time-zone-test"));
        stop(timedated_);
        stop(bus_);
    }

    // As `timedatectl set-timezone` asks it.
    void setTimezone(const QString& zone) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
            QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTimezone"));
        call << zone << false;
        const QDBusMessage reply = connection_->call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // A new entry renamed over the zone file, as timedated and `ln -sf` leave it.
    void replaceZoneFile(const std::function<void(const QString&)>& make) {
        const QString fresh = dir_.filePath(QStringLiteral("etc/.localtime.new"));
        make(fresh);
        ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(zoneFile_).constData()),
                  0);
    }

    QTemporaryDir dir_;
    QString zoneFile_;
    QString address_;
    QProcess bus_;
    QProcess timedated_;
    std::unique_ptr<QDBusConnection> connection_;
};

// Each way the zone changes gives one change that names the new zone where it can; what is not the zone
// (another file of the folder, the same zone written again) gives none.
TEST_F(TimeZoneClientTest, EachKindOfChangeIsHeardOnce) {
    struct Case {
        const char* name;
        std::function<void(TimeZoneClientTest&)> change;
        std::optional<TimeZoneChange> heard;
    };
    const std::vector<Case> cases = {
        {"timedate1 sets the zone",
         [](TimeZoneClientTest& t) { t.setTimezone(QStringLiteral("Asia/Tokyo")); },
         TimeZoneChange{"Asia/Tokyo"}},
        {"the zone file is linked to another zone",
         [](TimeZoneClientTest& t) {
             t.replaceZoneFile([](const QString& fresh) {
                 ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/America/New_York"), fresh));
             });
         },
         TimeZoneChange{"America/New_York"}},
        {"a relative link, as systemd writes it",
         [](TimeZoneClientTest& t) {
             t.replaceZoneFile([](const QString& fresh) {
                 ASSERT_EQ(::symlink("../usr/share/zoneinfo/Pacific/Auckland",
                                     QFile::encodeName(fresh).constData()),
                           0);
             });
         },
         TimeZoneChange{"Pacific/Auckland"}},
        {"the zone file is linked again to the same zone",
         [](TimeZoneClientTest& t) {
             t.replaceZoneFile([](const QString& fresh) {
                 ASSERT_EQ(::symlink("../usr/share/zoneinfo/Pacific/Auckland",
                                     QFile::encodeName(fresh).constData()),
                           0);
             });
         },
         std::nullopt},
        {"the zone file is replaced by a copy of a zone",
         [](TimeZoneClientTest& t) {
             t.replaceZoneFile([](const QString& fresh) {
                 ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Kolkata"), fresh));
             });
         },
         TimeZoneChange{}},
        {"another file of the folder changes",
         [](TimeZoneClientTest& t) {
             QFile other(t.dir_.filePath(QStringLiteral("etc/hostname")));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("box\n");
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Capture logs;
        TimeZoneClient client = TimeZoneClient::live(address_, zoneFile_);
        ChangeReader changes(client.changes());
        c.change(*this);
        const std::optional<TimeZoneChange> heard = changes.next(c.heard ? 5s : 500ms);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(changes.next(300ms), std::nullopt) << "one change only";
        if (c.heard) {
            const std::string zone = c.heard->zone.empty() ? "unnamed" : c.heard->zone;
            EXPECT_EQ(logs.messages("time"), std::vector<std::string>{"the time zone changed: " + zone});
        }
    }
}

// Every stream hears each change; one that ended hears nothing more.
TEST_F(TimeZoneClientTest, StreamsAreIndependent) {
    TimeZoneClient client = TimeZoneClient::live(address_, zoneFile_);
    auto ended = std::make_unique<ChangeReader>(client.changes());
    ChangeReader first(client.changes());
    ChangeReader second(client.changes());
    ended.reset();
    setTimezone(QStringLiteral("Europe/Lisbon"));
    EXPECT_EQ(first.next(5s), TimeZoneChange{"Europe/Lisbon"});
    EXPECT_EQ(second.next(5s), TimeZoneChange{"Europe/Lisbon"});
}

// Without the bus the zone file is still followed.
TEST_F(TimeZoneClientTest, WithoutTheBusTheFileIsFollowed) {
    Log::Capture logs;
    TimeZoneClient client =
        TimeZoneClient::live(QStringLiteral("unix:path=") + dir_.filePath("no-bus"), zoneFile_);
    ChangeReader changes(client.changes());
    replaceZoneFile([](const QString& fresh) {
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Europe/Paris"), fresh));
    });
    EXPECT_EQ(changes.next(5s), TimeZoneChange{"Europe/Paris"});
    const auto said = logs.messages("time");
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said.front().starts_with(
        "the time zone is followed by its file alone: the system bus was not reached"))
        << said.front();
}

TEST(TimeZoneClientTestValue, ReportsItselfAndEndsAtOnce) {
    IssueReporting::Capture issues;
    TimeZoneClient client = TimeZoneClient::test();
    const auto first = [&client]() -> feature::Task<std::optional<TimeZoneChange>> {
        auto changes = client.changes();
        co_return co_await changes.next();
    };
    EXPECT_EQ(runTask(first()), std::nullopt);
    EXPECT_EQ(issues.issues(), std::vector<std::string>{"Unimplemented: TimeZoneClient.changes"});
}

}  // namespace
