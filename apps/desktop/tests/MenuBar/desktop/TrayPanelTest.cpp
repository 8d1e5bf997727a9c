// The tray icon and its panel on the test X server, with openbox as the window manager and trayer as the
// XEmbed tray host, both started here and stopped by pid. The window tests (TrayPanelOnX11) run in a child
// of this binary on the X11 platform, once with the tray at the top edge and once at the bottom; real clicks,
// keys and pointer moves come from xdotool, the window state from xprop.
#include "../PanelFixture.hpp"

#include "MenuBar/StatusItemController.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace panelfix;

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
        env.remove("DBUS_SESSION_BUS_ADDRESS");  // no StatusNotifierItem watcher: the XEmbed icon
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TrayPanelOnX11.*"});
        ASSERT_TRUE(child.waitForFinished(90000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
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
    StatusItemController controller(box.store(), std::move(tray), StatusItemController::Platform::live(&main),
                                    environment());
    ASSERT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().width() > 0; }))
        << "the icon was never embedded";
    QTest::qWait(300);
    const QRect icon = item->geometry();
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
    StatusItemController controller(box.store(), std::move(tray), StatusItemController::Platform::live(&main),
                                    environment());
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

}  // namespace
