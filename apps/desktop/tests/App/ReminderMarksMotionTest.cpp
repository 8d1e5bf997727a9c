// The small marks while they move: the completion circle completing on the reminders page (a spring from half
// size, or a fade of the full disc under reduced motion) and still taking clicks; the urgency bars changing
// one after another from the left, or together; and the urgency mark's name in a suggestion row.
#include "App/RootReminderPages.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/UrgencyMark.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Reminders/SuggestionRowsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QSequentialAnimationGroup>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::uuid;
using Feature = RemindersFeature;

namespace {

const feature::Calendar kCalendar = calendarIn("America/New_York", "en_US");
const feature::Locale kLocale{"en_US"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);

DateComponents today() {
    const feature::DateComponents c = kCalendar.components(kNow);
    return DateComponents::ymd(c.year, c.month, c.day);
}

bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Completing on the reminders page: the row that shows the reminder done runs its circle from open to done
// (with motion: the disc grows from half size with the spring of response 0.35 s, run over 0.455 s; reduced:
// the full disc fades in over 0.15 s); the circle takes a click meanwhile, and it ends done.
TEST(ReminderViews, theCompletionCircleCompletesWithItsMotionAndTakesClicksMeanwhile) {
    struct Case {
        bool reduced;
        int duration;
    };
    for (const Case c : {Case{false, 455}, Case{true, 150}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "moving");
        pagefix::RootStore root;
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        const ReminderList list = ReminderList::of(ReminderList::Kind::today);
        root.state.sidebarSelection = SidebarItem::remindersOf(list);
        root.state.remindersUI.list = list;
        root.state.teams = {};
        root.state.teams.append(Team::personal(uuid(900)));
        root.state.reminders.append(fixtures::reminder(1, "Pay rent", today()));
        root.state.reminders.append(fixtures::reminder(2, "Call Ana", today()));
        auto page = std::make_unique<RemindersPage>(
            RootReminderPages::remindersPage(root.store()),
            RemindersPage::Environment{[] { return kNow; }, kCalendar, kLocale, [c] { return c.reduced; }});
        page->resize(860, 900);
        page->show();
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("reminderCircle.") + Accessibility::uuidText(uuid(1));
        auto circleShown = [&]() -> ReminderCircle* {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto* circle : page->findChildren<ReminderCircle*>(name))
                if (circle->isVisibleTo(page.get())) return circle;
            return nullptr;
        };
        QTest::mouseClick(circleShown(), Qt::LeftButton);
        ASSERT_TRUE(root.state.reminders.find(uuid(1))->completedAt);
        ReminderCircle* circle = circleShown();
        ASSERT_TRUE(circle);
        EXPECT_TRUE(circle->isDone());
        ASSERT_TRUE(circle->isMoving());
        auto* motion = circle->findChild<QVariantAnimation*>();
        ASSERT_TRUE(motion);
        EXPECT_EQ(motion->duration(), c.duration);
        motion->pause();
        motion->setCurrentTime(c.duration / 5);
        EXPECT_GT(circle->doneProgress(), 0);
        EXPECT_LT(circle->doneProgress(), 1);
        if (c.reduced) {
            EXPECT_EQ(circle->discScale(), 1);  // never passes through half size
        } else {
            EXPECT_GT(circle->discScale(), 0.5);
            EXPECT_LT(circle->discScale(), 1);
        }
        EXPECT_EQ(circle->accessibleName(), QStringLiteral("Reopen"));
        motion->resume();
        ASSERT_TRUE(waitUntil([&] { return !circle->isMoving(); }));
        EXPECT_EQ(circle->doneProgress(), 1);
        EXPECT_EQ(circle->discScale(), 1);

        // The other row's circle answers at once: the page is never blocked by the motion.
        root.sent.clear();
        QTest::mouseClick(
            pagefix::button(*page, QStringLiteral("reminderCircle.") + Accessibility::uuidText(uuid(2))),
            Qt::LeftButton);
        ASSERT_FALSE(root.reminders().empty());
        EXPECT_EQ(root.reminders().front(), Feature::Action(Feature::CircleTapped{uuid(2)}));
    }
}

// Low to high: with motion bar 0 changes at once and bars 1 and 2 wait 0.04 s and 0.08 s; reduced, all three
// change together over 0.15 s. Either way they end in the danger colour, and the mark is named for its level.
TEST(ReminderViews, urgencyBarsChangeOneAfterAnotherOrTogether) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "moving");
        QWidget window;
        auto* mark = new UrgencyMark([reduced] { return reduced; }, &window);
        mark->set(Urgency::low, "The client asked");
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(mark->accessibleName(), QStringLiteral("Low urgency"));
        const QColor unlit = UrgencyMark::restingColor(2, Urgency::low);
        const QColor lowLit = UrgencyMark::restingColor(0, Urgency::low);

        mark->set(Urgency::high, "Due before the board meets");
        EXPECT_EQ(mark->accessibleName(), QStringLiteral("High urgency"));
        EXPECT_EQ(mark->toolTip(), PlainText::toolTip(QStringLiteral("Due before the board meets")));
        const QList<QSequentialAnimationGroup*> bars = mark->findChildren<QSequentialAnimationGroup*>();
        ASSERT_EQ(bars.size(), 3);
        for (auto* bar : bars) {
            bar->pause();
            bar->setCurrentTime(20);
        }
        EXPECT_NE(mark->barColor(0), lowLit);  // under way at once
        if (reduced) {
            EXPECT_NE(mark->barColor(1), unlit);
            EXPECT_NE(mark->barColor(2), unlit);
        } else {
            EXPECT_EQ(mark->barColor(1), unlit);  // still waiting its turn
            EXPECT_EQ(mark->barColor(2), unlit);
            for (auto* bar : bars) bar->setCurrentTime(60);
            EXPECT_NE(mark->barColor(1), unlit);
            EXPECT_EQ(mark->barColor(2), unlit);
        }
        for (auto* bar : bars) bar->resume();
        ASSERT_TRUE(waitUntil([&] { return !mark->isMoving(); }));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mark->barColor(i), UrgencyMark::restingColor(i, Urgency::high));
    }
}

// A suggestion's urgency mark reads as its level and gives the reason as its tooltip.
TEST(ReminderViews, aSuggestionsUrgencyMarkIsNamedForItsLevel) {
    SuggestionRow::Inputs inputs;
    inputs.suggestion.id = uuid(10);
    inputs.suggestion.title = "Send the deck";
    inputs.suggestion.urgency = Urgency::medium;
    inputs.suggestion.urgencyReason = "Asked twice";
    SuggestionRow row(inputs, {});
    UrgencyMark* mark = nullptr;
    for (QWidget* w : row.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<UrgencyMark*>(w)) mark = found;
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->accessibleName(), QStringLiteral("Medium urgency"));
    EXPECT_EQ(mark->toolTip(), PlainText::toolTip(QStringLiteral("Asked twice")));
}

}  // namespace
