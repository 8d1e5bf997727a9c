// Closing the main window of the built program on the test X server, under openbox: with trayer as the tray
// host the window goes into the tray and the program stays until the tray menu's Quit; without a tray host
// closing the window quits. The window manager's close (Alt+F4) and the clicks come from xdotool; trayer,
// openbox and the program are stopped by their pids.
#include "PrivateFolders.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#ifdef PELMOSET_DEV_MODE
namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()>& ready, int ms = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// A program of the test's own, stopped by its pid when the holder goes.
struct Helper {
    QProcess process;
    Helper(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForStarted(5000);
    }
    ~Helper() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    bool running() { return process.state() == QProcess::Running; }
    std::string output() { return process.readAll().toStdString(); }
};

// The program's shown main window, by its title, pid and size (the docked tray icon bears the title too);
// empty while there is none.
QString shownWindow(const Helper& app) {
    const QStringList ids = run("xdotool", {"search", "--onlyvisible", "--pid",
                                            QString::number(app.process.processId()), "--name", "^pelmoset$"})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", id});
        for (const QString& line : geometry.split('\n'))
            if (line.startsWith("WIDTH=") && line.section('=', 1).toInt() >= 860) return id;
    }
    return {};
}

class CloseToTray : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY (source scripts/test-services)";
        for (const char* tool : {"openbox", "trayer", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(home.isValid());
        wm = std::make_unique<Helper>("openbox", QStringList{"--sm-disable"});
        ASSERT_TRUE(wm->running());
    }

    std::unique_ptr<Helper> launch() {
        QProcessEnvironment environment = environmentWithFoldersIn(home);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        auto app = std::make_unique<Helper>(QStringLiteral(PELMOSET_BINARY),
                                            QStringList{"--data-dir", home.filePath("data")}, environment);
        return app;
    }

    void closeWith(const QString& window) {
        run("xdotool", {"windowactivate", "--sync", window});
        QThread::msleep(200);
        run("xdotool", {"key", "--clearmodifiers", "alt+F4"});
    }

    QTemporaryDir home;
    std::unique_ptr<Helper> wm;
};

TEST_F(CloseToTray, WithATrayHostClosingTheWindowKeepsTheProgramUntilTheTrayMenusQuit) {
    Helper tray("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                           "--SetDockType", "true", "--SetPartialStrut", "true"});
    ASSERT_TRUE(tray.running());
    QThread::msleep(500);
    std::unique_ptr<Helper> app = launch();
    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = shownWindow(*app)).isEmpty(); })) << app->output();
    // The icon docks once the application has installed it.
    QThread::msleep(2500);

    closeWith(window);
    ASSERT_TRUE(waitUntil([&] { return shownWindow(*app).isEmpty(); })) << "the window stayed";
    QThread::msleep(1500);
    ASSERT_TRUE(app->running()) << "closing the window quit: " << app->output();

    // The tray menu (the right button on the icon at the tray's right end): its last entry quits.
    const QString trayer =
        run("xdotool", {"search", "--onlyvisible", "--class", "trayer"}).section('\n', 0, 0);
    ASSERT_FALSE(trayer.isEmpty());
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", trayer});
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : geometry.split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X=")) x = value.toInt();
        if (line.startsWith("Y=")) y = value.toInt();
        if (line.startsWith("WIDTH=")) width = value.toInt();
        if (line.startsWith("HEIGHT=")) height = value.toInt();
    }
    ASSERT_GT(width, 0);
    run("xdotool", {"mousemove", QString::number(x + width - height / 2), QString::number(y + height / 2),
                    "click", "3"});
    QThread::msleep(700);
    run("xdotool", {"key", "Up", "Return"});
    ASSERT_TRUE(app->process.waitForFinished(20000)) << "the tray menu's Quit did not end the program";
    const std::string output = app->output();
    EXPECT_EQ(app->process.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(app->process.exitCode(), 0) << output;
    EXPECT_EQ(output.find("the core's threads did not end"), std::string::npos) << output;
}

TEST_F(CloseToTray, WithoutATrayHostClosingTheWindowQuits) {
    std::unique_ptr<Helper> app = launch();
    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = shownWindow(*app)).isEmpty(); })) << app->output();
    QThread::msleep(1500);
    closeWith(window);
    ASSERT_TRUE(app->process.waitForFinished(20000)) << "closing the window did not quit";
    const std::string output = app->output();
    EXPECT_EQ(app->process.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(app->process.exitCode(), 0) << output;
}

}  // namespace
#endif
