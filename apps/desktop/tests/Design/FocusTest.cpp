// The keyboard and the design system's controls: a click on a button, chip or menu button leaves the keyboard
// in the text field that had it, Tab still reaches the control, and the control Tab reached wears the ring.
// focus is this test's input: each case hands the keyboard over with the reason a click, Tab or shortcut gives
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/BackButton.hpp"
#include "Design/Banner.hpp"
#include "Design/FocusRing.hpp"
#include "Design/FolderChip.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/PageBar.hpp"
#include "Design/ReminderCard.hpp"
#include "Design/StyledButton.hpp"
#include "Design/TabOrder.hpp"
#include "Design/Theme.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// A text field the person types into, and beside it the control under test.
struct Bench {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QWidget* control = nullptr;

    explicit Bench(QWidget* made) {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(12, 12, 12, 12);
        row->addWidget(field);
        made->setParent(&window);
        row->addWidget(made);
        control = made;
        window.show();
        window.activateWindow();
    }
};

// The control to click: the control itself, or the first button inside it (a banner's action).
QAbstractButton* clickable(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button;
    return control->findChild<QAbstractButton*>();
}

// A click where a person would, closing any menu it opens (its own loop would otherwise wait for them).
void clickOn(QWidget* target) {
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    closer.start();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    closer.stop();
}

struct Case {
    std::string name;
    std::function<QWidget*()> make;
};

std::vector<Case> designControls() {
    const FolderChip::Model filed{"Design", {}, std::nullopt, {}, true, false};
    return {
        {"filled", [] { return new StyledButton(QStringLiteral("Continue"), ButtonStyle::filledStyle()); }},
        {"outlined", [] { return new StyledButton(QStringLiteral("Cancel"), ButtonStyle::outlinedStyle()); }},
        {"quiet",
         [] { return new StyledButton(QStringLiteral("Skip"), ButtonStyle::quietStyle(Theme::accent)); }},
        {"destructive",
         [] { return new StyledButton(QStringLiteral("Delete"), ButtonStyle::destructiveStyle()); }},
        {"back", [] { return new BackButton; }},
        {"page bar's back",
         [] {
             auto* bar = new PageBar;
             bar->addBack([] {});
             return bar;
         }},
        {"more menu",
         [] {
             auto* more = new MoreMenu;
             more->menu()->addAction(QStringLiteral("Rename"));
             return more;
         }},
        {"folder chip", [filed] { return new FolderChip(filed, {}, {}); }},
        {"reminder card",
         [] {
             return new ReminderCard(QStringLiteral("Call back"), QStringLiteral("Today"), 0x2F3E9E,
                                     ReminderCard::Mark::circle, [] {});
         }},
        {"banner action",
         [] {
             return new Banner(
                 Banner::Tone::info, QStringLiteral("info"), QStringLiteral("Offline"),
                 Banner::Action{QStringLiteral("Retry"), AccessibilityID::remoteBannerUpdate, [] {}});
         }},
        {"banner close",
         [] {
             return new Banner(Banner::Tone::info, QStringLiteral("info"), QStringLiteral("Offline"),
                               std::nullopt, Banner::Dismiss{AccessibilityID::noteConflictDismiss, [] {}});
         }},
    };
}

}  // namespace

// Typing, a click on the control, typing again: every letter lands in the field, and Tab from the field
// reaches the control.
TEST(DesignFocus, AClickLeavesTheKeyboardInTheFieldAndTabReachesTheControl) {
    for (const Case& c : designControls()) {
        SCOPED_TRACE(c.name);
        Bench bench(c.make());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
        bench.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("buy "));
        QAbstractButton* target = clickable(bench.control);
        ASSERT_TRUE(target);
        clickOn(target);
        EXPECT_EQ(QApplication::focusWidget(), bench.field)
            << "the click gave the keyboard to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        if (QApplication::focusWidget())
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("milk"));
        EXPECT_EQ(bench.field->text(), QStringLiteral("buy milk"));

        bench.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), target) << "Tab does not reach it";
    }
}

// The ring: around the control Tab reached, 2 points of the accent just outside its edge, in both
// appearances; gone when the keyboard goes back to the field, which shows its caret instead.
TEST(DesignFocus, TheRingStandsAroundTheTabbedControlInTheAccent) {
    FocusRing::install();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        Appearance::setOverride(scheme);
        Bench bench(new StyledButton(QStringLiteral("Continue"), ButtonStyle::quietStyle(Theme::ink)));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
        bench.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), bench.control);

        QPointer<QWidget> ring = bench.window.findChild<QWidget*>(QStringLiteral("focusRing"));
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->isVisible());
        const QRect button = bench.control->geometry();
        EXPECT_TRUE(ring->geometry().contains(button.adjusted(-2, -2, 2, 2)));
        const QImage shot = bench.window.grab().toImage();
        const QColor accent = Theme::accent.resolve(scheme);
        // Halfway down the left edge, 1.5 points out: the middle of the ring's stroke.
        const QColor onRing = shot.pixelColor(button.left() - 2, button.center().y());
        EXPECT_LT(std::abs(onRing.red() - accent.red()) + std::abs(onRing.green() - accent.green()) +
                      std::abs(onRing.blue() - accent.blue()),
                  40)
            << onRing.name().toStdString() << " where the ring should be " << accent.name().toStdString();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), bench.field);
        EXPECT_TRUE(!ring || !ring->isVisible()) << "the ring stayed with the field";
    }
    Appearance::setOverride(std::nullopt);
}

// The ring is for a person at the keyboard: focus given by Tab, Backtab or a shortcut wears it, and so does
// focus a view moves by code after a key press; focus given at launch or by a click does not. Each road
// starts from a click on the window's empty corner, the last thing a person did before it.
TEST(DesignFocus, TheRingShowsOnlyForTheKeyboard) {
    FocusRing::install();
    struct Road {
        const char* name;
        std::function<void(Bench&)> go;
        bool rings;
    };
    const std::vector<Road> roads = {
        {"focus given at launch", [](Bench& b) { b.control->setFocus(Qt::OtherFocusReason); }, false},
        {"a click on the control", [](Bench& b) { clickOn(b.control); }, false},
        {"Tab from the field",
         [](Bench& b) {
             b.field->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         true},
        {"a shortcut", [](Bench& b) { b.control->setFocus(Qt::ShortcutFocusReason); }, true},
        {"moved by code after typing",
         [](Bench& b) {
             b.field->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(b.field, QStringLiteral("milk"));
             b.control->setFocus(Qt::OtherFocusReason);
         },
         true},
        {"a click after Tab",
         [](Bench& b) {
             b.field->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             b.field->setFocus(Qt::MouseFocusReason);
             clickOn(b.control);
         },
         false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        auto* button = new StyledButton(QStringLiteral("Continue"), ButtonStyle::outlinedStyle());
        button->setFocusPolicy(Qt::StrongFocus);
        Bench bench(button);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.window));
        QTest::mouseClick(&bench.window, Qt::LeftButton, {}, QPoint(1, 1));
        road.go(bench);
        ASSERT_EQ(QApplication::focusWidget(), bench.control);
        QWidget* ring = bench.window.findChild<QWidget*>(QStringLiteral("focusRing"));
        EXPECT_EQ(ring && ring->isVisible(), road.rings);
    }
}

// A capsule gets a capsule: the ring's corners follow the control's own shape.
TEST(DesignFocus, TheRingFollowsTheControlsShape) {
    QWidget square;
    square.resize(80, 24);
    EXPECT_EQ(FocusRing::radius(&square), FocusRing::kDefaultRadius);
    FocusRing::setShape(&square, FocusRing::kCapsule);
    EXPECT_EQ(FocusRing::radius(&square), 12);
    FocusRing::setShape(&square, 40);
    EXPECT_EQ(FocusRing::radius(&square), 12) << "never rounder than a capsule";
    QLineEdit field(&square);
    EXPECT_FALSE(FocusRing::rings(&field)) << "a field shows its caret";
}

// Tab reads the screen: the left column before the right, top to bottom, a row left to right, whatever order
// the widgets were made in; a header made again after the list below it keeps its place above it.
TEST(DesignFocus, TabFollowsTheScreenNotTheOrderWidgetsWereMade) {
    QWidget window;
    auto* columns = new QHBoxLayout(&window);
    auto* content = new QWidget(&window);
    auto* sidebar = new QWidget(&window);
    columns->addWidget(sidebar);
    columns->addWidget(content);
    auto* side = new QVBoxLayout(sidebar);
    auto* body = new QVBoxLayout(content);
    auto* header = new QHBoxLayout;
    body->addLayout(header);
    const auto button = [](const char* name, QWidget* parent) {
        auto* b = new StyledButton(QString::fromLatin1(name), ButtonStyle::quietStyle(Theme::ink), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // The list's row first, then the header's buttons (redrawn), the right one before the left one.
    body->addWidget(button("row", content));
    auto* second = button("share", content);
    auto* first = button("new", content);
    header->addWidget(first);
    header->addWidget(second);
    side->addWidget(button("home", sidebar));
    side->addWidget(button("search", sidebar));
    auto* hidden = button("hidden", sidebar);
    side->addWidget(hidden);
    hidden->hide();
    window.show();

    QStringList order;
    for (QWidget* w : TabOrder::chain(&window)) order << w->objectName();
    EXPECT_EQ(order, (QStringList{"home", "search", "new", "share", "row"}));
    QWidget* last = TabOrder::chain(&window).last();
    EXPECT_EQ(TabOrder::next(&window, last, true)->objectName(), QStringLiteral("home")) << "round the end";
    EXPECT_EQ(TabOrder::next(&window, first, false)->objectName(), QStringLiteral("search"));
}
