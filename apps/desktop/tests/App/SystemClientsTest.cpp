// The five system clients: their live values over real files, programs and an X server, and their test
// values.
#include "Account/DeviceInfoClient.hpp"
#include "Account/LanguageClient.hpp"
#include "Base/AppLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/LaunchOptions.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/XdgAutostartEntry.hpp"
#include "Design/PasteboardClient.hpp"
#include "MenuBar/LegacyNotices.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

class SystemClientsSettings : public ::testing::Test {
  protected:
    SystemClientsSettings() : settings_(dir_.filePath(QStringLiteral("settings.json"))) {}
    QTemporaryDir dir_;
    SettingsStore settings_;
};

}  // namespace

TEST(SystemClientsDevice, NameModelAndIdentifierFallbacks) {
    EXPECT_EQ(DeviceInfoClient::deviceName(QString()), QStringLiteral("Computer"));
    EXPECT_EQ(DeviceInfoClient::deviceName(QStringLiteral("  ")), QStringLiteral("Computer"));
    EXPECT_EQ(DeviceInfoClient::deviceName(QStringLiteral("studio")), QStringLiteral("studio"));

    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("product_name"));
    QFile file(model);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("ThinkPad X1\n\0garbage", 21));
    file.close();
    EXPECT_EQ(DeviceInfoClient::readModel(model), QStringLiteral("ThinkPad X1"));
    EXPECT_EQ(DeviceInfoClient::readModel(dir.filePath(QStringLiteral("missing"))), QString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("Caf\xC3\xA9 \xFF", 7));
    file.close();
    EXPECT_EQ(DeviceInfoClient::readModel(model), QStringLiteral("Café \uFFFD"));
}

TEST(SystemClientsDevice, LiveRecordLeavesTheIdEmptyAndNeverUsesTheRawMachineId) {
    const auto info = DeviceInfoClient::live().current();
    EXPECT_TRUE(info.id.empty());
    EXPECT_FALSE(info.name.empty());
    EXPECT_FALSE(info.app_version.empty());
    EXPECT_TRUE(AppLocale::isSupported(QString::fromStdString(info.locale)));
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (!info.hardware_uuid.empty()) {
        EXPECT_EQ(info.hardware_uuid.size(), 36u);
        if (machineId.open(QIODevice::ReadOnly)) {
            const QByteArray raw = machineId.readAll().trimmed().toUpper();
            QByteArray ours = QByteArray::fromStdString(info.hardware_uuid);
            ours.replace('-', "");
            EXPECT_NE(ours, raw);
        }
    }
}

TEST_F(SystemClientsSettings, LanguageOverrideIsOneOfTheSixOrNone) {
    const LanguageClient client = LanguageClient::live(settings_);
    EXPECT_EQ(client.current(), std::nullopt);
    struct Case {
        QStringList stored;
        std::optional<QString> expected;
    };
    for (const Case& c : {Case{{QStringLiteral("pt-BR"), QStringLiteral("en")}, QStringLiteral("pt-BR")},
                          Case{{QStringLiteral("ja"), QStringLiteral("en")}, std::nullopt},
                          Case{{QStringLiteral("pt")}, std::nullopt}, Case{{}, std::nullopt}}) {
        settings_.setTexts(QStringLiteral("AppleLanguages"), c.stored);
        EXPECT_EQ(client.current(), c.expected) << c.stored.join(u',').toStdString();
    }
    settings_.setText(QStringLiteral("AppleLanguages"), QStringLiteral("de"));
    EXPECT_EQ(client.current(), std::nullopt);
}

TEST_F(SystemClientsSettings, LanguageSetWritesOneEntryAndNoneRemovesTheKey) {
    const LanguageClient client = LanguageClient::live(settings_);
    Log::Capture log;
    client.set(QStringLiteral("zh-Hans"));
    EXPECT_EQ(settings_.texts(QStringLiteral("AppleLanguages")), QStringList{QStringLiteral("zh-Hans")});
    EXPECT_EQ(client.current(), QStringLiteral("zh-Hans"));
    client.set(std::nullopt);
    EXPECT_FALSE(settings_.contains(QStringLiteral("AppleLanguages")));
    EXPECT_EQ(log.messages("settings"),
              (std::vector<std::string>{"interface language set to zh-Hans for the next launch",
                                        "interface language set to system for the next launch"}));
}

TEST_F(SystemClientsSettings, AppLocaleMatchesTheSupportedLanguages) {
    struct Case {
        QStringList preferred;
        QString expected;
    };
    for (const Case& c :
         {Case{{QStringLiteral("pt-BR")}, QStringLiteral("pt-BR")},
          Case{{QStringLiteral("de-AT"), QStringLiteral("en")}, QStringLiteral("de")},
          Case{{QStringLiteral("zh-CN")}, QStringLiteral("zh-Hans")},
          Case{{QStringLiteral("ja-JP"), QStringLiteral("fr-CA")}, QStringLiteral("fr")},
          Case{{QStringLiteral("ja-JP")}, QStringLiteral("en")}, Case{{}, QStringLiteral("en")}})
        EXPECT_EQ(AppLocale::match(c.preferred), c.expected) << c.preferred.join(u',').toStdString();
    settings_.setTexts(QStringLiteral("AppleLanguages"), {QStringLiteral("es")});
    EXPECT_EQ(AppLocale::current(settings_), QStringLiteral("es"));
}

TEST(SystemClientsLoginItem, UnderATestRunnerItIsInMemory) {
    EXPECT_FALSE(LoginItemClient::usesDesktop());
    const LoginItemClient client = LoginItemClient::live();
    EXPECT_FALSE(client.isEnabled());
    EXPECT_FALSE(client.wasOffered());
    EXPECT_EQ(client.setEnabled(true), std::nullopt);
    EXPECT_TRUE(client.isEnabled());
    client.markOffered();
    EXPECT_TRUE(client.wasOffered());
    client.setEnabled(false);
    EXPECT_FALSE(client.isEnabled());
    EXPECT_FALSE(QFile::exists(XdgAutostartEntry::standardFolder() + QStringLiteral("/pelmoset.desktop")) &&
                 client.isEnabled());
}

TEST_F(SystemClientsSettings, AutostartEntryIsWrittenValidAndRemoved) {
    const QString autostart = dir_.filePath(QStringLiteral("config/autostart"));
    const QString program = QStringLiteral("/opt/pel moset/bin/pelmoset \"beta\" $HOME 100%");
    const LoginItemClient client = LoginItemClient::autostart(settings_, autostart, program);
    EXPECT_FALSE(client.isEnabled());
    EXPECT_EQ(client.setEnabled(true), std::nullopt);
    EXPECT_TRUE(client.isEnabled());
    const QString entry = autostart + QStringLiteral("/pelmoset.desktop");
    ASSERT_TRUE(QFile::exists(entry));

    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty());
    }
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(
        "Exec=\"/opt/pel moset/bin/pelmoset \\\\\"beta\\\\\" \\\\$HOME 100%%\" --login\n"));

    EXPECT_EQ(client.setEnabled(false), std::nullopt);
    EXPECT_FALSE(client.isEnabled());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(client.setEnabled(false), std::nullopt);
}

TEST_F(SystemClientsSettings, AutostartRefusalIsAnErrorAndLeavesTheOfferedFlag) {
    // A file where the autostart folder should be: the folder cannot be made.
    const QString blocked = dir_.filePath(QStringLiteral("blocked"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LoginItemClient client = LoginItemClient::autostart(
        settings_, blocked + QStringLiteral("/autostart"), QStringLiteral("/usr/bin/pelmoset"));
    const auto refused = client.setEnabled(true);
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->message.isEmpty());
    EXPECT_FALSE(client.isEnabled());
    EXPECT_FALSE(settings_.contains(QStringLiteral("app.loginItemOffered")));
    EXPECT_FALSE(client.wasOffered());
    client.markOffered();
    EXPECT_TRUE(client.wasOffered());
    EXPECT_EQ(settings_.boolean(QStringLiteral("app.loginItemOffered")), true);
}

TEST(SystemClientsNotices, ClearDoesNothingUnderATestRunner) {
    Log::Capture log;
    LegacyNotices::live().clear();
    EXPECT_TRUE(log.records().empty());
}

TEST(SystemClientsTestValues, ReportEachOperationByNameAndAnswerPlaceholders) {
    IssueReporting::Capture issues;
    EXPECT_EQ(DeviceInfoClient::test().current(), client_core::account::DeviceInfo{});
    const LanguageClient language = LanguageClient::test();
    EXPECT_EQ(language.current(), std::nullopt);
    language.set(QStringLiteral("fr"));
    const LoginItemClient login = LoginItemClient::test();
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(login.setEnabled(true), std::nullopt);
    EXPECT_TRUE(login.wasOffered());
    login.markOffered();
    LegacyNotices::test().clear();
    PasteboardClient::test().copy(QStringLiteral("x"));
    EXPECT_EQ(issues.issues(),
              (std::vector<std::string>{
                  "Unimplemented: DeviceInfoClient.current", "Unimplemented: LanguageClient.set",
                  "Unimplemented: LoginItemClient.isEnabled", "Unimplemented: LoginItemClient.setEnabled",
                  "Unimplemented: LoginItemClient.wasOffered", "Unimplemented: LoginItemClient.markOffered",
                  "Unimplemented: LegacyNotices.clear", "Unimplemented: PasteboardClient.copy"}));
}

TEST(SystemClientsLaunchOptions, CompareFieldByField) {
    LaunchOptions none;
    LaunchOptions other;
    EXPECT_EQ(none, other);
    other.updateReady = QStringLiteral("2.1");
    EXPECT_NE(none, other);
}

// The live clipboard as another X client sees it: a child copies under Xvfb and xclip reads the selection.
TEST(SystemClientsPasteboard, XclipReadsTheCopiedText) {
    for (const char* tool : {"Xvfb", "xclip"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is absent";
    // Xvfb picks a free display itself and writes its number to standard output.
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("640x480x24")});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    ASSERT_TRUE(xvfb.waitForReadyRead(15000)) << "Xvfb did not start";
    const QString display = u':' + QString::fromLatin1(xvfb.readAllStandardOutput()).trimmed();
    const auto stop = [](QProcess* process) {
        if (process->state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
        if (!process->waitForFinished(3000)) process->kill();
        process->waitForFinished(3000);
    };
    const std::unique_ptr<QProcess, decltype(stop)&> xvfbStops(&xvfb, stop);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    const QString text = QStringLiteral("Notes from Tuesday — ação ✓");
    QProcess child;
    child.setProcessEnvironment(env);
    // A sanitized child on a loaded machine can take many seconds to reach its event loop, so it is given time;
    // it is started again only when it ended without copying (the X server may still be starting).
    bool copied = false;
    QByteArray errors;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!copied && elapsed.elapsed() < 90000) {
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pasteboard-child"), text});
        if (!child.waitForStarted(30000)) break;
        QByteArray output;
        while (!output.contains("copied") && child.waitForReadyRead(60000)) output += child.readAllStandardOutput();
        copied = output.contains("copied");
        if (!copied) {
            errors = child.readAllStandardError();
            stop(&child);
            QThread::msleep(250);
        }
    }
    ASSERT_TRUE(copied) << errors.toStdString();

    QProcess xclip;
    xclip.setProcessEnvironment(env);
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    ASSERT_TRUE(xclip.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), text);
    stop(&child);
}
