// The due date picker opened as a person opens it, with its window at each corner of the test X server's
// screen: from the tray panel's date chip and from an open reminder's due chip in the main window. A real
// click (xdotool) on the chip, the real root store and reducer, and the picker's window as the X server
// places it: it lies inside the screen's available area and leaves the chip uncovered, below the chip where
// there is room and flipped above it where there is not.
#include "../PanelFixture.hpp"

#include "ReducingRootStore.hpp"

#include "App/RootReminderPages.hpp"
#include "MenuBar/PanelViews.hpp"
#include "Reminders/RemindersPage.hpp"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace panelfix;

namespace {

void clickAt(QPoint p) {
    QProcess xdotool;
    xdotool.start("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    xdotool.waitForFinished(10000);
}

void clockAndPlace(feature::DependencyValues& d) {
    d.now = [] { return now(); };
    d.calendar = utc();
    d.locale = feature::Locale{"en_US"};
}

// One way to the picker: the window that holds the chip, the chip's identifier, whether the store says
// the picker is open, and the picker's window once it is.
struct Opener {
    std::unique_ptr<viewfix::ReducingRootStore> root;
    std::unique_ptr<QWidget> window;
    QString chip;
    std::function<bool()> isOpen;
    std::function<QWidget*()> picker;
};

// The tray's panel: frameless, above the rest, its composer open.
Opener trayPanel() {
    State s = signedIn();
    s.menuBar.isOpen = true;
    s.menuBar.composer = ReminderEdit::composing(rootfix::id(5), Team::placeholderID(), std::nullopt);
    Opener o;
    o.root = std::make_unique<viewfix::ReducingRootStore>(s, clockAndPlace);
    o.window =
        std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto* view = new MenuBarPanelView(
        RootMenuBar::panel(o.root->store()), [] {}, environment(), o.window.get());
    view->resize(view->sizeHint());
    o.window->resize(view->sizeHint());
    o.chip = QStringLiteral("menuBarChip.2");
    o.isOpen = [root = o.root.get()] { return root->state().menuBar.isDatePickerOpen; };
    o.picker = [view] { return view->findChild<QWidget*>(QStringLiteral("menuBarDatePopover")); };
    return o;
}

// The main window's page of an open reminder, in a small window.
Opener openReminder() {
    State s = signedIn();
    const Reminder r = due(1, "Send the invoice", DateComponents::ymd(2026, 12, 17));
    s.reminders.append(r);
    s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
    s.remindersUI.list = ReminderList::of(ReminderList::Kind::today);
    s.remindersUI.expanded = r.id;
    s.remindersUI.editing = ReminderEdit(r);
    Opener o;
    o.root = std::make_unique<viewfix::ReducingRootStore>(s, clockAndPlace);
    auto* page = new RemindersPage(RootReminderPages::remindersPage(o.root->store()),
                                   RemindersPage::Environment{[] { return now(); }, utc(),
                                                              feature::Locale{"en_US"}, [] { return true; }});
    page->resize(520, 360);
    o.window.reset(page);
    o.chip = QStringLiteral("reminderDue");
    o.isOpen = [root = o.root.get()] { return root->state().remindersUI.isDatePickerOpen; };
    o.picker = [page]() -> QWidget* {
        auto* time = page->findChild<QLineEdit*>(QStringLiteral("reminderTime"));
        return time ? time->window() : nullptr;
    };
    return o;
}

TEST(DuePickerEdges, ThePickerOpensInsideTheScreenFromEachCorner) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the X server (source scripts/test-services)";
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup)";
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Corner {
        const char* name;
        bool right;
        bool bottom;
    };
    const Corner corners[] = {
        {"top right, as from the tray", true, false},
        {"top left", false, false},
        {"bottom right", true, true},
        {"bottom left", false, true},
    };
    const std::pair<const char*, std::function<Opener()>> openers[] = {
        {"tray panel", trayPanel},
        {"open reminder", openReminder},
    };
    for (const auto& [openerName, make] : openers) {
        for (const Corner& corner : corners) {
            SCOPED_TRACE(std::string(openerName) + ", " + corner.name);
            Opener o = make();
            const QSize size = o.window->size();
            const int x = corner.right ? available.right() + 1 - 6 - size.width() : available.left() + 6;
            const int y = corner.bottom ? available.bottom() + 1 - 6 - size.height() : available.top() + 6;
            o.window->move(x, y);
            o.window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(o.window.get()));
            QTest::qWait(100);
            QAbstractButton* chip = nullptr;
            for (auto* b : o.window->findChildren<QAbstractButton*>(o.chip))
                if (b->isVisible()) chip = b;
            ASSERT_TRUE(chip);
            const QRect chipRect(chip->mapToGlobal(QPoint(0, 0)), chip->size());
            clickAt(chipRect.center());
            ASSERT_TRUE(QTest::qWaitFor(o.isOpen, 5000)) << "the click on the chip did not open the picker";
            ASSERT_TRUE(QTest::qWaitFor([&] { return o.picker() && o.picker()->isVisible(); }, 5000));
            QWidget* picker = o.picker();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
            QTest::qWait(100);
            const QRect frame = picker->frameGeometry();
            EXPECT_TRUE(available.contains(frame))
                << "picker " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << " on " << available.width() << "x" << available.height();
            EXPECT_FALSE(frame.intersects(chipRect)) << "the picker covers its chip";
            if (chipRect.bottom() + 1 + 4 + frame.height() <= available.bottom() + 1 - 4) {
                EXPECT_EQ(frame.top(), chipRect.bottom() + 1 + 4) << "below the chip, where there is room";
            } else {
                EXPECT_EQ(frame.bottom() + 1, chipRect.top() - 4)
                    << "above the chip, where below has no room";
            }
            picker->hide();
            o.window->hide();
        }
    }
}

}  // namespace
