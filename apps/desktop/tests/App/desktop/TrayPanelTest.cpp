// The tray icon and its panel on the test X server, with openbox as the window manager and trayer as the
// XEmbed tray host, both started here and stopped by pid. The window tests (TrayPanelOnX11) run in a child
// of this binary on the X11 platform, once with the tray at the top edge and once at the bottom; real clicks,
// keys and pointer moves come from xdotool, the window state from xprop. A StatusNotifierWatcher of the
// test's own, on its own connection to the private session bus, comes 5 s after the icon and goes again.
#include "../PanelFixture.hpp"

#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/PanelViews.hpp"
#include "MenuBar/StatusItemController.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QtEndian>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace panelfix;

// A StatusNotifierWatcher as the hosts run one: it takes items and says a host is there.
class TestWatcher : public QDBusVirtualObject {
  public:
    explicit TestWatcher(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool start() { return exportObject() && claimName(); }
    // As the real watchers start: the name first, the object a moment later (a registration in between is
    // answered UnknownObject).
    bool claimName() { return bus_.registerService("org.kde.StatusNotifierWatcher"); }
    bool exportObject() { return bus_.registerVirtualObject("/StatusNotifierWatcher", this); }
    void stop() {
        bus_.unregisterService("org.kde.StatusNotifierWatcher");
        bus_.unregisterObject("/StatusNotifierWatcher");
    }
    QStringList items() const { return items_; }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == "RegisterStatusNotifierItem" && !message.arguments().isEmpty()) {
            items_ << message.arguments().first().toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() == "org.freedesktop.DBus.Properties" && message.member() == "Get") {
            const QString name = message.arguments().value(1).toString();
            QVariant value;
            if (name == "IsStatusNotifierHostRegistered") value = true;
            if (name == "ProtocolVersion") value = 0;
            if (name == "RegisteredStatusNotifierItems") value = items_;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }

  private:
    QDBusConnection bus_;
    QStringList items_;
};

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The window tests need the window manager and tray host the parent starts, so they run only in its child,
// which it tells by the tray edge it sets.
bool isTrayChild() {
    return !qEnvironmentVariableIsEmpty("PELMOSET_TRAY_EDGE");
}

bool waitUntil(const std::function<bool()>& ready, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A program of the test's own, stopped by its pid when the holder goes.
struct Helper {
    QProcess process;
    Helper(const QString& program, const QStringList& arguments) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        process.waitForStarted(5000);
    }
    ~Helper() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

// IconPixmap as the host reads it: a(iiay), ARGB32 in network byte order.
std::vector<QImage> readPixmaps(const QDBusConnection& bus, const QString& service) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconPixmap");
    const QDBusMessage answer = bus.call(get, QDBus::BlockWithGui, 5000);
    std::vector<QImage> out;
    if (answer.type() != QDBusMessage::ReplyMessage) return out;
    const QDBusArgument list =
        qvariant_cast<QDBusArgument>(qvariant_cast<QDBusVariant>(answer.arguments()[0]).variant());
    list.beginArray();
    while (!list.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        list.beginStructure();
        list >> w >> h >> bytes;
        list.endStructure();
        QImage image(w, h, QImage::Format_ARGB32);
        if (bytes.size() != w * h * 4) return {};
        const auto* from = reinterpret_cast<const quint32*>(bytes.constData());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, qFromBigEndian(from[y * w + x]));
        out.push_back(image);
    }
    list.endArray();
    return out;
}

QVariant readProperty(const QDBusConnection& bus, const QString& service, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage answer = bus.call(get, QDBus::BlockWithGui, 5000);
    if (answer.type() != QDBusMessage::ReplyMessage) return {};
    return qvariant_cast<QDBusVariant>(answer.arguments()[0]).variant();
}

TEST(TrayPanel, RunsItsWindowTestsUnderATrayHost) {
    if (isTrayChild()) GTEST_SKIP() << "already the child";
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no DISPLAY (source scripts/test-services)";
    for (const char* tool : {"openbox", "trayer", "xdotool", "xprop"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed (scripts/setup)";
    Helper wm("openbox", {"--sm-disable"});
    ASSERT_EQ(wm.process.state(), QProcess::Running);
    for (const char* edge : {"top", "bottom"}) {
        SCOPED_TRACE(edge);
        Helper tray("trayer", {"--edge", edge, "--align", "right", "--widthtype", "request", "--height", "24",
                               "--SetDockType", "true", "--SetPartialStrut", "true", "--expand", "true"});
        ASSERT_EQ(tray.process.state(), QProcess::Running);
        QTest::qWait(500);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PELMOSET_TRAY_EDGE", edge);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TrayPanelOnX11.*"});
        ASSERT_TRUE(child.waitForFinished(90000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
    }
}

TEST(TrayPanelOnX11, TheIconOpensThePanelBesideItAndOutsideClicksEscapeAndTheIconCloseIt) {
    if (!isTrayChild()) GTEST_SKIP() << "runs in the child of TrayPanel.RunsItsWindowTestsUnderATrayHost";
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    const bool bottom = qgetenv("PELMOSET_TRAY_EDGE") == "bottom";
    RootBox box;
    box.state = signedIn();
    box.state.reminders = feature::IdentifiedArray<Reminder>({due(1, "Send the invoice", DateComponents::ymd(2026, 12, 17))});
    box.answer = [](State& s, const Action& a) {
        if (const auto* m = std::get_if<AppFeature::MenuBar>(&a)) (void)MenuBarFeature{}.reduce(s.menuBar, m->action);
        if (std::holds_alternative<AppFeature::AppBecameActive>(a)) s.isAppActive = true;
        if (std::holds_alternative<AppFeature::AppResignedActive>(a)) s.isAppActive = false;
    };
    QWidget main;
    main.setObjectName("main");
    main.setWindowTitle("main");
    main.setGeometry(200, 300, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    std::unique_ptr<StatusItem> tray = StatusItem::tray();
    StatusItem* item = tray.get();
    ASSERT_TRUE(item->isHosted()) << "trayer owns no tray selection";
    StatusItemController controller(
        RootMenuBar::statusItem(box.store()), std::move(tray),
        StatusItemController::Platform::live(&main, RootMenuBar::marker(box.store())), environment());
    ASSERT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().width() > 0; }))
        << "the icon was never embedded";
    QTest::qWait(300);
    const QRect icon = item->geometry();
    // The mark reads on trayer's light bar: the icon learns the bar's colour and is inked for it.
    ASSERT_TRUE(waitUntil([&] { return item->barColor().has_value(); })) << "the bar's colour was never read";
    EXPECT_GT(item->barColor()->lightness(), 160) << item->barColor()->name().toStdString();
    QTest::qWait(300);
    {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, icon.x(), icon.y(), icon.width(), icon.height())
                                 .toImage();
        const QColor bar = shown.pixelColor(0, 0);
        int darkest = 255;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                darkest = std::min(darkest, shown.pixelColor(x, y).lightness());
        EXPECT_LT(darkest, 60) << "the mark on the " << bar.name().toStdString() << " bar";
    }
    auto clickAt = [](QPoint p) {
        run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    };
    AnchoredPanel* panel = controller.panel();
    auto open = [&] {
        clickAt(icon.center());
        return waitUntil([&] { return panel->isVisible() && panel->geometry().height() > 0; });
    };
    auto closed = [&] { return waitUntil([&] { return !panel->isVisible(); }); };

    ASSERT_TRUE(open());
    QTest::qWait(300);
    const QRect frame = panel->frameGeometry();
    if (bottom)
        EXPECT_EQ(frame.bottom() + 1, icon.top() - 6) << "icon " << icon.top() << ", panel bottom " << frame.bottom();
    else
        EXPECT_EQ(frame.top(), icon.bottom() + 1 + 6) << "icon " << icon.bottom() << ", panel top " << frame.top();
    const QString state = run("xprop", {"-id", QString::number(panel->winId()), "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();

    // A click in the main window closes it.
    clickAt(main.geometry().center());
    EXPECT_TRUE(closed());

    // Escape closes it. (An icon click within 300 ms of an outside close is the close's own click.)
    QTest::qWait(400);
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); }));
    run("xdotool", {"key", "Escape"});
    EXPECT_TRUE(closed());

    // A second click on the icon closes it, and does not open it again.
    QTest::qWait(400);
    ASSERT_TRUE(open());
    QTest::qWait(400);
    clickAt(icon.center());
    EXPECT_TRUE(closed());
    QTest::qWait(500);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(box.state.menuBar.isOpen);
}

// The pointer entering the notice panel holds its notices' timers and leaving it lets them run again, as the
// X server reports the crossing.
TEST(TrayPanelOnX11, ThePointerEnteringAndLeavingTheNoticePanelHoldsItsNotices) {
    if (!isTrayChild()) GTEST_SKIP() << "runs in the child of TrayPanel.RunsItsWindowTestsUnderATrayHost";
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    RootBox box;
    box.state = signedIn();
    QWidget main;
    main.setWindowTitle("main");
    main.setGeometry(200, 300, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    std::unique_ptr<StatusItem> tray = StatusItem::tray();
    StatusItem* item = tray.get();
    ASSERT_TRUE(item->isHosted()) << "trayer owns no tray selection";
    StatusItemController controller(
        RootMenuBar::statusItem(box.store()), std::move(tray),
        StatusItemController::Platform::live(&main, RootMenuBar::marker(box.store())), environment());
    ASSERT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().width() > 0; }))
        << "the icon was never embedded";
    auto moveTo = [](QPoint p) { run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())}); };
    moveTo(main.geometry().center());

    box.change([](State& s) {
        s.notices.stack.append(BarNotice{"stopped", BarNotice::Stopped{StopReason::callEnded, rootfix::id(40)}});
    });
    QWidget* panel = controller.noticePanel();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && panel->geometry().height() > 0; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QTest::qWait(300);
    box.sent.clear();
    auto hovers = [&] {
        std::vector<bool> out;
        for (const Action& a : box.sent)
            if (const auto* n = std::get_if<AppFeature::Notices>(&a))
                if (const auto* h = std::get_if<NoticesFeature::Hovered>(&n->action)) out.push_back(h->hovering);
        return out;
    };

    moveTo(panel->frameGeometry().center());
    EXPECT_TRUE(waitUntil([&] { return hovers().size() == 1; })) << "no hover on entering";
    moveTo(panel->frameGeometry().center() + QPoint(10, 5));  // moving inside says nothing more
    QTest::qWait(200);
    moveTo(main.geometry().center());
    EXPECT_TRUE(waitUntil([&] { return hovers().size() >= 2; })) << "no hover end on leaving";
    EXPECT_EQ(hovers(), (std::vector<bool>{true, false}));
}

// The icon starts in the XEmbed tray; a watcher that comes 5 s later takes it, with its pictures at every
// size, and a click the host reports at a point in the bar opens the panel below (or above) the bar; when
// the watcher goes the icon is back in the XEmbed tray.
TEST(TrayPanelOnX11, AWatcherThatComesLateTakesTheIconAndGivesItBackWhenItGoes) {
    if (!isTrayChild()) GTEST_SKIP() << "runs in the child of TrayPanel.RunsItsWindowTestsUnderATrayHost";
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (source scripts/test-services)";
    const bool bottom = qgetenv("PELMOSET_TRAY_EDGE") == "bottom";
    RootBox box;
    box.state = signedIn();
    box.answer = [](State& s, const Action& a) {
        if (const auto* m = std::get_if<AppFeature::MenuBar>(&a))
            (void)MenuBarFeature{}.reduce(s.menuBar, m->action);
    };
    QWidget main;
    main.setWindowTitle("main");
    main.setGeometry(200, 300, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    std::unique_ptr<StatusItem> tray = StatusItem::tray();
    StatusItem* item = tray.get();
    StatusItemController controller(
        RootMenuBar::statusItem(box.store()), std::move(tray),
        StatusItemController::Platform::live(&main, RootMenuBar::marker(box.store())), environment());
    std::vector<bool> hosts;
    controller.hostChanged = [&](bool hosted) { hosts.push_back(hosted); };
    ASSERT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().width() > 0; }))
        << "the icon was never embedded";
    EXPECT_TRUE(controller.isHosted());

    QTest::qWait(static_cast<int>(std::max<qint64>(0, 5000 - sinceLaunch.elapsed())));
    QDBusConnection watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "test-watcher");
    TestWatcher watcher(watcherBus);
    ASSERT_TRUE(watcher.start()) << watcherBus.lastError().message().toStdString();
    ASSERT_TRUE(waitUntil([&] { return watcher.items().size() == 1; })) << "the item never registered";
    const QString service = watcher.items().first();
    EXPECT_TRUE(waitUntil([&] { return !hosts.empty() && hosts.back() && !item->geometry().isValid(); }))
        << "the XEmbed icon stayed";
    EXPECT_TRUE(controller.isHosted());

    // The pictures: one square at each size, the mark in its frame; the bar behind a StatusNotifierItem is
    // not known, so the mark is the dark ink inside a light rim.
    EXPECT_EQ(readProperty(watcherBus, service, "IconName").toString(), "pelmoset-tray-symbolic");
    const QString themePath = readProperty(watcherBus, service, "IconThemePath").toString();
    EXPECT_TRUE(QFileInfo::exists(themePath + "/hicolor/22x22/status/pelmoset-tray-symbolic.png"))
        << themePath.toStdString();
    const std::vector<QImage> pixmaps = readPixmaps(watcherBus, service);
    ASSERT_EQ(pixmaps.size(), std::size(MenuBarIcon::kSquareSides));
    for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        const int side = MenuBarIcon::kSquareSides[i];
        SCOPED_TRACE(side);
        const QImage& picture = pixmaps[i];
        ASSERT_EQ(picture.size(), QSize(side, side));
        QRect ink;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (qAlpha(picture.pixel(x, y)) > 128) ink |= QRect(x, y, 1, 1);
        const qreal u = side / 22.0;
        EXPECT_GE(ink.height(), 10 * u) << "the mark fills its frame";
        EXPECT_NEAR(ink.center().x(), side / 2.0, 2 * u);
        EXPECT_NEAR(ink.center().y(), side / 2.0, 2 * u);
        int light = 0, dark = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QColor c = QColor::fromRgba(picture.pixel(x, y));
                if (c.alpha() < 250) continue;
                light += c.lightness() > 200 ? 1 : 0;
                dark += c.lightness() < 60 ? 1 : 0;
            }
        EXPECT_GT(dark, 10 * u * u) << "the mark's dark ink";
        EXPECT_GT(light, 10 * u * u) << "its light rim";
    }

    // The host's click at a point inside the bar: the panel keeps to the available area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_LT(available.height(), screen.height()) << "the tray reserved no strut";
    const QPoint inBar(1500, bottom ? screen.bottom() - 10 : screen.top() + 10);
    QDBusMessage activate = QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                                           "org.kde.StatusNotifierItem", "Activate");
    activate << inBar.x() << inBar.y();
    watcherBus.call(activate, QDBus::BlockWithGui, 5000);
    AnchoredPanel* panel = controller.panel();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && panel->geometry().height() > 0; }));
    QTest::qWait(300);
    const QRect frame = panel->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.top() << "-" << frame.bottom() << " in " << available.top() << "-" << available.bottom();
    // 6 points from the bar, as under an icon.
    if (bottom)
        EXPECT_EQ(frame.bottom(), available.bottom() - 6);
    else
        EXPECT_EQ(frame.top(), available.top() + 6);
    EXPECT_NEAR(frame.center().x(), inBar.x(), 1);
    watcherBus.call(activate, QDBus::BlockWithGui, 5000);
    EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));

    // The watcher goes: the icon is back in the XEmbed tray.
    watcher.stop();
    EXPECT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().width() > 0; }))
        << "the icon never came back to the XEmbed tray";
    EXPECT_TRUE(controller.isHosted());
    EXPECT_TRUE(hosts.back());
    QDBusConnection::disconnectFromBus("test-watcher");
}

// A watcher that owns its name before it exports its object refuses the first registration: the item tries
// again until it is taken, and the XEmbed icon stays meanwhile. A host that restarts (its name's owner goes,
// another comes) takes the item again, and the XEmbed icon covers the gap.
TEST(TrayPanelOnX11, AWatcherThatExportsLateOrRestartsTakesTheItemAgain) {
    if (!isTrayChild()) GTEST_SKIP() << "runs in the child of TrayPanel.RunsItsWindowTestsUnderATrayHost";
    if (!onX11()) GTEST_SKIP() << "needs the X11 platform";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (source scripts/test-services)";
    RootBox box;
    box.state = signedIn();
    QWidget main;
    main.setGeometry(200, 300, 600, 400);
    main.show();
    std::unique_ptr<StatusItem> tray = StatusItem::tray();
    StatusItem* item = tray.get();
    StatusItemController controller(
        RootMenuBar::statusItem(box.store()), std::move(tray),
        StatusItemController::Platform::live(&main, RootMenuBar::marker(box.store())), environment());
    std::vector<bool> hosts;
    controller.hostChanged = [&](bool hosted) { hosts.push_back(hosted); };
    const auto embedded = [&] { return item->geometry().isValid() && item->geometry().width() > 0; };
    ASSERT_TRUE(waitUntil(embedded)) << "the icon was never embedded";

    for (const char* round : {"exports late", "restarted"}) {
        SCOPED_TRACE(round);
        const QString name = QStringLiteral("test-watcher-%1").arg(QString::fromLatin1(round).left(4));
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        {
            TestWatcher watcher(bus);
            ASSERT_TRUE(watcher.claimName());
            // Refused meanwhile: the icon stays in the XEmbed tray and the application keeps its host.
            QTest::qWait(1200);
            EXPECT_TRUE(embedded()) << "the XEmbed icon went before the watcher took the item";
            EXPECT_TRUE(controller.isHosted());
            ASSERT_TRUE(watcher.exportObject());
            ASSERT_TRUE(waitUntil([&] { return watcher.items().size() == 1; }, 10000))
                << "the item never registered after the refusal";
            EXPECT_TRUE(waitUntil([&] { return !embedded(); })) << "the XEmbed icon stayed";
            EXPECT_TRUE(controller.isHosted());
            EXPECT_FALSE(hosts.empty() || !hosts.back());
            // The host goes (the next round's is a new owner of the name): the icon is back in the XEmbed
            // tray.
            watcher.stop();
            EXPECT_TRUE(waitUntil(embedded)) << "the icon never came back to the XEmbed tray";
            EXPECT_TRUE(controller.isHosted());
        }
        QDBusConnection::disconnectFromBus(name);
    }
}

}  // namespace
