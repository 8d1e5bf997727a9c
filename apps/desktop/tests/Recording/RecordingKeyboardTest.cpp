// The recording page and the keyboard: it opens with the keyboard where the person types (the title of a
// new note, the notes of a named one), and its keys (Ctrl+. stop, Ctrl+[ and Alt+Left back) work from
// anywhere in the window while it is shown, and not once it is hidden. Keys go to whatever has the focus.
#include "Keyboard.hpp"
#include "Recording/RecordingView.hpp"
#include "RecordingViewFixture.hpp"

#include <gtest/gtest.h>

#include <tessaline/view/markdown_text_view.hpp>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

namespace {

using Feature = RecordingFeature;

// A window with a search field beside the page, as the sidebar stands beside it in the application.
struct Window {
    HeldRecording held;
    QWidget window;
    QLineEdit* elsewhere = new QLineEdit(&window);
    RecordingView* page = nullptr;

    explicit Window(std::string title = {}) {
        held.state->title = std::move(title);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(elsewhere);
        const feature::Calendar calendar;
        page = new RecordingView(held.store(), {calendar, feature::Locale{"en_US"},
                                                [] { return feature::Date{1'800'000'100}; }, true});
        row->addWidget(page, 1);
        window.resize(1100, 700);
        window.show();
        window.activateWindow();
    }
};

void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
}

}  // namespace

TEST(RecordingKeyboard, ANewNoteOpensWithTheKeyboardInItsTitleANamedOneInItsNotes) {
    {
        Window w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("recordTitle"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Standup"));
        ASSERT_FALSE(w.held.sent.empty());
        EXPECT_EQ(w.held.sent.back(), Feature::Action(Feature::NoteEditing{NoteEditingFeature::Binding{
                                          NoteEditingFeature::Binding::SetTitle{"Standup"}}}));
    }
    {
        Window w("Weekly sync");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 1000));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("recordNotes"));
    }
}

TEST(RecordingKeyboard, ItsKeysWorkFromAnywhereInTheWindowWhileItIsShown) {
    Window w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    ASSERT_TRUE(clickInto(w.elsewhere));
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        Feature::Action expected;
    };
    const Case cases[] = {
        {"Ctrl+.", Qt::Key_Period, Qt::ControlModifier, Feature::StopTapped{}},
        {"Ctrl+[", Qt::Key_BracketLeft, Qt::ControlModifier, Feature::BackTapped{}},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, Feature::BackTapped{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.held.sent.clear();
        ASSERT_EQ(QApplication::focusWidget(), w.elsewhere);
        key(c.key, c.modifiers);
        ASSERT_EQ(w.held.sent.size(), 1u);
        EXPECT_EQ(w.held.sent[0], c.expected);
    }

    // Escape in the title goes back; in the notes it stays the editor's.
    w.held.sent.clear();
    ASSERT_TRUE(clickInto(w.page->findChild<QLineEdit*>(QStringLiteral("recordTitle"))));
    key(Qt::Key_Escape);
    EXPECT_EQ(w.held.sent, (std::vector<Feature::Action>{Feature::BackTapped{}}));
    w.held.sent.clear();
    ASSERT_TRUE(clickInto(w.page->findChild<tessaline::MarkdownTextView*>(QStringLiteral("recordNotes"))));
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.held.sent.empty());

    // Hidden, the page hears none of them.
    w.page->hide();
    ASSERT_TRUE(clickInto(w.elsewhere));
    w.held.sent.clear();
    key(Qt::Key_Period, Qt::ControlModifier);
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_TRUE(w.held.sent.empty());
}
