// The status item controller on a fake tray item and a fake desktop, offscreen: the main window asked for
// on each edge, the icon's picture, the panel under the icon, Escape, the click that a deactivation already
// answered, the notice panel's generations, the two menus and the activity flag.
#include "PanelFixture.hpp"

#include "MenuBar/PanelViews.hpp"
#include "MenuBar/StatusItemController.hpp"
#include "Shared/Identifiers.hpp"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace panelfix;
using MB = MenuBarFeature;

namespace {

class FakeItem : public StatusItem {
  public:
    std::optional<std::pair<int, MenuBarIcon::BarScheme>> picture;
    QRect where{900, 3, 32, 22};
    bool hosted = true;
    std::optional<QColor> bar;
    void setIcon(int state, std::optional<ColorScheme> scheme, const QString&) override {
        picture = {state, scheme};
    }
    QRect geometry() const override { return where; }
    bool isHosted() const override { return hosted; }
    std::optional<QColor> barColor() const override { return bar; }
    void setActivity(bool isRecording, const QString& text) override {
        recording = isRecording;
        activity = text;
    }
    bool recording = false;
    QString activity;
};

class StatusItemControllerTest : public ::testing::Test {
  protected:
    RootBox box;
    FakeItem* item = nullptr;
    int windowRequests = 0;
    bool appActive = true;
    std::vector<bool> markers;
    // The menu's action to choose, by objectName; empty dismisses the menu.
    QString choose;
    QRect screen{0, 28, 1920, 1052};
    std::vector<QStringList> menus;
    std::unique_ptr<StatusItemController> controller;
    feature::Date now{1'796'000'000};

    void SetUp() override {
        box.state = signedIn();
        // The panel's reducer runs as the root runs it.
        box.answer = [](State& s, const Action& a) {
            if (const auto* m = std::get_if<AppFeature::MenuBar>(&a)) (void)MenuBarFeature{}.reduce(s.menuBar, m->action);
            if (const auto* n = std::get_if<AppFeature::Notices>(&a))
                if (const auto* t = std::get_if<NoticesFeature::SnoozeMenuToggled>(&n->action))
                    s.notices.snoozeMenuFor = t->id;
        };
    }

    void start() {
        auto fake = std::make_unique<FakeItem>();
        item = fake.get();
        StatusItemController::Platform platform;
        platform.openMainWindow = [this] { ++windowRequests; };
        platform.isAppActive = [this] { return appActive; };
        platform.cursor = [] { return QPoint(916, 14); };
        platform.availableGeometry = [this](std::optional<QPoint>) { return screen; };
        platform.execMenu = [this](QMenu& menu, QPoint) {
            QStringList names;
            const bool lists = menu.objectName() == "menuBarListMenu";
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                // The style's own check boxes stay off: empty ones beside every entry but the dotted ones.
                EXPECT_FALSE(a->isCheckable()) << a->objectName().toStdString();
                names << (lists ? a->objectName() + (inked(a, 0, 12) ? "*" : "") + (inked(a, 12, 24) ? "•" : "")
                                : a->objectName());
            }
            menus.push_back(names);
            for (QAction* a : menu.actions())
                if (!choose.isEmpty() && a->objectName() == choose) a->trigger();
        };
        platform.marker = [this](bool shows) { markers.push_back(shows); };
        platform.reduceMotion = [] { return true; };
        platform.now = [this] { return now; };
        controller = std::make_unique<StatusItemController>(RootMenuBar::statusItem(box.store()), std::move(fake),
                                                            platform, environment());
        settle();
    }

    // Whether the entry's mark is drawn in the columns from x0 to x1 (the check, then a list's dot); every
    // entry has a mark of the same size, so the titles line up.
    static bool inked(QAction* action, int x0, int x1) {
        const QList<QSize> sizes = action->icon().availableSizes();
        EXPECT_EQ(sizes.size(), 1) << action->objectName().toStdString();
        if (sizes.isEmpty()) return false;
        const QImage mark = action->icon().pixmap(sizes.first()).toImage();
        EXPECT_EQ(mark.deviceIndependentSize().toSize(), QSize(24, 12)) << action->objectName().toStdString();
        const qreal ratio = mark.devicePixelRatio();
        for (int y = 0; y < mark.height(); ++y)
            for (int x = int(x0 * ratio); x < int(x1 * ratio) && x < mark.width(); ++x)
                if (mark.pixelColor(x, y).alpha() > 64) return true;
        return false;
    }

    void change(const std::function<void(State&)>& edit) {
        box.change(edit);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

TEST_F(StatusItemControllerTest, TheMainWindowIsAskedForOnEachEdge) {
    box.state.recording = rootfix::recordingOf(rootfix::id(40));
    box.state.recording->isConfirmingStop = true;
    start();
    EXPECT_EQ(windowRequests, 2);  // already recording and confirming at the first render
    change([](State& s) { ++s.windowRequests; });
    EXPECT_EQ(windowRequests, 3);
    change([](State& s) { --s.windowRequests; });
    EXPECT_EQ(windowRequests, 4);
    change([](State& s) { s.reminders.append(due(1, "x", DateComponents::ymd(2026, 12, 20))); });
    EXPECT_EQ(windowRequests, 4);
    change([](State& s) { s.recording = std::nullopt; });
    change([](State& s) { s.recording = rootfix::recordingOf(rootfix::id(41)); });
    EXPECT_EQ(windowRequests, 5);
    change([](State& s) { s.recording->isConfirmingStop = true; });
    change([](State& s) { ++s.windowRequests; });
    EXPECT_EQ(windowRequests, 7);  // the rise of the confirmation, then the counter
}

// The icon says what is happening: not recording, or recording and for how long, asking the host for
// attention while it records.
TEST_F(StatusItemControllerTest, TheIconSaysWhetherItRecordsAndForHowLong) {
    start();
    EXPECT_FALSE(item->recording);
    EXPECT_EQ(item->activity, "Not recording");
    change(
        [&](State& s) { s.recording = RecordingFeature::State(rootfix::id(40), now + -20, rootfix::id(1)); });
    EXPECT_TRUE(item->recording);
    EXPECT_EQ(item->activity, "Recording for less than a minute");
    change([&](State& s) {
        s.recording = RecordingFeature::State(rootfix::id(41), now + -(12 * 60 + 5), rootfix::id(1));
    });
    EXPECT_EQ(item->activity, "Recording for 12 min");
    change([](State& s) { s.recording = std::nullopt; });
    EXPECT_FALSE(item->recording);
    EXPECT_EQ(item->activity, "Not recording");
}

TEST_F(StatusItemControllerTest, TheIconIsDrawnForItsStateOnTheBarsScheme) {
    start();
    // The portal states no preference (or none answers) and the host shows no bar: the mark for either bar.
    ASSERT_TRUE(item->picture);
    EXPECT_EQ(*item->picture, std::pair(0, MenuBarIcon::BarScheme()));
    // The bar's colour becomes known (an X tray's background): the ink follows it, light or dark.
    const struct {
        const char* bar;
        MenuBarIcon::BarScheme scheme;
    } bars[] = {
        {"#dcdad5", ColorScheme::light}, {"#2b2e3b", ColorScheme::dark}, {"#f6f5f1", ColorScheme::light}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.bar);
        item->bar = QColor(QString::fromLatin1(b.bar));
        item->hostChanged();
        EXPECT_EQ(*item->picture, std::pair(0, b.scheme));
    }
    change([](State& s) { s.reminders.append(due(1, "late", DateComponents::ymd(2026, 12, 16))); });
    EXPECT_EQ(controller->iconState(), 1);
    EXPECT_EQ(item->picture->first, 1);
    change([](State& s) { s.recording = rootfix::recordingOf(rootfix::id(40)); });
    EXPECT_EQ(item->picture->first, 2);
    change([](State& s) { s.recording = std::nullopt; });
    EXPECT_EQ(item->picture->first, 1);
}

TEST_F(StatusItemControllerTest, AClickOpensThePanelUnderTheIconAndEscapeClosesIt) {
    start();
    item->clicked(std::nullopt);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    const QRect frame = controller->panel()->geometry();
    EXPECT_EQ(frame.top(), 3 + 22 + 6);
    EXPECT_EQ(frame.left(), 916 - MenuBarPanelView::kWidth / 2);
    EXPECT_EQ(frame.width(), MenuBarPanelView::kWidth);
    ASSERT_TRUE(controller->panelView());

    // Escape drops a composer first, then closes.
    change([](State& s) { s.menuBar.composer = ReminderEdit::composing(rootfix::id(5), Team::placeholderID(), {}); });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->panel(), &escape);
    settle();
    EXPECT_EQ(box.panelCount<MB::ComposerCancelled>(), 1);
    EXPECT_TRUE(controller->panel()->isVisible());
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->panel(), &again);
    settle();
    EXPECT_EQ(box.panelCount<MB::Closed>(), 1);
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_FALSE(controller->panelView());  // the content goes with the panel
}

// The icon's rectangle when the host tells it (XEmbed), else the point it gave with the click
// (StatusNotifierItem), else the screen's top right corner; the notices before any click take the same.
TEST_F(StatusItemControllerTest, ThePanelHangsFromTheIconElseTheHostsPointElseTheTopRight) {
    const struct {
        const char* name;
        QRect icon;
        std::optional<QPoint> clickedAt;
        QPoint topLeft;
    } cases[] = {
        {"neither: the top right", QRect(), std::nullopt, QPoint(1920 - 6 - 340, 28 + 6)},
        {"the icon's rectangle", QRect(900, 3, 32, 22), std::nullopt, QPoint(916 - 170, 3 + 22 + 6)},
        {"the rectangle wins over the point", QRect(900, 3, 32, 22), QPoint(100, 10), QPoint(916 - 170, 31)},
        // 6 points from the bar's edge, wherever on the icon the host says the click was.
        {"the host's point, inside the bar", QRect(), QPoint(1500, 14), QPoint(1500 - 170 + 1, 28 + 6)},
        {"the host's point, at the bar's foot", QRect(), QPoint(1500, 26), QPoint(1500 - 170 + 1, 28 + 6)},
        {"the last point stays for clicks without one", QRect(), std::nullopt,
         QPoint(1500 - 170 + 1, 28 + 6)},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item->where = c.icon;
        item->clicked(c.clickedAt);
        settle();
        ASSERT_TRUE(controller->panel()->isVisible());
        EXPECT_EQ(controller->panel()->geometry().topLeft(), c.topLeft);
        EXPECT_EQ(controller->panel()->geometry().width(), MenuBarPanelView::kWidth);
        item->clicked(std::nullopt);
        settle();
        ASSERT_FALSE(controller->panel()->isVisible());
        QTest::qWait(10);
    }
}

TEST_F(StatusItemControllerTest, NoticesBeforeAnyClickHangWhereThePanelWould) {
    start();
    item->where = QRect();
    change([](State& s) {
        s.notices.stack.append(
            BarNotice{"stopped", BarNotice::Stopped{StopReason::callEnded, rootfix::id(40)}});
    });
    ASSERT_TRUE(controller->noticePanel()->isVisible());
    QTest::qWait(450);  // after the slide in
    const QRect frame = controller->noticePanel()->geometry();
    EXPECT_EQ(frame.right() + 1, 1920 - 6);
    EXPECT_EQ(frame.top(), 28 + 6);
    // As wide as the stack it shows: none of a card is cut off.
    EXPECT_EQ(frame.width(), MenuBarPanelView::kWidth);
}

// The window's menu item stands in for the icon: each choice opens or closes the panel.
TEST_F(StatusItemControllerTest, TheMenuItemTogglesThePanelAndHostChangesAreReported) {
    start();
    std::vector<bool> hosts;
    controller->hostChanged = [&](bool hosted) { hosts.push_back(hosted); };
    item->hosted = false;
    item->hostChanged();
    const QRect corner(1400 - 170, 80, 1, 1);
    controller->toggleFrom(corner);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    EXPECT_EQ(controller->panel()->geometry().topLeft(), QPoint(1400 - 340 + 1, 80 + 1 + 6));
    controller->toggleFrom(corner);
    settle();
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_EQ(box.panelCount<MB::IconClicked>(), 1);
    EXPECT_EQ(box.panelCount<MB::Closed>(), 1);
    // A press on the window's menu bar closed the panel first: that choice is the close.
    controller->toggleFrom(corner);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    controller->panel()->deactivated();
    controller->toggleFrom(corner);
    settle();
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_EQ(box.panelCount<MB::IconClicked>(), 2);
    item->hosted = true;
    item->hostChanged();
    EXPECT_EQ(hosts, (std::vector<bool>{false, true}));
}

TEST_F(StatusItemControllerTest, AClickThatADeactivationAnsweredIsSwallowed) {
    start();
    item->clicked(std::nullopt);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    // The host took activation: the panel closed, then the same click arrives.
    controller->panel()->deactivated();
    item->clicked(std::nullopt);
    settle();
    EXPECT_EQ(box.panelCount<MB::IconClicked>(), 1);
    EXPECT_FALSE(box.state.menuBar.isOpen);
    // Later clicks open it again.
    QTest::qWait(320);
    item->clicked(std::nullopt);
    settle();
    EXPECT_TRUE(box.state.menuBar.isOpen);
}

TEST_F(StatusItemControllerTest, APressInAnotherWindowClosesThePanelAndGoesThrough) {
    start();
    QWidget main;
    main.setObjectName("main");
    main.resize(200, 200);
    main.show();
    item->clicked(std::nullopt);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    QTest::mousePress(controller->panelView(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    QTest::mouseRelease(controller->panelView(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    settle();
    EXPECT_EQ(box.panelCount<MB::Closed>(), 0);
    QTest::mousePress(&main, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Released, so that no button stays held for the tests after this one.
    QTest::mouseRelease(&main, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    settle();
    EXPECT_EQ(box.panelCount<MB::Closed>(), 1);
    EXPECT_FALSE(controller->panel()->isVisible());
}

TEST_F(StatusItemControllerTest, TheNoticePanelGivesWayAndALateHideNeverRemovesIt) {
    start();
    const BarNotice notice{"stopped", BarNotice::Stopped{StopReason::callEnded, rootfix::id(40)}};
    change([&](State& s) { s.notices.stack.append(notice); });
    EXPECT_EQ(controller->noticeGeneration(), 1);
    EXPECT_TRUE(controller->noticePanel()->isVisible());
    QTest::qWait(200);
    // Already shown: nothing, not even the generation.
    change([&](State& s) { s.notices.stack.append(BarNotice{"call.1", BarNotice::CallStarted{"Zoom", 1}}); });
    EXPECT_EQ(controller->noticeGeneration(), 1);
    // The main panel opens: the notice panel gives way; it closes: the notices come back before the fade ends.
    change([](State& s) { s.menuBar.isOpen = true; });
    EXPECT_EQ(controller->noticeGeneration(), 2);
    change([](State& s) { s.menuBar.isOpen = false; });
    EXPECT_EQ(controller->noticeGeneration(), 3);
    QTest::qWait(400);
    EXPECT_TRUE(controller->noticePanel()->isVisible());
    change([](State& s) { s.notices.stack = {}; });
    QTest::qWait(400);
    EXPECT_FALSE(controller->noticePanel()->isVisible());
    EXPECT_EQ(controller->noticeGeneration(), 4);
}

// The pointer over the notice panel holds its notices' timers; leaving it lets them run again.
TEST_F(StatusItemControllerTest, ThePointerOverTheNoticePanelHoldsItsNotices) {
    start();
    change([](State& s) { s.notices.stack.append(BarNotice{"stopped", BarNotice::Stopped{StopReason::callEnded, rootfix::id(40)}}); });
    QWidget* panel = controller->noticePanel();
    ASSERT_TRUE(panel->isVisible());
    // The panel takes its size once its content is laid out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->windowHandle()->geometry().height() > 20; }, 3000));
    QWidget elsewhere;
    elsewhere.setGeometry(100, 600, 200, 100);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QTest::mouseMove(elsewhere.windowHandle(), QPoint(40, 40));  // the pointer starts outside
    settle();
    box.sent.clear();

    QTest::mouseMove(panel->windowHandle(), QPoint(20, 20));
    settle();
    QTest::mouseMove(panel->windowHandle(), QPoint(40, 30));  // moving inside says nothing more
    settle();
    QTest::mouseMove(elsewhere.windowHandle(), QPoint(50, 50));
    settle();
    std::vector<bool> hovers;
    for (const Action& a : box.sent)
        if (const auto* n = std::get_if<AppFeature::Notices>(&a))
            if (const auto* h = std::get_if<NoticesFeature::Hovered>(&n->action)) hovers.push_back(h->hovering);
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

TEST_F(StatusItemControllerTest, TheListMenuOffersTheListsAndTurnsItsFlagOff) {
    const QUuid listID = rootfix::id(0xAB);
    box.state.lists = feature::IdentifiedArray<ReminderListModel>({ReminderListModel{listID, "Errands", ListColor::ouro, 1, 0}});
    box.state.reminders = feature::IdentifiedArray<Reminder>({due(1, "today", DateComponents::ymd(2026, 12, 17))});
    start();
    controller->showListMenu();  // dismissed
    EXPECT_EQ(box.panelCount<MB::ListPickerToggled>(), 2);
    EXPECT_FALSE(box.state.menuBar.isPickingList);
    const QString errands = "menuBarList.list." + QString::fromStdString(Identifiers::lower(listID));
    ASSERT_EQ(menus.size(), 1u);
    // A check beside the shown list alone, a dot beside each user list.
    EXPECT_EQ(menus[0], (QStringList{"menuBarList.today*", "menuBarList.scheduled", "menuBarList.all", errands + "•"}));
    choose = "menuBarList.scheduled";
    controller->showListMenu();
    EXPECT_EQ(box.panelCount<MB::ListPickerToggled>(), 3);  // the pick turned the flag off itself
    EXPECT_EQ(box.state.menuBar.list, ReminderList::of(ReminderList::Kind::scheduled));
    // The check moved with the pick; a user list shown has its check beside its dot.
    choose = errands;
    controller->showListMenu();
    EXPECT_EQ(menus[2], (QStringList{"menuBarList.today", "menuBarList.scheduled*", "menuBarList.all", errands + "•"}));
    choose.clear();
    controller->showListMenu();
    EXPECT_EQ(menus[3], (QStringList{"menuBarList.today", "menuBarList.scheduled", "menuBarList.all", errands + "*•"}));
}

TEST_F(StatusItemControllerTest, TheSnoozeMenuAnswersAndClearsOnlyItsOwnFlag) {
    start();
    choose.clear();
    controller->showSnoozeMenu("reminder.A");
    ASSERT_EQ(box.count<AppFeature::Notices>(), 2);
    EXPECT_EQ(box.state.notices.snoozeMenuFor, std::nullopt);
    // Another notice's menu opened meanwhile: its flag stays.
    box.answer = [](State& s, const Action& a) {
        if (const auto* n = std::get_if<AppFeature::Notices>(&a))
            if (std::holds_alternative<NoticesFeature::SnoozeMenuToggled>(n->action)) s.notices.snoozeMenuFor = "reminder.B";
    };
    controller->showSnoozeMenu("reminder.A");
    EXPECT_EQ(box.count<AppFeature::Notices>(), 3);
    EXPECT_EQ(menus.back().size(), 3);
}

TEST_F(StatusItemControllerTest, TheActivityFlagFollowsTheDesktop) {
    appActive = false;
    start();
    EXPECT_EQ(box.count<AppFeature::AppResignedActive>(), 1);
    EXPECT_EQ(box.count<AppFeature::AppBecameActive>(), 0);
}

TEST_F(StatusItemControllerTest, TheScrollLimitFallsWhenThePanelWouldRunOffTheScreen) {
    std::vector<Reminder> many;
    for (int i = 1; i <= 60; ++i) many.push_back(due(i, "Reminder " + std::to_string(i), DateComponents::ymd(2026, 12, 17)));
    box.state.reminders = feature::IdentifiedArray<Reminder>(many);
    screen = QRect(0, 0, 1920, 400);
    start();
    item->where = QRect(900, 402, 32, 22);  // a bottom bar under a short screen
    item->clicked(std::nullopt);
    settle();
    ASSERT_TRUE(controller->panel()->isVisible());
    const QRect frame = controller->panel()->geometry();
    EXPECT_LE(frame.height(), 402 - 6 - 6);
    EXPECT_EQ(frame.bottom() + 1, 402 - 6);
    EXPECT_LT(controller->scrollLimit(), 420);
    EXPECT_GT(controller->scrollLimit(), 0);
}

}  // namespace
