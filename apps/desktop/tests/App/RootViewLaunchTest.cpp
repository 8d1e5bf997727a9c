// The built application under the test's own Xvfb: with fresh XDG folders it opens its window at no less
// than its least size, logs its launch lines, opens its store and offers starting at login once.
#include "PrivateFolders.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs a program to its end and gives what it printed; empty when it could not run.
QString output(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(RootViewLaunch, AFreshLaunchOpensItsWindowAndStoreAndOffersLoginOnce) {
    const QString app = QCoreApplication::applicationDirPath() + "/pelmoset";
    if (!QFileInfo::exists(app)) GTEST_SKIP() << "pelmoset is not built beside the tests";
    QProcess xvfb;
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb.waitForStarted(5000)) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(xvfb.waitForReadyRead(15000)) << "Xvfb did not start";
    const QString display = ":" + QString::fromUtf8(xvfb.readLine()).trimmed();

    // A loaded machine can give the display number before the server takes clients.
    QProcessEnvironment probe = QProcessEnvironment::systemEnvironment();
    probe.insert("DISPLAY", display);
    bool serving = false;
    for (int i = 0; i < 100 && !serving; ++i) {
        serving = output("xwininfo", {"-root"}, probe).contains("Width");
        if (!serving) QThread::msleep(200);
    }
    ASSERT_TRUE(serving) << "Xvfb on " << display.toStdString()
                         << " takes no clients: " << xvfb.readAllStandardError().toStdString();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Folders of its own, the runtime folder too: another launch's instance socket there would take its
    // start over.
    QProcessEnvironment env = environmentWithFoldersIn(home);
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    const QString state = home.filePath("XDG_STATE_HOME");
    QDir().mkpath(state);
    env.insert("XDG_STATE_HOME", state);
    env.insert("HOME", home.path());

    const QString autostart = home.filePath("XDG_CONFIG_HOME/autostart/pelmoset.desktop");
    const QString settings = home.filePath("XDG_CONFIG_HOME/pelmoset/settings.json");
    const QString store = home.filePath("XDG_DATA_HOME/Pelmoset/pelmoset.sqlite");
    const auto untilTrue = [](const std::function<bool()>& done) {
        for (int i = 0; i < 150 && !done(); ++i) QThread::msleep(100);
        return done();
    };

    QProcess pelmoset;
    pelmoset.setProcessEnvironment(env);
    pelmoset.start(app, {});
    ASSERT_TRUE(pelmoset.waitForStarted(5000));

    // The window, once mapped: "Width: 860" and "Height: 560" or more.
    QString info;
    untilTrue([&] {
        info = output("xwininfo", {"-name", "pelmoset"}, env);
        return info.contains("IsViewable");
    });
    const auto figure = [&info](const char* name) {
        const auto match = QRegularExpression(QString("%1: (\\d+)").arg(name)).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    EXPECT_GE(figure("Width"), 860) << info.toStdString();
    EXPECT_GE(figure("Height"), 560) << info.toStdString();

    // The first launch offers starting at login once: the autostart entry and the offered flag.
    QString log;
    const auto logged = [&](QProcess& process, const char* line) {
        return untilTrue([&] {
            process.waitForReadyRead(100);  // QProcess reads its pipes only while it waits
            log += QString::fromUtf8(process.readAllStandardError());
            return log.contains(QString::fromLatin1(line));
        });
    };
    EXPECT_TRUE(logged(pelmoset, "launch: session absent, cached account absent, 0 teams"))
        << log.toStdString();
    EXPECT_TRUE(untilTrue([&] { return QFileInfo::exists(autostart); })) << "no autostart entry";
    EXPECT_TRUE(untilTrue([&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"app.loginItemOffered\": true");
    })) << "the offer is not remembered";
    EXPECT_TRUE(QFileInfo::exists(store)) << "no meeting store";

    pelmoset.terminate();
    ASSERT_TRUE(pelmoset.waitForFinished(10000));
    log += QString::fromUtf8(pelmoset.readAllStandardError());
    EXPECT_TRUE(log.contains(QRegularExpression("pelmoset \\S+ launching"))) << log.toStdString();

    // A second launch does not offer again, even with the entry removed by the user.
    ASSERT_TRUE(QFile::remove(autostart));
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(app, {});
    ASSERT_TRUE(again.waitForStarted(5000));
    log.clear();
    EXPECT_TRUE(logged(again, "launch: session absent")) << log.toStdString();
    QThread::msleep(500);
    EXPECT_FALSE(QFileInfo::exists(autostart));
    again.terminate();
    ASSERT_TRUE(again.waitForFinished(10000));

    xvfb.terminate();
    xvfb.waitForFinished(5000);
}

}  // namespace
