// The interface language of a real launch: the application object made as the entry point makes it, in a child
// process of this binary with the system's languages set to German and a home of its own. The language the
// account page stores then wins at the next launch, over the system's.
#include "Account/LanguageClient.hpp"
#include "Base/SettingsStore.hpp"
#include "Window/Application.hpp"
#include "Window/LaunchLanguage.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char* const kStep = "PELMOSET_LAUNCH_STEP";

struct Step {
    const char* language;  // what the launch picks
    const char* newNote;   // the window's menu command in it
};

// Runs this binary's child test for one launch in `home`, under German system languages, on the X server
// when there is one.
QString launch(const QString& home, const char* step, int* exitCode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) env.remove(xdg);
    env.insert("LANGUAGE", "de_DE:de");
    env.insert("LANG", "de_DE.UTF-8");
    env.insert(kStep, step);
    if (!env.value("DISPLAY").isEmpty()) env.insert("QT_QPA_PLATFORM", "xcb");  // on the test X server
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LaunchLanguageChild.*"});
    if (!child.waitForFinished(60000)) child.kill();
    *exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromLocal8Bit(child.readAll());
}

TEST(LaunchLanguage, TheSystemsLanguageFirstThenTheAccountPagesChoiceAtTheNextLaunch) {
    if (qEnvironmentVariableIsSet(kStep)) GTEST_SKIP() << "already the child";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* step : {"system", "chosen"}) {
        SCOPED_TRACE(step);
        int exitCode = 0;
        const QString output = launch(home.path(), step, &exitCode);
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

// One launch: the language picked and the window's words in it. The first launch then chooses French as the
// account page does.
TEST(LaunchLanguageChild, OneLaunch) {
    if (!qEnvironmentVariableIsSet(kStep)) GTEST_SKIP() << "runs in the child of LaunchLanguage";
    const bool first = qgetenv(kStep) == "system";
    const Step step = first ? Step{"de", "Neue Notiz"} : Step{"fr", "Nouvelle note"};
    SettingsStore& settings = SettingsStore::shared();
    EXPECT_EQ(LaunchLanguage::apply(settings), QString::fromLatin1(step.language));
    {
        Application application(nullptr);
        application.start();
        QTest::qWait(300);
        EXPECT_EQ(application.window().newNoteAction()->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(step.newNote));
    }
    if (first) LanguageClient::live(settings).set(QStringLiteral("fr"));
}

}  // namespace
