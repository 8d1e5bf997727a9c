// Where the keyboard goes, on the design system's rules: Return and Enter press the focused button as Space
// does; the keyboard of a window stays in the page in front when the page changes, when the widget that has
// it hides or goes, and when Qt would hand it along its chain out of the page; it rests beside the page (the
// sidebar) only where the person took it, by Tab or a click there. Keys go to whatever has the focus.
// focus is this test's input: each case puts the keyboard where the person took it, with the reason Qt gives
#include "Design/ButtonKeys.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/StyledButton.hpp"
#include "Design/TypingFocus.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>

namespace {

std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("nothing");
}

void settle() {
    for (int turn = 0; turn < 3; ++turn) QTest::qWait(1);
}

TEST(KeyboardPlace, ReturnAndEnterPressTheFocusedButtonAsSpaceDoes) {
    ButtonKeys::install();
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> make;
    };
    const Case cases[] = {
        {"a styled button", [] { return new StyledButton(QStringLiteral("Start"), ButtonStyle::filledStyle()); }},
        {"a flat push button",
         [] {
             auto* b = new QPushButton(QStringLiteral("Do this later"));
             b->setFlat(true);
             b->setFocusPolicy(Qt::TabFocus);
             return b;
         }},
        {"a tool button",
         [] {
             auto* b = new QToolButton;
             b->setText(QStringLiteral("Open note"));
             b->setFocusPolicy(Qt::TabFocus);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* field = new QLineEdit;
        row->addWidget(field);
        QAbstractButton* button = c.make();
        row->addWidget(button);
        int pressed = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++pressed; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(pressed, 1) << "Return";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(pressed, 2) << "Enter";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(pressed, 3) << "Shift+Return pressed it, or Space did not";
        // In the field Return is the field's.
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(pressed, 3);
    }
}

// A window as the root lays it out: a sidebar of buttons beside a stack of pages. Page A holds a field, two
// tabs' panes (a field in each, one shown) and two buttons; page B a button before a field.
struct Window {
    QWidget window;
    QWidget* sidebar = new QWidget;
    QStackedWidget* pages = new QStackedWidget;
    QLineEdit* a = new QLineEdit;
    QWidget* tabs = new QWidget;
    QLineEdit* tab1 = new QLineEdit;
    QLineEdit* tab2 = new QLineEdit;
    QPointer<QPushButton> x = new QPushButton(QStringLiteral("x"));
    QPushButton* y = new QPushButton(QStringLiteral("y"));
    QLabel* text = new QLabel(QStringLiteral("words"));
    QPushButton* b1 = new QPushButton(QStringLiteral("b1"));
    QLineEdit* b2 = new QLineEdit;
    QPushButton* home = new QPushButton(QStringLiteral("Home"));
    std::function<void()> look;

    Window() {
        auto* row = new QHBoxLayout(&window);
        auto* side = new QVBoxLayout(sidebar);
        side->addWidget(home);
        side->addWidget(new QPushButton(QStringLiteral("Search")));
        row->addWidget(sidebar);
        auto* pageA = new QWidget;
        auto* columnA = new QVBoxLayout(pageA);
        columnA->addWidget(text);
        columnA->addWidget(a);
        auto* panes = new QVBoxLayout(tabs);
        panes->addWidget(tab1);
        panes->addWidget(tab2);
        tab2->hide();
        columnA->addWidget(tabs);
        columnA->addWidget(x);
        columnA->addWidget(y);
        auto* pageB = new QWidget;
        auto* columnB = new QVBoxLayout(pageB);
        columnB->addWidget(b1);
        columnB->addWidget(b2);
        pages->addWidget(pageA);
        pages->addWidget(pageB);
        row->addWidget(pages, 1);
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(tab1), static_cast<QWidget*>(tab2),
                           static_cast<QWidget*>(b2)})
            w->setObjectName(w == a ? "a" : w == tab1 ? "tab1" : w == tab2 ? "tab2" : "b2");
        home->setObjectName(QStringLiteral("home"));
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            button->setFocusPolicy(Qt::TabFocus);
            if (button->objectName().isEmpty()) button->setObjectName(button->text());
        }
        look = TypingFocus::keepsInside(&window, [this] { return pages->currentWidget(); });
        window.resize(700, 400);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

TEST(KeyboardPlace, TheKeyboardStaysInThePageShown) {
    struct Case {
        const char* name;
        std::function<void(Window&)> act;
        const char* expected;  // the object name of what has the keyboard after
    };
    const Case cases[] = {
        {"the page changes by code with the keyboard on the sidebar: the new page's first field",
         [](Window& w) {
             w.a->setFocus(Qt::MouseFocusReason);
             for (int i = 0; i < 8 && QApplication::focusWidget() != w.home; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
             settle();
             w.pages->setCurrentIndex(1);
             w.look();
         },
         "b2"},
        {"the tab with the keyboard gives way to another: the field of the tab shown",
         [](Window& w) {
             w.tab1->setFocus(Qt::MouseFocusReason);
             settle();
             w.tab1->hide();
             w.tab2->show();
         },
         "tab2"},
        {"the button with the keyboard is hidden: the one after its place",
         [](Window& w) {
             w.x->setFocus(Qt::TabFocusReason);
             settle();
             w.x->hide();
         },
         "y"},
        {"the button with the keyboard is deleted: the page keeps it",
         [](Window& w) {
             w.y->setFocus(Qt::TabFocusReason);
             settle();
             delete w.y;
         },
         "a"},
        {"the keyboard dropped: into the page",
         [](Window& w) {
             w.a->setFocus(Qt::MouseFocusReason);
             settle();
             w.a->clearFocus();
         },
         "a"},
        {"Qt gives the sidebar the keyboard (at the window's activation): into the page",
         [](Window& w) {
             w.home->setFocus(Qt::ActiveWindowFocusReason);
         },
         "a"},
        {"Tab into the sidebar: it stays there",
         [](Window& w) {
             w.a->setFocus(Qt::MouseFocusReason);
             for (int i = 0; i < 8 && QApplication::focusWidget() != w.home; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "home"},
        {"a click in the page with the keyboard in the sidebar: back into the page",
         [](Window& w) {
             w.a->setFocus(Qt::MouseFocusReason);
             for (int i = 0; i < 8 && QApplication::focusWidget() != w.home; ++i)
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
             settle();
             QTest::mouseClick(w.text, Qt::LeftButton);
         },
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = std::make_unique<Window>();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w->window));
        settle();
        c.act(*w);
        settle();
        EXPECT_EQ(focusName(), c.expected);
    }
}

// Keys typed in the turn a page changes, before the keeper has looked: Qt's stack has handed the keyboard to
// the new page's first button, which a Space would press; the keys go to the page's first field instead.
TEST(KeyboardPlace, KeysTypedAsThePageChangesReachItsFieldNotTheButtonQtGaveTheKeyboard) {
    auto w = std::make_unique<Window>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w->window));
    w->a->setFocus(Qt::MouseFocusReason);
    settle();
    int pressed = 0;
    QObject::connect(w->b1, &QPushButton::clicked, [&] { ++pressed; });
    w->pages->setCurrentIndex(1);
    w->look();
    w->b1->setFocus(Qt::OtherFocusReason);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Q, Qt::Key_Z})
        QTest::keyClick(QApplication::focusWidget(), key);
    settle();
    EXPECT_EQ(pressed, 0) << "a typed Space pressed the button Qt gave the keyboard";
    EXPECT_EQ(w->b2->text(), QStringLiteral(" qz"));
    EXPECT_EQ(focusName(), "b2");
}

// A field that takes the keyboard when shown leaves it with a field inside it that has it already (a page
// whose composer took it as the page was shown).
TEST(KeyboardPlace, AFieldShownKeepsTheKeyboardOfAFieldInsideIt) {
    QWidget window;
    auto* page = new QWidget(&window);
    page->setFocusPolicy(Qt::StrongFocus);
    auto* composer = new QLineEdit(page);
    composer->setObjectName(QStringLiteral("composer"));
    page->hide();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TypingFocus::whenShown(page);
    page->show();
    composer->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_EQ(focusName(), "composer");
}

}  // namespace
