// The suggestions page while it moves, on the real root store: a suggestion, a card's row and a card that go
// leave with their motion (to the right, or to the leading edge, fading) or only fade under reduced motion,
// end where they should, and never stand in the way of a click; the editor fades in over its row; a list pill
// replaced fades out over its successor; the move card's count rolls to its new number.
#include "App/RootReminderPages.hpp"
#include "Design/AccessibilityID.hpp"
#include "PageFixtures.hpp"
#include "ReminderFixtures.hpp"
#include "Design/ReminderPaint.hpp"
#include "Reminders/SuggestionButtons.hpp"
#include "Reminders/SuggestionsPage.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <functional>
#include <memory>

using fixtures::at;
using fixtures::calendarIn;
using fixtures::uuid;
using Feature = RemindersFeature;

namespace {

const feature::Calendar kCalendar = calendarIn("Europe/Berlin", "en_GB");
const feature::Locale kLocale{"en_GB"};
const feature::Date kNow = at(kCalendar, 2026, 3, 11, 10, 0);

QString upper(int n) {
    return Accessibility::uuidText(uuid(n));
}

struct MovingPage {
    pagefix::RootStore root;
    std::unique_ptr<SuggestionsPage> page;
    bool reduced = false;

    explicit MovingPage(bool reduceMotion) : reduced(reduceMotion) {
        root.now = [] { return kNow; };
        root.calendar = kCalendar;
        root.locale = kLocale;
        root.state.teams = {};
        root.state.teams.append(Team::personal(uuid(900)));
        Meeting m;
        m.id = uuid(1);
        m.title = "Weekly sync";
        m.startedAt = at(kCalendar, 2026, 3, 10, 16, 0);
        m.teamID = uuid(900);
        root.state.meetings.append(m);
        for (int id : {10, 11, 12}) {
            Suggestion s;
            s.id = uuid(id);
            s.teamID = uuid(900);
            s.title = "Task " + std::to_string(id);
            s.sourceMeetingID = uuid(1);
            root.state.suggestions.append(s);
        }
        root.state.lists.append(ReminderListModel{uuid(70), "Errands", ListColor::verde, 0, 0});
        for (int id : {20, 21}) {
            Reminder r;
            r.id = uuid(id);
            r.teamID = uuid(900);
            r.title = "Errand " + std::to_string(id);
            r.note = "Bring the receipt\nand the second line";
            root.state.reminders.append(r);
            root.state.moveSuggestions.append(MoveSuggestion{uuid(id + 60), uuid(id), uuid(70)});
        }
    }

    SuggestionsPage& show() {
        const bool quiet = reduced;
        page = std::make_unique<SuggestionsPage>(
            RootReminderPages::suggestionsPage(root.store()),
            SuggestionsPage::Environment{[] { return kNow; }, kCalendar, kLocale, [quiet] { return quiet; }});
        page->resize(860, 1400);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }

    QAbstractButton* button(const QString& id) { return pagefix::button(*page, id); }

    // The picture of the part `key` on its way out, once the page redrew.
    QWidget* leaving(const QString& key) {
        return page->findChild<QWidget*>(QStringLiteral("leaving.") + key);
    }

    // Holds the leaving part's motion at `fraction` of its run.
    static void holdAt(QWidget* part, double fraction) {
        auto* motion = part->findChild<QVariantAnimation*>();
        ASSERT_TRUE(motion);
        motion->pause();
        motion->setCurrentTime(static_cast<int>(motion->duration() * fraction));
    }

    static int durationOf(QWidget* part) {
        auto* motion = part->findChild<QVariantAnimation*>();
        return motion ? motion->duration() : -1;
    }

    // Lets the store's effects run until `done`, and no longer: the page's motions are still under way.
    void waitFor(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 2000) QTest::qWait(2);
    }

    static bool waitUntilOpaque(const QPointer<QToolButton>& widget) {
        QElapsedTimer waited;
        waited.start();
        while (widget && widget->graphicsEffect() && waited.elapsed() < 2000) QTest::qWait(10);
        return widget && !widget->graphicsEffect();
    }

    // Lets every motion of the page run to its end.
    void settle() {
        QElapsedTimer waited;
        waited.start();
        while (page->isMoving() && waited.elapsed() < 3000) QTest::qWait(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A suggestion accepted by a click leaves its group: with motion it moves 40 to the right while it fades,
// under reduced motion it only fades, in the short ease; either way a click on the next suggestion goes
// through while it leaves, and at the end the picture is gone and the others stand.
TEST(ReminderViews, anAcceptedSuggestionLeavesToTheRightOrOnlyFadesAndTakesNoClick) {
    struct Case {
        bool reduced;
        int duration;     // milliseconds of its leaving
        bool movesRight;  // at half way its picture stands to the right
    };
    for (const Case c : {Case{false, 300, true}, Case{true, 150, false}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "moving");
        MovingPage page(c.reduced);
        page.show();
        QTest::mouseClick(page.button(QStringLiteral("suggestionAccept.") + upper(11)), Qt::LeftButton);
        page.waitFor([&] { return page.leaving(upper(11)) != nullptr; });
        EXPECT_FALSE(page.root.state.suggestions.contains(uuid(11)));
        QWidget* going = page.leaving(upper(11));
        ASSERT_TRUE(going);
        EXPECT_EQ(MovingPage::durationOf(going), c.duration);
        EXPECT_TRUE(going->testAttribute(Qt::WA_TransparentForMouseEvents));
        MovingPage::holdAt(going, 0.5);
        const double shift = going->property("shift").toDouble();
        const double opacity = going->property("opacity").toDouble();
        if (c.movesRight) {
            EXPECT_GT(shift, 10);
            EXPECT_LE(shift, 40);
        } else {
            EXPECT_EQ(shift, 0);
        }
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 1);
        // Its neighbour below takes a click while it leaves.
        page.root.sent.clear();
        QAbstractButton* next = page.button(QStringLiteral("suggestionDismiss.") + upper(12));
        ASSERT_TRUE(next);
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_FALSE(page.root.reminders().empty());
        EXPECT_EQ(page.root.reminders().front(), Feature::Action(Feature::SuggestionDismissTapped{uuid(12)}));

        going->findChild<QVariantAnimation*>()->resume();
        page.settle();
        EXPECT_FALSE(page.leaving(upper(11)));
        EXPECT_TRUE(page.button(QStringLiteral("suggestionRow.") + upper(10)));
        EXPECT_FALSE(page.button(QStringLiteral("suggestionRow.") + upper(11)));
    }
}

// "Keep" on one reminder of a move card: its row slides back out at the leading edge while it fades (only
// fades under reduced motion), the button counts what is left, and the other row stays clickable.
TEST(ReminderViews, aKeptReminderLeavesTheMoveCardAtTheLeadingEdgeOrOnlyFades) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "moving");
        MovingPage page(reduced);
        page.show();
        QTest::mouseClick(page.button(QStringLiteral("moveSuggestionKeep.") + upper(80)), Qt::LeftButton);
        page.waitFor([&] { return page.leaving(upper(80)) != nullptr; });
        QWidget* going = page.leaving(upper(80));
        ASSERT_TRUE(going);
        MovingPage::holdAt(going, 0.5);
        const double shift = going->property("shift").toDouble();
        if (reduced)
            EXPECT_EQ(shift, 0);
        else
            EXPECT_LT(shift, -10);
        auto* all = page.page->findChild<QAbstractButton*>(QStringLiteral("moveSuggestionAcceptAll"));
        ASSERT_TRUE(all);
        EXPECT_EQ(all->accessibleName(), QStringLiteral("Move the 1"));
        page.root.sent.clear();
        QTest::mouseClick(page.button(QStringLiteral("moveSuggestionKeep.") + upper(81)), Qt::LeftButton);
        ASSERT_FALSE(page.root.reminders().empty());
        EXPECT_EQ(page.root.reminders().front(), Feature::Action(Feature::KeepReminder{uuid(81)}));
        going->findChild<QVariantAnimation*>()->resume();
        page.settle();
        EXPECT_FALSE(page.leaving(upper(80)));
    }
}

// A card that goes leaves with the page's motion; a suggestion that comes while the page shows fades in (its
// place grows from nothing) and takes a click from its first frame, and nothing stays half transparent.
TEST(ReminderViews, aCardGoesWithThePageMotionAndANewSuggestionFadesInClickableAtOnce) {
    MovingPage page(false);
    page.show();
    const QString card = QStringLiteral("card.") + Accessibility::uuidText(uuid(70));
    page.root.change([](AppFeature::State& s) { s.moveSuggestions = {}; });
    QWidget* going = page.leaving(card);
    ASSERT_TRUE(going);
    MovingPage::holdAt(going, 0.5);
    EXPECT_GT(going->property("shift").toDouble(), 10);
    going->findChild<QVariantAnimation*>()->resume();
    page.settle();

    page.root.change([](AppFeature::State& s) {
        Suggestion more;
        more.id = uuid(13);
        more.teamID = uuid(900);
        more.title = "Task 13";
        more.sourceMeetingID = uuid(1);
        s.suggestions.append(more);
    });
    QWidget* place = page.page->findChild<QWidget*>(QStringLiteral("place.") + upper(13));
    ASSERT_TRUE(place);
    auto* fade = dynamic_cast<QGraphicsOpacityEffect*>(place->graphicsEffect());
    ASSERT_TRUE(fade);
    EXPECT_LT(fade->opacity(), 1);
    EXPECT_TRUE(page.page->isMoving());
    page.root.sent.clear();
    QAbstractButton* open = page.button(QStringLiteral("suggestionRow.") + upper(13));
    ASSERT_TRUE(open);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_FALSE(page.root.reminders().empty());
    EXPECT_EQ(page.root.reminders().front(), Feature::Action(Feature::SuggestionTapped{uuid(13)}));
    const QPointer<QWidget> kept = place;
    page.settle();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->graphicsEffect());
}

// Another list chosen from a suggestion's pill: a picture of the old pill fades out where it stood while the
// new pill fades in (in 0.15 s under reduced motion), a click there opens the new pill's menu, the keyboard
// focus moves to the new pill, and at the end the picture is retired and the new pill stands opaque.
TEST(ReminderViews, anotherListChosenFadesTheOldPillOutAndTheNewOneIn) {
    struct Case {
        bool reduced;
        int duration;
    };
    for (const Case c : {Case{false, 260}, Case{true, 150}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "moving");
        MovingPage page(c.reduced);
        page.show();
        page.page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.page.get()));
        auto* pill = page.page->findChild<QToolButton*>(QStringLiteral("suggestionList.") + upper(10));
        ASSERT_TRUE(pill);
        const QSize oldSize = pill->size();
        pill->setFocus(Qt::TabFocusReason);  // focus not under test: a click would open the pill's menu
        ASSERT_EQ(QApplication::focusWidget(), pill);
        QAction* errands = pill->menu()->findChild<QAction*>(QStringLiteral("reminderList.") +
                                                             Accessibility::uuidText(uuid(70)));
        ASSERT_TRUE(errands);
        errands->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<QToolButton> shown =
            page.page->findChild<QToolButton*>(QStringLiteral("suggestionList.") + upper(10));
        ASSERT_TRUE(shown);
        EXPECT_NE(shown.data(), pill);
        EXPECT_EQ(shown->accessibleName(), QStringLiteral("Errands"));
        auto* fadeIn = dynamic_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
        ASSERT_TRUE(fadeIn);
        EXPECT_LT(fadeIn->opacity(), 1);

        QPointer<QWidget> old =
            page.page->findChild<QWidget*>(QStringLiteral("leaving.suggestionList.") + upper(10));
        ASSERT_TRUE(old);
        EXPECT_EQ(old->size(), oldSize);  // "No list", wider than "Errands"
        EXPECT_NE(old->size(), shown->size());
        EXPECT_EQ(old->parentWidget(), shown->parentWidget());
        EXPECT_EQ(old->pos(), shown->pos());
        EXPECT_TRUE(old->isVisible());
        auto* fading = old->findChild<QPropertyAnimation*>();
        ASSERT_TRUE(fading);
        EXPECT_EQ(fading->duration(), c.duration);
        fading->pause();
        fading->setCurrentTime(c.duration / 2);
        auto* fadeOut = dynamic_cast<QGraphicsOpacityEffect*>(old->graphicsEffect());
        ASSERT_TRUE(fadeOut);
        EXPECT_GT(fadeOut->opacity(), 0);
        EXPECT_LT(fadeOut->opacity(), 1);
        // The picture is the old pill's text alone: nothing is drawn around it.
        QImage picture(old->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        fadeOut->setEnabled(false);
        old->render(&picture, {}, {}, QWidget::DrawChildren);
        fadeOut->setEnabled(true);
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), shown.data());

        // A click where both stand reaches the new pill, which opens its menu.
        QPointer<QWidget> opened;
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = popup;
                popup->close();
            }
        });
        const QPoint at = shown->mapTo(page.page.get(), QPoint(4, shown->height() / 2));
        QTest::mouseClick(page.page->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isNull(); }, 2000));
        EXPECT_EQ(opened.data(), shown->menu());

        fading->resume();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return old.isNull();
            },
            2000));
        EXPECT_TRUE(MovingPage::waitUntilOpaque(shown));
    }
}

// A move card loses a row: the number in "Move the 2" rolls to 1 with the card's motion, its frames
// standing between the two texts, the digit moving out of its line (only fading under reduced motion), and
// the button ends drawn as a "Move the 1" button is.
TEST(ReminderViews, theMoveAllCountRollsToItsNewNumber) {
    struct Case {
        bool reduced;
        int duration;
    };
    for (const Case c : {Case{false, 300}, Case{true, 150}}) {
        SCOPED_TRACE(c.reduced ? "reduced" : "moving");
        MovingPage page(c.reduced);
        page.show();
        auto* all = page.page->findChild<PaintedButton*>(QStringLiteral("moveSuggestionAcceptAll"));
        ASSERT_TRUE(all);
        ASSERT_EQ(all->accessibleName(), QStringLiteral("Move the 2"));
        const QImage two = all->grab().toImage();
        // One of the moves goes (kept here or on another device): the test store would answer the write's
        // reload with no moves at all, so the state changes alone.
        page.root.change([](AppFeature::State& s) { s.moveSuggestions.remove(uuid(80)); });
        ASSERT_EQ(all->accessibleName(), QStringLiteral("Move the 1"));
        auto* roll = all->findChild<QVariantAnimation*>();
        ASSERT_TRUE(roll);
        ASSERT_NE(roll->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(roll->duration(), c.duration);
        roll->pause();
        roll->setCurrentTime(c.duration * 2 / 5);
        const QImage middle = all->grab().toImage();
        roll->resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return roll->state() == QAbstractAnimation::Stopped; }, 2000));
        const QImage one = all->grab().toImage();

        // Buttons drawn afresh, inside a widget as the card's is (no window background behind them).
        QWidget holder;
        PaintedButton* drawn = SmallButtons::make(SmallButtonStyle::filled, QStringLiteral("Move the 1"));
        drawn->setParent(&holder);
        EXPECT_EQ(one, drawn->grab().toImage());
        PaintedButton* blank = SmallButtons::make(SmallButtonStyle::filled, QString());
        blank->setParent(&holder);
        blank->setSize(all->size());
        const QImage face = blank->grab().toImage();
        ASSERT_EQ(middle.size(), one.size());
        ASSERT_EQ(face.size(), one.size());
        EXPECT_NE(middle, two);
        EXPECT_NE(middle, one);

        // The rows with text: where a picture differs from the bare face.
        const auto rows = [&](const QImage& image) {
            std::pair<int, int> span{-1, -1};
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != face.pixel(x, y)) {
                        if (span.first < 0) span.first = y;
                        span.second = y;
                        break;
                    }
            return span;
        };
        const auto text = rows(one), moving = rows(middle);
        if (c.reduced) {
            EXPECT_GE(moving.first, text.first);
            EXPECT_LE(moving.second, text.second);
        } else {
            EXPECT_GT(moving.second - moving.first, text.second - text.first + 4);
        }
    }
}

}  // namespace
