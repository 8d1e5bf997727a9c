// The built program ended by the system right after a person typed, on an X server of the test's own: a
// SIGHUP alone (the terminal or the session gone), or the X server ended, by SIGTERM (it closes its clients
// one by one, so the program first gets the events of the window manager's going, then the connection's
// end) or SIGKILL (the connection ends at once); Qt's platform then exits. The note begun with Ctrl+N
// (recording the shipped replay case) keeps the title and the notes typed the moment before, in the store the
// program leaves. Keys are X events from xdotool.
#include "Account/SessionStoreClient.hpp"
#include "MeetingStore.hpp"
#include "PrivateFolders.hpp"
#include "Window/ReplayLaunch.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#ifdef PELMOSET_DEV_MODE
namespace {

constexpr const char* kPerson = "5c1a4f0e-0000-4000-8000-000000000011";
constexpr const char* kTeam = "5c1a4f0e-0000-4000-8000-000000000012";

bool waitUntil(const std::function<bool()>& ready, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// A program of the test's own, ended by its pid when the holder goes.
struct Helper {
    QProcess process;
    Helper(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
           QProcess::ProcessChannelMode channels = QProcess::MergedChannels) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(channels);
        process.start(program, arguments);
        process.waitForStarted(5000);
    }
    ~Helper() {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(5000);
    }
};

// xdotool's answer. A tool still running at `boundMs` is a failure, not a shorter run: the keys it had
// not sent yet would count as keys the program lost.
QString run(const QProcessEnvironment& environment, const QStringList& arguments, int boundMs = 10000) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(boundMs))
        ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).left(60).toStdString()
                      << " still ran after " << boundMs << " ms";
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Who is sent which signal.
struct Ending {
    enum class Target { program, xServer };
    Target target;
    int signal;
    const char* name;
};

// What is typed into the note begun, and how: the title, Return, then the notes, a key every `delayMs`;
// the end comes `settleMs` after the last key was sent.
struct Typing {
    QString title = QStringLiteral("Hangup review");
    QString notes = QStringLiteral("typed just now");
    int delayMs = 15;
    int settleMs = 300;
};

void typeThenEnd(Ending ending, const Typing& typing = {}) {
    if (qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) GTEST_SKIP() << "no private keyring";
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "sqlite3"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    const QString source = qEnvironmentVariable("PELMOSET_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.filePath(QStringLiteral("data"));
    const std::filesystem::path folder(data.toStdString());
    SessionStoreClient sessions = ReplayLaunch::folderSessions(folder);
    sessions.save(client_core::Session{"process-end-session", "process-end-device"});
    {
        std::filesystem::create_directories(folder);
        client_core::MeetingStore store((folder / "pelmoset.sqlite").string());
        store.adopt({kPerson, "Quinn", "quinn@example.com", 0x336699, kTeam});
        store.replaceTeams({{kTeam, "Personal", 0x336699, true, true}});
    }

    // The X server of this test alone, so that it can go.
    QProcessEnvironment environment = environmentWithFoldersIn(home);
    Helper x(QStringLiteral("Xvfb"),
             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
              QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
              QStringLiteral("0"), QStringLiteral("1280x900x24")},
             environment, QProcess::ForwardedErrorChannel);
    // Its display number on its standard output, its warnings apart.
    ASSERT_TRUE(x.process.waitForReadyRead(10000)) << "Xvfb gave no display";
    const QString display = QStringLiteral(":") + QString::fromLatin1(x.process.readLine()).trimmed();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A lost X server ends the process by Qt's exit(1), with nothing freed on purpose: a sanitized build's
    // leak report there is not the fault this test looks for, and would change how the process ends.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // A window manager, which frames the program's window: a server ended by SIGTERM closes the manager's
    // connection first and sends the program the events of its window's return to the root.
    Helper wm(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, environment);
    ASSERT_TRUE(waitUntil(
        [&] {
            QProcess root;
            root.setProcessEnvironment(environment);
            root.start(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            root.waitForFinished(5000);
            return root.readAllStandardOutput().contains("window id");
        },
        10000))
        << "openbox did not take the display";

    Helper app(
        QStringLiteral(PELMOSET_BINARY),
        {QStringLiteral("--core-url"), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("--data-dir"),
         data, QStringLiteral("--replay-case"), source + QStringLiteral("/tools/replay-case/standup")},
        environment);
    ASSERT_TRUE(app.process.waitForStarted(10000));
    const QString pid = QString::number(app.process.processId());
    QString window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = run(environment,
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          pid, QStringLiteral("--name"), QStringLiteral("^pelmoset$")})
                         .section(QLatin1Char('\n'), 0, 0);
            return !window.isEmpty();
        },
        20000))
        << "no window: " << app.process.readAll().toStdString();
    run(environment, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    // Read beside the running program, which holds the store.
    const auto begun = [&] {
        QProcess query;
        query.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-readonly"),
                     QStringLiteral("file:%1?mode=ro")
                         .arg(QString::fromStdString((folder / "pelmoset.sqlite").string())),
                     QStringLiteral("SELECT count(*) FROM meetings")});
        query.waitForFinished(5000);
        return query.readAllStandardOutput().trimmed().toInt() > 0;
    };
    // Ctrl+N until a note begins: the first may come before the window takes keys.
    bool began = false;
    for (int attempt = 0; attempt < 10 && !began; ++attempt) {
        run(environment, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        run(environment, {QStringLiteral("key"), QStringLiteral("ctrl+n")});
        began = waitUntil(begun, 2000);
    }
    ASSERT_TRUE(began) << "no note began: " << app.process.readAll().toStdString();
    QThread::msleep(1500);  // the new note's page is shown and has the keyboard
    const QString delay = QString::number(typing.delayMs);
    run(environment, {QStringLiteral("type"), QStringLiteral("--delay"), delay, typing.title});
    run(environment, {QStringLiteral("key"), QStringLiteral("Return")});
    // A question on the same connection after the keys: once answered, the X server has made every key an
    // event for the program. It is waited for as long as its typing takes, with room for a loaded machine.
    run(environment,
        {QStringLiteral("type"), QStringLiteral("--delay"), delay, typing.notes, QStringLiteral("getmouselocation")},
        10000 + 4 * typing.delayMs * static_cast<int>(typing.notes.size()));

    // The keys have reached the program (the X server takes its connection's unread events with it), and
    // the note's save, a second after the last edit, has not come yet.
    QThread::msleep(static_cast<unsigned long>(typing.settleMs));
    const QProcess& ended = ending.target == Ending::Target::program ? app.process : x.process;
    ASSERT_EQ(::kill(static_cast<pid_t>(ended.processId()), ending.signal), 0);
    ASSERT_TRUE(app.process.waitForFinished(20000)) << "still running 20 s after the end";
    const std::string output = app.process.readAll().toStdString() + "\n(exit " +
                               std::to_string(app.process.exitCode()) +
                               (app.process.exitStatus() == QProcess::CrashExit ? ", crashed)" : ")");
    if (ending.target == Ending::Target::program) {
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(app.process.exitCode(), 0) << output;
    } else {
        // The platform's own exit, and no work left for after the statics are gone.
        EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit) << output;
        for (const char* abort : {"pure virtual method called", "terminate called"})
            EXPECT_EQ(output.find(abort), std::string::npos) << output;
        EXPECT_NE(output.find("what was pending was written"), std::string::npos) << output;
    }
    client_core::MeetingStore store((folder / "pelmoset.sqlite").string());
    const std::vector<client_core::MeetingRecord> meetings = store.list();
    ASSERT_EQ(meetings.size(), 1u) << output;
    EXPECT_EQ(meetings.front().title, typing.title.toStdString()) << output;
    const std::string typed = typing.notes.toStdString();
    const std::string& stored = meetings.front().notes;
    // How much of what was typed the store kept, from its start: the figure of a run.
    std::size_t kept = 0;
    if (const std::size_t at = stored.find(typed.substr(0, std::min<std::size_t>(typed.size(), 8)));
        at != std::string::npos)
        while (kept < typed.size() && at + kept < stored.size() && stored[at + kept] == typed[kept]) ++kept;
    std::printf("%s: %zu of %zu keys typed stored\n", ending.name, kept, typed.size());
    EXPECT_NE(stored.find(typed), std::string::npos) << "the notes stored: " << stored << "\n" << output;
    sessions.clear();
}

TEST(ProcessEnd, SighupAloneWritesWhatWasJustTyped) {
    typeThenEnd({Ending::Target::program, SIGHUP, "SIGHUP"});
}

// A paragraph of 3,000 keys typed a key every 8 ms, about 20 s of typing, then the quit a moment after the
// last key: every key the program had received is in the note it stores.
TEST(ProcessEnd, AQuitAfterFastTypingKeepsEveryKeyReceived) {
    Typing fast;
    fast.title = QStringLiteral("Fast typing");
    fast.notes.clear();
    const QStringList words = {QStringLiteral("the"),     QStringLiteral("quarterly"), QStringLiteral("plan"),
                               QStringLiteral("moves"),   QStringLiteral("forward"),   QStringLiteral("once"),
                               QStringLiteral("everyone"), QStringLiteral("agrees")};
    for (int n = 0; fast.notes.size() < 3000; ++n)
        fast.notes += words[n % words.size()] + QString::number(n) + QLatin1Char(' ');
    fast.notes += QStringLiteral("last");
    fast.delayMs = 8;
    // The last keys handed over, not yet taken by an editor behind on a paragraph this long.
    fast.settleMs = 50;
    typeThenEnd({Ending::Target::program, SIGTERM, "SIGTERM after 125 keys a second"}, fast);
}

TEST(ProcessEnd, TheXServerGoneWritesWhatWasJustTyped) {
    // SIGKILL three times: the connection's end meets the platform's look at it or the watch in either
    // order, and each way has to write.
    const Ending endings[] = {
        {Ending::Target::xServer, SIGTERM, "SIGTERM"},
        {Ending::Target::xServer, SIGKILL, "SIGKILL"},
        {Ending::Target::xServer, SIGKILL, "SIGKILL again"},
        {Ending::Target::xServer, SIGKILL, "SIGKILL a third time"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(std::string("the X server ended by ") + ending.name);
        typeThenEnd(ending);
    }
}

}  // namespace
#endif
