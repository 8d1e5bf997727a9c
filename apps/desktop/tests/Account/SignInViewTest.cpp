// The sign-in view offscreen: which controls each phase shows, by identifier, and the action each sends.
#include "Account/SignInView.hpp"
#include "Design/Appearance.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Feature = SignInFeature;
using Phase = Feature::State::Phase;

struct Screen {
    std::shared_ptr<Feature::State> state = std::make_shared<Feature::State>(std::nullopt);
    std::vector<Feature::Action> sent;
    std::vector<SignInView::Store::Observer> observers;
    std::unique_ptr<SignInView> view;

    explicit Screen(Phase phase, std::optional<std::string> error = std::nullopt) {
        state->phase = std::move(phase);
        state->error = std::move(error);
        view = std::make_unique<SignInView>(SignInView::Store(
            [s = state] { return s.get(); }, [this](Feature::Action a) { sent.push_back(std::move(a)); },
            [this](SignInView::Store::Observer o) {
                observers.push_back(std::move(o));
                return feature::Observation{};
            }));
        view->resize(860, 700);
        view->show();
        // The form's scroll area lays out its content at the loop's next turn, as it is first drawn.
        QCoreApplication::processEvents();
    }

    void change(Phase phase, std::optional<std::string> error = std::nullopt) {
        const Feature::State before = *state;
        state->phase = std::move(phase);
        state->error = std::move(error);
        for (const auto& o : observers) o(&before, state.get());
    }

    // The shown widget with this identifier; null when none is shown.
    template <class W = QWidget>
    W* shown(const char* id) const {
        W* found = nullptr;
        for (W* w : view->findChildren<W*>(QString::fromLatin1(id))) {
            if (!w->isVisible()) continue;
            EXPECT_EQ(found, nullptr) << "two shown controls carry " << id;
            found = w;
        }
        return found;
    }

    void click(const char* id) {
        auto* button = shown<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList labels(const char* id) const {
        QStringList out;
        if (QWidget* w = shown(id))
            for (QLabel* label : w->findChildren<QLabel*>()) out << label->text();
        return out;
    }
};

const char* const kIdentifiers[] = {"signInBrowser", "signInError",        "signInFinishing",
                                    "signInCancel",  "signInWaiting",      "signInReopen",
                                    "signInConfirm", "signInConfirmation", "signInConfirmCancel"};

}  // namespace

// Each phase, with an error held: the controls shown, and the one action each button sends.
TEST(SignInView, EachPhaseShowsItsControlsAndEachSendsItsAction) {
    struct Row {
        const char* name;
        Phase phase;
        std::vector<const char*> shown;
        std::vector<std::pair<const char*, Feature::Action>> taps;
    };
    const std::vector<Row> rows = {
        {"idle",
         Phase{Phase::Idle{}},
         {"signInBrowser", "signInError"},
         {{"signInBrowser", Feature::BrowserTapped{}}}},
        {"finishing",
         Phase{Phase::Finishing{}},
         {"signInBrowser", "signInError", "signInFinishing", "signInCancel"},
         {{"signInCancel", Feature::CancelTapped{}}}},
        {"waiting: the error is not shown",
         Phase{Phase::WaitingBrowser{}},
         {"signInWaiting", "signInReopen", "signInCancel"},
         {{"signInReopen", Feature::ReopenTapped{}}, {"signInCancel", Feature::CancelTapped{}}}},
        {"confirming: the error is not shown",
         Phase{Phase::Confirming{"abc", {"Ana Souza", "ana@example.com"}}},
         {"signInConfirmation", "signInConfirm", "signInConfirmCancel"},
         {{"signInConfirm", Feature::ConfirmTapped{}},
          {"signInConfirmCancel", Feature::ConfirmCancelTapped{}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Screen screen(row.phase, std::string("Couldn't sign in with this account."));
        for (const char* id : kIdentifiers) {
            const bool expected = std::find_if(row.shown.begin(), row.shown.end(), [&](const char* s) {
                                      return std::string(s) == id;
                                  }) != row.shown.end();
            EXPECT_EQ(screen.shown(id) != nullptr, expected) << id;
        }
        for (const auto& [id, action] : row.taps) {
            screen.sent.clear();
            screen.click(id);
            ASSERT_EQ(screen.sent.size(), 1u) << id;
            EXPECT_EQ(screen.sent[0], action) << id;
        }
    }
}

TEST(SignInView, FinishingKeepsTheBrowserButtonDisabledAndTheErrorShowsAsWritten) {
    Screen screen(Phase{Phase::Finishing{}},
                  std::string("Couldn't sign in. The window was closed before the end."));
    auto* browser = screen.shown<QAbstractButton>("signInBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->isEnabled());
    QTest::mouseClick(browser, Qt::LeftButton);
    EXPECT_TRUE(screen.sent.empty());
    EXPECT_TRUE(screen.labels("signInFinishing").contains(QStringLiteral("Signing in…")));
    EXPECT_EQ(screen.labels("signInError"),
              QStringList{QStringLiteral("Couldn't sign in. The window was closed before the end.")});

    // Back to idle the button works again; without an error no error box shows.
    screen.change(Phase{Phase::Idle{}});
    EXPECT_TRUE(screen.shown<QAbstractButton>("signInBrowser")->isEnabled());
    EXPECT_EQ(screen.shown("signInError"), nullptr);
    EXPECT_EQ(screen.shown("signInFinishing"), nullptr);
}

TEST(SignInView, ConfirmationNamesTheAddressAndThePersonAsPreviewed) {
    Screen screen(Phase{Phase::Confirming{"abc", {"Zoë O'Brien", "zoe+work@example.com"}}});
    const QStringList texts = screen.labels("signInConfirmation");
    EXPECT_TRUE(texts.contains(QStringLiteral("Sign in as zoe+work@example.com?")))
        << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Zoë O'Brien's account. If you didn't just ask to sign in on the website, cancel.")));
}

// Every text of the waiting card and of the finishing line stays inside its box: a long one wraps.
TEST(SignInView, ProgressTextsWrapInsideTheColumn) {
    struct Row {
        const char* name;
        Phase phase;
        const char* box;
    };
    const std::vector<Row> rows = {{"waiting", Phase{Phase::WaitingBrowser{}}, "signInWaiting"},
                                   {"finishing", Phase{Phase::Finishing{}}, "signInFinishing"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Screen screen(row.phase);
        // At the window's least size.
        screen.view->resize(860, 660);
        QApplication::processEvents();
        QWidget* box = screen.shown(row.box);
        ASSERT_NE(box, nullptr);
        const QRect inside = box->rect();
        std::vector<QRect> taken;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            SCOPED_TRACE(label->text().toStdString());
            const QRect frame(label->mapTo(box, QPoint(0, 0)), label->size());
            EXPECT_TRUE(inside.contains(frame))
                << frame.x() << "," << frame.width() << " in " << inside.width();
            // The whole text fits the label's own width and height.
            const QRect needed =
                label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.width(), label->contentsRect().width());
            EXPECT_LE(needed.height(), label->contentsRect().height());
            // No two texts cover each other.
            for (const QRect& other : taken) EXPECT_FALSE(other.intersects(frame));
            taken.push_back(frame);
        }
    }
}

// Hidden and shown again (the window closed to the tray and opened), then the scheme changed: the form
// stands where it stood. The pages not shown keep their labels' stale widths, and a grab still sends those
// labels their resize; the lines counted there must not hold the form taller.
TEST(SignInView, AWindowHiddenAndShownKeepsTheFormInPlaceThroughASchemeChange) {
    const std::pair<const char*, Phase> phases[] = {{"idle", Phase{Phase::Idle{}}},
                                                    {"finishing", Phase{Phase::Finishing{}}}};
    for (const auto& [name, phase] : phases) {
        SCOPED_TRACE(name);
        Screen screen(phase);
        screen.view->setFixedSize(860, 660);
        QApplication::processEvents();
        QWidget* browser = screen.shown("signInBrowser");
        ASSERT_NE(browser, nullptr);
        const QPoint before = browser->mapTo(screen.view.get(), QPoint(0, 0));
        screen.view->hide();
        screen.view->show();
        (void)screen.view->grab();
        Appearance::setOverride(ColorScheme::dark);
        for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
        Appearance::setOverride(std::nullopt);
        for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
        const QPoint after = browser->mapTo(screen.view.get(), QPoint(0, 0));
        EXPECT_EQ(after.y(), before.y()) << "the browser button moved";
        EXPECT_EQ(after.x(), before.x()) << "the browser button moved";
    }
}

// In the main window at its smallest (860 by 560, less its menu bar) every phase fits without a scroll bar,
// the idle one with the error too; a window shorter still scrolls rather than cutting the form.
TEST(SignInView, EveryPhaseFitsTheSmallestWindowWithoutScrolling) {
    const std::vector<std::pair<const char*, Phase>> phases = {
        {"idle", Phase{Phase::Idle{}}},
        {"finishing", Phase{Phase::Finishing{}}},
        {"waiting", Phase{Phase::WaitingBrowser{}}},
        {"confirming", Phase{Phase::Confirming{"abc", {"Ana Souza", "ana@example.com"}}}},
    };
    for (const auto& [name, phase] : phases) {
        SCOPED_TRACE(name);
        Screen screen(Phase{Phase::Idle{}}, std::string("Couldn't sign in with this account."));
        // Reached as a person does: the phase changes in the shown view.
        screen.change(phase, std::string("Couldn't sign in with this account."));
        auto* scroll = screen.view->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const auto scrolls = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            return scroll->verticalScrollBar()->isVisible();
        };
        screen.view->resize(860, 560 - 24);
        EXPECT_FALSE(scrolls()) << "cut at 860 by 560";
        screen.view->resize(860, 380);
        EXPECT_TRUE(scrolls()) << "a window too short for the form must scroll";
        screen.view->resize(860, 700);
        EXPECT_FALSE(scrolls());
    }
}

TEST(SignInView, ReducedMotionUsesTheShortEaseInOut) {
    EXPECT_EQ(SignInView::motion(true).milliseconds, 150);
    EXPECT_EQ(SignInView::motion(true).curve, QEasingCurve::InOutQuad);
    EXPECT_EQ(SignInView::motion(false).milliseconds, 300);
}
