// The keychain when the computer has none that answers: a D-Bus session without any Secret Service, and one
// whose Secret Service can be started but never answers. Each case runs in a child process of this test
// program on a bus of its own (the process's session bus is fixed at its first use), and every keychain
// call there must fail within seconds with the status that names the fault. The built program, launched
// beside the silent service, shows its window at once and draws on while each of its keychain calls waits.
#include "PrivateFolders.hpp"
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
        // A session bus's own policy: without its receive rule no answer gets through, not even the bus's.
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                         "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                         "<servicedir>%2</servicedir>"
                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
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

#ifdef PELMOSET_DEV_MODE
// The built program launched beside a Secret Service that the bus starts and that never answers, on the test
// services' X server: its window is on screen and drawing (the loading spinner turns) while the launch's
// keychain read waits, and the sign-in page follows once that read has timed out. Only the X server is the
// desktop's; the bus is a private one. The times are printed as the launch's figures.
class KeychainLaunch : public KeychainFaults {
  protected:
    void SetUp() override {
        KeychainFaults::SetUp();
        if (IsSkipped()) return;
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X server";
        for (const char* tool : {"xdotool", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "no " << tool;
    }

    // The program's visible window, once there is one.
    static QString windowOf(qint64 pid) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(pid)});
        search.waitForFinished(5000);
        const QStringList ids =
            QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return ids.isEmpty() ? QString() : ids.constFirst().trimmed();
    }

    // What the X server shows of the window.
    static QImage picture(const QString& window) {
        QProcess import;
        import.start(QStringLiteral("import"),
                     {QStringLiteral("-silent"), QStringLiteral("-window"), window, QStringLiteral("png:-")});
        import.waitForFinished(10'000);
        return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The box around every pixel where the two pictures differ; empty when they are the same.
    static QRect changed(const QImage& a, const QImage& b) {
        QRect box;
        if (a.size() != b.size()) return QRect(QPoint(0, 0), b.size());
        for (int y = 0; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (ra[x] != rb[x]) box |= QRect(x, y, 1, 1);
        }
        return box;
    }

    // What a launch showed: when the window came and when the loading page gave way (ms from the start),
    // when the spinner turned meanwhile and where, and what the program printed.
    struct Launch {
        qint64 shown = -1;
        qint64 signIn = -1;
        std::vector<qint64> turns;
        QRect turned;
        QSize size;
        std::string output;
    };

    // Launches the built program beside `bus` with `arguments` added and watches its window until the
    // loading page gives way (at most 30 s). With a data folder the device id is kept in it; without one the
    // program's own folders are the test's and both items are the keychain's. Until then every picture
    // differs from the one before only where the spinner turns; a change larger than the spinner is the next
    // page.
    static void watch(const PrivateBus& bus, bool dataFolder, const QStringList& arguments, Launch& launch) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment environment = environmentWithFoldersIn(home);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        // A port of 127.0.0.1 where nothing listens: nothing here needs the server.
        QStringList all{QStringLiteral("--core-url"), QStringLiteral("http://127.0.0.1:9")};
        if (dataFolder) all << QStringLiteral("--data-dir") << home.filePath(QStringLiteral("data"));
        app.start(QStringLiteral(PELMOSET_BINARY), all + arguments);
        ASSERT_TRUE(app.waitForStarted(10'000));
        const auto end = qScopeGuard([&] {
            app.terminate();
            if (!app.waitForFinished(20'000)) app.kill();
            app.waitForFinished(5000);
        });

        QString window;
        while ((window = windowOf(app.processId())).isEmpty() && clock.elapsed() < 20'000 &&
               app.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_FALSE(window.isEmpty()) << (app.waitForReadyRead(200), app.readAll().toStdString());
        launch.shown = clock.elapsed();

        QImage first = picture(window);
        ASSERT_FALSE(first.isNull());
        launch.size = first.size();
        QImage last = first;
        while (clock.elapsed() < 30'000) {
            QThread::msleep(150);
            const QImage now = picture(window);
            ASSERT_FALSE(now.isNull());
            const QRect fromFirst = changed(first, now);
            if (fromFirst.width() > 60 || fromFirst.height() > 60) {
                // Before the spinner has turned once this is the window drawing its first page (a slow build
                // maps it blank); after, the next page.
                if (launch.turns.empty()) {
                    first = last = now;
                    continue;
                }
                launch.signIn = clock.elapsed();
                break;
            }
            if (const QRect box = changed(last, now); !box.isEmpty()) {
                launch.turns.push_back(clock.elapsed());
                launch.turned |= box;
            }
            last = now;
        }
        app.waitForReadyRead(200);
        launch.output = app.readAll().toStdString();
    }

    // The spinner turned where it stands: at the centre of the window.
    static void expectTurnsAtTheCentre(const Launch& launch) {
        const QPoint off = launch.turned.center() - QRect(QPoint(0, 0), launch.size).center();
        EXPECT_LT(off.manhattanLength(), 60) << "what changed is not the spinner at the centre";
    }
};

TEST_F(KeychainLaunch, TheWindowDrawsWhileTheKeychainWaitsAndSignInFollowsItsTimeOut) {
    PrivateBus bus;
    ASSERT_TRUE(bus.start(true));
    Launch launch;
    ASSERT_NO_FATAL_FAILURE(watch(bus, true, {}, launch));
    ASSERT_GE(launch.signIn, 0) << "the loading page never gave way: " << launch.output;
    EXPECT_GE(launch.turns.size(), 3u) << "the window stood still while the keychain waited";
    expectTurnsAtTheCentre(launch);
    // The launch reads the session once: one call's time-out, and it never stands between launch and window.
    EXPECT_LT(launch.shown, launch.signIn);
    EXPECT_LT(launch.signIn - launch.shown, Keychain::kCallTimeout.count() + 3000);
    std::printf(
        "[ figures  ] window on screen %lld ms after the start; the sign-in page at %lld ms; %zu spinner "
        "turns seen while the keychain waited\n",
        static_cast<long long>(launch.shown), static_cast<long long>(launch.signIn), launch.turns.size());
    RecordProperty("windowShownMs", static_cast<int>(launch.shown));
    RecordProperty("signInShownMs", static_cast<int>(launch.signIn));
}

// With a development login and no stored session, the launch's session read is followed by the dev sign-in's
// device id read, a second call that waits out its time-out. The window draws on through that one too: the
// spinner turns in the last call's wait, just before the sign-in page.
TEST_F(KeychainLaunch, TheWindowDrawsWhileTheDevSignInWaitsForTheDeviceID) {
    PrivateBus bus;
    ASSERT_TRUE(bus.start(true));
    Launch launch;
    ASSERT_NO_FATAL_FAILURE(
        watch(bus, false, {QStringLiteral("--dev-login"), QStringLiteral("ana")}, launch));
    ASSERT_GE(launch.signIn, 0) << "the loading page never gave way: " << launch.output;
    EXPECT_NE(launch.output.find("the device id was not read"), std::string::npos) << launch.output;
    // Two waits, one after the other: the page gives way well after one call's time-out from the window.
    const qint64 timeout = Keychain::kCallTimeout.count();
    EXPECT_GT(launch.signIn - launch.shown, timeout + 500);
    EXPECT_LT(launch.signIn - launch.shown, 2 * timeout + 3000);
    const qint64 from = launch.signIn - timeout + 1000;  // inside the device id read
    const auto during = std::count_if(launch.turns.begin(), launch.turns.end(),
                                      [&](qint64 at) { return at >= from && at < launch.signIn - 200; });
    EXPECT_GE(during, 3) << "the window stood still while the device id was read";
    expectTurnsAtTheCentre(launch);
    std::printf(
        "[ figures  ] window on screen %lld ms; the sign-in page at %lld ms; %lld spinner turns in the "
        "device id read\n",
        static_cast<long long>(launch.shown), static_cast<long long>(launch.signIn),
        static_cast<long long>(during));
}
#endif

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
