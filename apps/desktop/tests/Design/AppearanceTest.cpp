// The appearance follows the desktop portal: a python3-dbusmock portal on a private session bus answers the
// settings and flips color-scheme; adaptive colours follow it, fixed ones do not.
#include "Design/Appearance.hpp"
#include "Design/Theme.hpp"

#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The python that has dbusmock: Debian's, not whichever one comes first on PATH.
QString python() {
    return QStringLiteral("/usr/bin/python3");
}

class AppearancePortal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        ASSERT_TRUE(daemon_.waitForReadyRead(5000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(env);
        mock_.start(python(), {QStringLiteral("-m"), QStringLiteral("dbusmock"), kService, kPath, kSettings});
        ASSERT_TRUE(mock_.waitForStarted(5000));

        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, QStringLiteral("portal-test")));
        ASSERT_TRUE(bus_->isConnected());
        QElapsedTimer waited;
        waited.start();
        while (!bus_->interface()->isServiceRegistered(kService) && waited.elapsed() < 10000)
            QThread::msleep(50);
        ASSERT_TRUE(bus_->interface()->isServiceRegistered(kService)) << "the mock portal did not start";
    }

    void TearDown() override {
        bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-test"));
        for (QProcess* process : {&mock_, &daemon_}) {
            if (process->state() == QProcess::NotRunning) continue;
            ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(3000);
        }
    }

    // ReadOne answers the color-scheme and enable-animations the test sets; other keys are unknown.
    void serveSettings(uint colorScheme, bool animations) {
        const QString code =
            QStringLiteral(
                "if args[0] == 'org.freedesktop.appearance' and args[1] == 'color-scheme':\n"
                "    ret = dbus.UInt32(%1)\n"
                "elif args[0] == 'org.gnome.desktop.interface' and args[1] == 'enable-animations':\n"
                "    ret = dbus.Boolean(%2)\n"
                "else:\n"
                "    raise dbus.exceptions.DBusException('unknown', "
                "name='org.freedesktop.portal.Error.NotFound')\n")
                .arg(colorScheme)
                .arg(animations ? QStringLiteral("True") : QStringLiteral("False"));
        QDBusMessage add =
            QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("AddMethod"));
        add << kSettings << QStringLiteral("ReadOne") << QStringLiteral("ss") << QStringLiteral("v") << code;
        const QDBusMessage answer = bus_->call(add);
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }

    void emitColorScheme(uint colorScheme) {
        QDBusMessage emitted =
            QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("EmitSignal"));
        const QVariantList args{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                                QVariant::fromValue(colorScheme)};
        emitted << kSettings << QStringLiteral("SettingChanged") << QStringLiteral("ssv") << args;
        const QDBusMessage answer = bus_->call(emitted);
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }

    QProcess daemon_;
    QProcess mock_;
    QString address_;
    std::unique_ptr<QDBusConnection> bus_;
};

}  // namespace

TEST_F(AppearancePortal, ReadsTheSchemeAndMotionAtStart) {
    serveSettings(1, false);
    Appearance appearance(*bus_);
    EXPECT_EQ(appearance.scheme(), ColorScheme::dark);
    EXPECT_TRUE(appearance.reducesMotion());
}

TEST_F(AppearancePortal, FollowsSettingChangedAndAdaptiveColoursFollow) {
    serveSettings(2, true);
    Appearance appearance(*bus_);
    Appearance::install(&appearance);
    EXPECT_EQ(appearance.scheme(), ColorScheme::light);
    EXPECT_FALSE(appearance.reducesMotion());
    EXPECT_EQ(Theme::ink.color(), QColor(0x14, 0x16, 0x1F));
    const QColor brand = Theme::brand.color();
    const QPalette platform = QApplication::palette();
    QWidget page;
    auto* bar = new QScrollBar(&page);
    page.show();

    QSignalSpy changed(&appearance, &Appearance::changed);
    emitColorScheme(1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance.scheme(), ColorScheme::dark);
    EXPECT_EQ(Theme::ink.color(), QColor(0xEC, 0xED, 0xF3));
    EXPECT_EQ(Theme::page.color(), QColor(0x16, 0x18, 0x2A));
    EXPECT_EQ(Theme::brand.color(), brand);
    EXPECT_EQ(Theme::gold.color(), QColor(0xF2, 0xC2, 0x30));
    // Qt's own controls draw dark too: a scroll bar on the light platform palette would stay light.
    QCoreApplication::processEvents();  // widgets hear of a new application palette by a posted event
    EXPECT_EQ(bar->palette().color(QPalette::Window), Theme::page.color());
    EXPECT_EQ(bar->palette().color(QPalette::Button), Theme::wash.color());
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), Theme::ink.color());

    emitColorScheme(2);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(Theme::ink.color(), QColor(0x14, 0x16, 0x1F));
    EXPECT_EQ(QApplication::palette(), platform) << "the light scheme gives the platform's palette back";
}

TEST_F(AppearancePortal, NoPreferenceFallsBackToThePalette) {
    serveSettings(0, true);
    Appearance appearance(*bus_);
    const bool darkPalette = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    EXPECT_EQ(appearance.scheme(), darkPalette ? ColorScheme::dark : ColorScheme::light);
}

TEST(AppearanceWithoutPortal, IsLightOnALightPalette) {
    Appearance appearance(QDBusConnection(QStringLiteral("nothing")));
    EXPECT_FALSE(appearance.reducesMotion());
    EXPECT_EQ(appearance.scheme(), ColorScheme::light);
}
