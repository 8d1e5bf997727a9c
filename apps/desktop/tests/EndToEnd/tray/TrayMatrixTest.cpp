// Never an invisible process: the pelmoset program itself, a child of the test, on an X server of the test's
// own under openbox, against the development server in this process, with each kind of tray host: none, a
// StatusNotifierWatcher without a host, one with a host, and an X tray (tools/tray-host, started, ended and
// started again by the test). Each row closes the main window every way a person can (the title bar's close
// button, Alt+F4, Ctrl+W, File › Close Window), idle or recording, with the host there, and ends the host
// while the window is hidden. After every step the process shows its main window, its tray icon or its
// recording marker, or it has ended.
#include "RoadServer.hpp"
#include "WindowManager.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Window/ReplayLaunch.hpp"

#include <feature/names.hpp>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kLaunch = 60'000;
constexpr int kStep = 15'000;

// `xembedBesideWatcher`: an X tray, and a StatusNotifier watcher without a host beside it on the bus.
enum class Host { none, watcherWithoutHost, statusNotifier, xembed, xembedBesideWatcher };
enum class Close { titleButton, altF4, ctrlW, fileMenu };

FEATURE_NAMES(Host, none, watcherWithoutHost, statusNotifier, xembed, xembedBesideWatcher)

// The X tray draws the icon.
bool docksInXTray(Host host) {
    return host == Host::xembed || host == Host::xembedBesideWatcher;
}

const char* name(Host host) {
    return feature::name(host).data();
}

const char* name(Close close) {
    switch (close) {
        case Close::titleButton: return "title bar's close button";
        case Close::altF4: return "Alt+F4";
        case Close::ctrlW: return "Ctrl+W";
        case Close::fileMenu: return "File › Close Window";
    }
    return "";
}

const std::vector<Close> kCloses = {Close::titleButton, Close::altF4, Close::ctrlW, Close::fileMenu};

// The count a query of the application's store answers; none while the file is not there yet or is busy.
// Read-only, beside the application's own connection.
int countIn(const QString& file, const char* sql) {
    if (!QFileInfo::exists(file)) return 0;
    sqlite3* db = nullptr;
    int count = 0;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return count;
}

bool waitUntil(const std::function<bool()>& ready, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(100);
    }
    return true;
}

// A program of the test's own, stopped by its pid when the holder goes; its standard output read by line.
class Child {
  public:
    // Its error output goes to `errors` (none: nowhere).
    Child(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
          const QString& errors = QProcess::nullDevice()) {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(errors);
        process_.start(program, arguments);
        process_.waitForStarted(10'000);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(15'000)) {
            process_.kill();
            process_.waitForFinished(5'000);
        }
    }
    bool running() {
        process_.waitForFinished(0);
        return process_.state() != QProcess::NotRunning;
    }
    qint64 pid() const { return process_.processId(); }
    // How it ended.
    std::string ending() const {
        return (process_.error() == QProcess::FailedToStart ? "it did not start, "
                                                            : "exit code " + std::to_string(process_.exitCode()) + ", ") +
               process_.errorString().toStdString();
    }
    // The lines said since the last call.
    QStringList lines() {
        process_.waitForReadyRead(0);
        pending_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        QStringList out;
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            out << pending_.left(end);
            pending_.remove(0, end + 1);
        }
        return out;
    }

  private:
    QProcess process_;
    QString pending_;
};

// An X server, its window manager and the test's hosts, all of the test's own.
class Desktop {
  public:
    // What failed; none once the window manager manages the screen.
    std::optional<std::string> start() {
        xServer_ = std::make_unique<QProcess>();
        xServer_->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"});
        QByteArray number;
        QElapsedTimer waited;
        waited.start();
        while (!number.endsWith('\n') && xServer_->state() != QProcess::NotRunning && waited.elapsed() < 20'000) {
            xServer_->waitForReadyRead(200);
            number += xServer_->readAllStandardOutput();
        }
        if (!number.endsWith('\n')) return "no X server of the test's own";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        env_.insert("QT_QPA_PLATFORM", "xcb");
        windowManager_ = std::make_unique<Child>("openbox", QStringList{"--sm-disable"}, env_,
                                                 logs_.filePath("openbox.log"));
        if (!road::awaitWindowManager(env_)) {
            QFile log(logs_.filePath("openbox.log"));
            log.open(QIODevice::ReadOnly);
            return (windowManager_->running() ? "openbox runs and does not manage the screen: "
                                              : "openbox ended (" + windowManager_->ending() + "): ") +
                   log.readAll().toStdString();
        }
        return std::nullopt;
    }
    ~Desktop() {
        windowManager_.reset();
        if (xServer_) {
            xServer_->terminate();
            xServer_->waitForFinished(5'000);
        }
    }
    const QProcessEnvironment& env() const { return env_; }
    QString x(const QString& program, const QStringList& arguments) const {
        return run(program, arguments).value_or(QString());
    }
    // The windows of a search; a window that goes while xdotool reads it ends the search with an X error and
    // nothing found, so it is asked again (a search that finds nothing says nothing on its error output).
    QStringList search(const QStringList& arguments) const {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (const std::optional<QString> out = run("xdotool", QStringList{"search"} + arguments))
                return out->split('\n', Qt::SkipEmptyParts);
        return {};
    }

  private:
    QTemporaryDir logs_;
    // What the program said; none when it did not finish or complained.
    std::optional<QString> run(const QString& program, const QStringList& arguments) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, arguments);
        if (!p.waitForFinished(10'000) || p.exitStatus() != QProcess::NormalExit) return std::nullopt;
        if (!p.readAllStandardError().trimmed().isEmpty()) return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    std::unique_ptr<QProcess> xServer_;
    std::unique_ptr<Child> windowManager_;
    QProcessEnvironment env_;
};

// The tray host under test; what it says tells whether it shows the application's icon.
class TrayHost {
  public:
    TrayHost(Host kind, const Desktop& desktop) : kind_(kind), desktop_(desktop) {}

    void start(const QStringList& extra = {}) {
        if (kind_ == Host::none) return;
        if (kind_ == Host::xembedBesideWatcher) {
            watcher_ =
                std::make_unique<Child>(PELMOSET_TRAY_HOST, QStringList{"sni", "--no-host"}, desktop_.env());
            ASSERT_TRUE(waitUntil([&] { return watcher_->lines().contains("ready"); }, kStep))
                << "the watcher did not start";
        }
        QStringList arguments = {docksInXTray(kind_) ? "xembed" : "sni"};
        if (kind_ == Host::watcherWithoutHost && extra.isEmpty()) arguments << "--no-host";
        arguments << extra;
        child_ = std::make_unique<Child>(PELMOSET_TRAY_HOST, arguments, desktop_.env());
        hosted_ = false;
        ASSERT_TRUE(waitUntil([&] { return read(), ready_; }, kStep)) << "the tray host did not start";
    }
    void stop() {
        child_.reset();
        watcher_.reset();
        ready_ = false;
        docked_.clear();
        items_.clear();
    }
    bool isUp() const { return child_ != nullptr; }

    // A host draws an icon of the process.
    bool showsIconOf(qint64 pid) {
        if (!child_) return false;
        read();
        if (docksInXTray(kind_)) {
            for (const QString& window : docked_)
                if (desktop_.x("xwininfo", {"-id", window}).contains("IsViewable")) return true;
            return false;
        }
        if (!hosted_) return false;
        const QString prefix = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(pid);
        for (const QString& item : items_)
            if (item.startsWith(prefix)) return true;
        return false;
    }
    const QSet<QString>& docked() {
        read();
        return docked_;
    }

  private:
    std::unique_ptr<Child> watcher_;  // of `xembedBesideWatcher`
    void read() {
        if (!child_) return;
        for (const QString& line : child_->lines()) {
            const QString word = line.section(' ', 0, 0);
            const QString what = line.section(' ', 1);
            if (word == "ready") ready_ = true;
            if (word == "host") hosted_ = true;
            if (word == "docked") docked_.insert(what);
            if (word == "undocked") docked_.remove(what);
            if (word == "item") items_.insert(what);
            if (word == "item-gone") items_.remove(what);
        }
    }

    Host kind_;
    const Desktop& desktop_;
    std::unique_ptr<Child> child_;
    bool ready_ = false;
    bool hosted_ = false;
    QSet<QString> docked_;
    QSet<QString> items_;
};

struct Row {
    Host host;
    bool recording;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << name(row.host) << (row.recording ? " recording" : " idle");
}

class TrayMatrix : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "import"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup)";
        if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING"))
            GTEST_SKIP() << "no keyring on the session bus (source scripts/test-services)";
        const std::optional<std::string> failed = desktop_.start();
        ASSERT_FALSE(failed) << *failed;
        server_ = std::make_unique<road::RoadServer>(folder_.filePath("server").toStdString(), 0);
        host_ = std::make_unique<TrayHost>(GetParam().host, desktop_);
    }

    void TearDown() override {
        if (!server_) return;  // skipped before anything started
        app_.reset();
        if (host_) host_->stop();
        // The development sign-in's session stays in the keyring the other desktop tests count.
        ReplayLaunch::folderSessions(folder_.filePath("data").toStdString()).clear();
    }

    void launch() {
        QProcessEnvironment env = desktop_.env();
        const QString home = folder_.filePath("home");
        for (const char* place : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            QDir().mkpath(home + "/" + place);
            env.insert(place, home + "/" + place);
        }
        env.insert("PELMOSET_LOG_LEVEL", "error");
        // The program under test; PELMOSET_APP names another build's.
        const QString program = qEnvironmentVariable("PELMOSET_APP", QStringLiteral(PELMOSET_BINARY));
        app_ = std::make_unique<Child>(
            program,
            QStringList{"--core-url", QString::fromStdString(server_->baseURL()), "--dev-login", "tray@localhost",
                        "--data-dir", folder_.filePath("data"), "--replay-case",
                        QStringLiteral(PELMOSET_REPLAY_CASE)},
            env);
        ASSERT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); }, kLaunch)) << "the window never showed";
    }

    QString storeFile() const { return folder_.filePath("data/pelmoset.sqlite"); }
    // The first sign-in in this data folder is done: the account's teams, stored once the application has
    // taken the account in.
    bool signedIn() const { return countIn(storeFile(), "SELECT count(*) FROM teams") > 0; }
    // Meetings whose capture runs.
    int recordings() const {
        return countIn(storeFile(), "SELECT count(*) FROM meetings WHERE capture_state = 'recording'");
    }

    struct Shown {
        QString id;
        QSize size;
    };
    // The process's windows on screen, with their sizes.
    std::vector<Shown> shown() const {
        if (!app_) return {};
        std::vector<Shown> out;
        const QStringList ids =
            desktop_.search({"--onlyvisible", "--pid", QString::number(app_->pid()), "--name", "."});
        static const QRegularExpression side("Width: (\\d+)\\s+Height: (\\d+)");
        for (const QString& id : ids) {
            const auto m = side.match(desktop_.x("xwininfo", {"-id", id}));
            if (m.hasMatch()) out.push_back({id, QSize(m.captured(1).toInt(), m.captured(2).toInt())});
        }
        return out;
    }
    // The main window: the only one of at least its minimum size, 860 by 560.
    QString mainWindow() const {
        for (const Shown& w : shown())
            if (w.size.width() >= 860 && w.size.height() >= 500) return w.id;
        return {};
    }
    // The marker: a ribbon 42 or 56 high with its shadow's margin, at least 104 wide.
    bool showsMarker() const {
        for (const Shown& w : shown())
            if (w.size.width() >= 104 && w.size.width() <= 330 && w.size.height() >= 60 && w.size.height() <= 84)
                return true;
        return false;
    }
    bool showsIcon() { return app_ && host_->showsIconOf(app_->pid()); }
    // A popup of the process is on screen beside the main window (the tray's docked icons aside).
    bool menuShown() {
        if (!app_) return false;
        const QString main = mainWindow();
        for (const QString& id :
             desktop_.search({"--onlyvisible", "--pid", QString::number(app_->pid()), "--class", "."}))
            if (id != main && !isDocked(id)) return true;
        return false;
    }
    // One of the tray's docked icon windows.
    bool isDocked(const QString& id) {
        for (const QString& d : host_->docked())
            if (d.toULongLong(nullptr, 0) == id.toULongLong()) return true;
        return false;
    }
    // Any window of the process a person sees (a question too), the tray's docked icon windows aside.
    bool showsAWindow() {
        for (const Shown& w : shown())
            if (w.size.width() >= 40 && w.size.height() >= 40 && !isDocked(w.id)) return true;
        return false;
    }
    bool ended() { return !app_ || !app_->running(); }

    // The docked icon's mark stands out from the bar: lighter on a dark bar, darker on a light one.
    bool inkFollows(const QColor& bar) {
        for (const QString& id : host_->docked()) {
            QProcess grab;
            grab.setProcessEnvironment(desktop_.env());
            grab.start("import", {"-window", id, "png:-"});
            grab.waitForFinished(10'000);
            const QImage icon = QImage::fromData(grab.readAllStandardOutput(), "PNG");
            if (icon.isNull()) continue;
            long sum = 0;
            int count = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) {
                    const int lightness = icon.pixelColor(x, y).lightness();
                    if (std::abs(lightness - bar.lightness()) < 40) continue;
                    sum += lightness;
                    ++count;
                }
            if (count < 10) continue;
            const int ink = int(sum / count);
            if (bar.lightness() < 128 ? ink > bar.lightness() + 80 : ink < bar.lightness() - 80) return true;
        }
        return false;
    }

    // The rule of every step.
    void expectSomethingShows(const std::string& step) {
        EXPECT_TRUE(ended() || showsAWindow() || showsIcon() || showsMarker())
            << "after " << step << ": the process runs with nothing on screen";
    }

    // The window keys go to, and the one the window manager's keys act on.
    QString focused() const { return desktop_.x("xdotool", {"getwindowfocus"}).trimmed(); }
    QString active() const { return desktop_.x("xdotool", {"getactivewindow"}).trimmed(); }
    bool viewable(const QString& id) const {
        return desktop_.x("xwininfo", {"-id", id}).contains("IsViewable");
    }
    // A window of the process other than the main one has the keyboard: a question, a menu.
    QString focusedOther() const {
        const QString id = focused();
        if (id.isEmpty() || id == mainWindow() || !app_) return {};
        if (desktop_.x("xdotool", {"getwindowpid", id}).trimmed() != QString::number(app_->pid())) return {};
        return viewable(id) ? id : QString();
    }

    // A key needs the main window active under the window manager and holding the keyboard.
    void focusMain() {
        const QString id = mainWindow();
        ASSERT_FALSE(id.isEmpty()) << "no main window to focus";
        desktop_.x("xdotool", {"windowactivate", "--sync", id});
        ASSERT_TRUE(waitUntil([&] { return active() == id && focused() == id; }, kStep))
            << "the main window never took the keyboard";
    }

    void close(Close how) {
        const QString id = mainWindow();
        ASSERT_FALSE(id.isEmpty()) << "no main window to close";
        switch (how) {
            case Close::titleButton: {
                // openbox's close button: the right end of the title bar above the window.
                const QString info = desktop_.x("xwininfo", {"-id", id});
                const auto at = [&](const char* label) {
                    return QRegularExpression(QString::fromLatin1(label) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
                };
                const int x = at("Absolute upper-left X") + at("Width") - 12;
                const int y = at("Absolute upper-left Y") - 11;
                desktop_.x("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
                break;
            }
            case Close::altF4:
                focusMain();
                if (HasFatalFailure()) return;
                desktop_.x("xdotool", {"key", "alt+F4"});
                break;
            case Close::ctrlW:
                focusMain();
                if (HasFatalFailure()) return;
                desktop_.x("xdotool", {"key", "ctrl+w"});
                break;
            case Close::fileMenu:
                focusMain();
                if (HasFatalFailure()) return;
                desktop_.x("xdotool", {"key", "alt+f"});
                ASSERT_TRUE(waitUntil([&] { return menuShown(); }, kStep)) << "Alt+F opened no menu";
                desktop_.x("xdotool", {"key", "c"});
                break;
        }
    }

    // A new note is taken once signed in; its recording has begun when the store holds it as capturing.
    // Called on the first launch in the test's data folder.
    void startRecording() {
        ASSERT_TRUE(waitUntil([&] { return signedIn(); }, kLaunch)) << "the development sign-in never ended";
        const int before = recordings();
        focusMain();
        if (HasFatalFailure()) return;
        desktop_.x("xdotool", {"key", "ctrl+n"});
        ASSERT_TRUE(waitUntil([&] { return recordings() > before; }, kStep)) << "Ctrl+N began no recording";
    }

    // The close during a recording asks: the question takes the keyboard, or the process ends (it did not ask).
    void expectTheQuestion() {
        question_.clear();
        waitUntil([&] { return ended() || !(question_ = focusedOther()).isEmpty(); }, kStep);
        EXPECT_FALSE(ended()) << "quit during a recording without asking";
        EXPECT_FALSE(question_.isEmpty()) << "the close during a recording asked nothing";
    }

    // The question of a quit during a recording: kept recording, the window stays.
    void keepRecording() {
        ASSERT_FALSE(question_.isEmpty()) << "no question to answer";
        desktop_.x("xdotool", {"key", "Escape"});
        EXPECT_TRUE(waitUntil([&] { return !viewable(question_); }, kStep)) << "Escape left the question open";
        EXPECT_FALSE(ended()) << "kept recording, and the process ended";
        EXPECT_GT(recordings(), 0) << "kept recording, and the recording stopped";
    }

    QString question_;  // the window of the question a close during a recording asked
    QTemporaryDir folder_;
    Desktop desktop_;
    std::unique_ptr<road::RoadServer> server_;
    std::unique_ptr<TrayHost> host_;
    std::unique_ptr<Child> app_;
};

TEST_P(TrayMatrix, NeverRunsWithNothingOnScreen) {
    const Row row = GetParam();
    const bool hosts = row.host == Host::statusNotifier || docksInXTray(row.host);
    host_->start();
    if (!hosts) {
        // Without a host that shows the icon every close quits; during a recording it asks first, and the
        // window stays while the person keeps recording.
        for (const Close how : kCloses) {
            SCOPED_TRACE(name(how));
            if (!app_ || ended()) {
                launch();
                expectSomethingShows("the launch");
                if (row.recording) startRecording();
            }
            close(how);
            if (row.recording) {
                expectTheQuestion();
                EXPECT_FALSE(mainWindow().isEmpty()) << "the question is not on a shown window";
                expectSomethingShows(std::string("the close by ") + name(how));
                keepRecording();
                EXPECT_FALSE(mainWindow().isEmpty()) << "kept recording: the window went";
            } else {
                EXPECT_TRUE(waitUntil([&] { return ended(); }, 20'000)) << "the close did not quit";
            }
            expectSomethingShows(std::string("the close by ") + name(how));
        }
        if (row.host == Host::watcherWithoutHost) {
            // A host that comes to the watcher later makes the close a hide.
            host_->stop();
            if (app_ && !ended()) app_->stop();
            host_->start({"--host-after", "4000"});
            launch();
            ASSERT_TRUE(waitUntil([&] { return showsIcon(); }, kStep)) << "the host never showed the icon";
            // fixed wait: the application hears of the host from the bus; nothing on screen tells it has
            QTest::qWait(1000);
            close(Close::titleButton);
            EXPECT_TRUE(waitUntil([&] { return mainWindow().isEmpty(); }, kStep)) << "the window did not hide";
            EXPECT_FALSE(ended()) << "quit with a host";
            expectSomethingShows("the close with the host that came later");
        }
        return;
    }
    launch();
    if (row.recording) startRecording();
    ASSERT_TRUE(waitUntil([&] { return showsIcon(); }, kStep)) << "the host never showed the icon";
    for (const Close& how : kCloses) {
        SCOPED_TRACE(name(how));
        close(how);
        EXPECT_TRUE(waitUntil([&] { return mainWindow().isEmpty(); }, kStep)) << "the window did not hide";
        EXPECT_FALSE(ended()) << "quit although a host shows the icon";
        EXPECT_TRUE(showsIcon()) << "hidden, and the icon is not shown";
        if (row.recording) {
            EXPECT_TRUE(waitUntil([&] { return showsMarker(); }, kStep)) << "hidden during a recording, no marker";
        }
        expectSomethingShows(std::string("the close by ") + name(how));

        // The host goes while the window is hidden: the window comes back at once.
        host_->stop();
        EXPECT_TRUE(waitUntil([&] { return !mainWindow().isEmpty(); }, kStep))
            << "the host went and the window stayed hidden";
        expectSomethingShows("the host's end");

        // It comes again, later than the application; an X tray comes back with a dark bar, then a light one,
        // and the icon's ink follows it.
        const bool dark = (&how - kCloses.data()) % 2 == 0;
        const QColor bar = dark ? QColor(0x20, 0x20, 0x20) : QColor(0xd8, 0xd8, 0xd8);
        host_->start(docksInXTray(row.host) ? QStringList{"--bar", bar.name().mid(1)} : QStringList{});
        EXPECT_TRUE(waitUntil([&] { return showsIcon(); }, kStep)) << "the host that came again shows no icon";
        // fixed wait: the application hears of the host from the bus; nothing on screen tells it has
        QTest::qWait(1000);
        expectSomethingShows("the host's return");
        if (docksInXTray(row.host) && !row.recording) {
            EXPECT_TRUE(waitUntil([&] { return inkFollows(bar); }, kStep))
                << "the icon's ink did not follow the " << (dark ? "dark" : "light") << " bar";
        }
    }
    // With the host gone for good, the next close quits (or asks first during a recording).
    host_->stop();
    // fixed wait: the application hears of the host's end from the bus; its shown window does not change
    QTest::qWait(1500);
    close(Close::altF4);
    if (row.recording) {
        expectTheQuestion();
        EXPECT_FALSE(mainWindow().isEmpty()) << "the question is not on a shown window";
        keepRecording();
    } else {
        EXPECT_TRUE(waitUntil([&] { return ended(); }, 20'000)) << "no host, and the close did not quit";
    }
    expectSomethingShows("the close without a host");
}

INSTANTIATE_TEST_SUITE_P(Hosts, TrayMatrix,
                         ::testing::Values(Row{Host::none, false}, Row{Host::none, true},
                                           Row{Host::watcherWithoutHost, false},
                                           Row{Host::watcherWithoutHost, true},
                                           Row{Host::statusNotifier, false}, Row{Host::statusNotifier, true},
                                           Row{Host::xembed, false}, Row{Host::xembed, true},
                                           Row{Host::xembedBesideWatcher, false}),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(name(info.param.host)) + (info.param.recording ? "Recording" : "Idle");
                         });

}  // namespace
