// The note's find bar, driven by keys alone to whatever has the keyboard: Ctrl+F in the text, typing,
// Return, Shift+Return, F3 and Escape, as a person at the keyboard does.
#include "Editor/MarkdownEditor.hpp"
#include "Editor/NoteFindBar.hpp"
#include "Keyboard.hpp"

#include <gtest/gtest.h>

#include <tessaline/attributes.hpp>
#include <tessaline/view/markdown_text_view.hpp>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Note {
    QWidget window;
    QString text = QStringLiteral("Buy milk.\nThe Milk went sour.\nMore mílk tomorrow.");
    QScrollArea* area = new QScrollArea(&window);
    MarkdownEditor* editor = nullptr;

    Note() {
        MarkdownEditor::Inputs in;
        in.text = {[this] { return text; }, [this](QString t) { text = std::move(t); }};
        in.documentID = QStringLiteral("notes-find");
        editor = new MarkdownEditor(in);
        area->setWidgetResizable(true);
        area->setWidget(editor);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        window.resize(640, 420);
        window.show();
        window.activateWindow();
    }
    tessaline::MarkdownTextView* view() const { return editor->textView(); }
    NoteFindBar* bar() const { return area->findChild<NoteFindBar*>(); }
    QString count() const { return bar()->findChild<QLabel*>(QStringLiteral("noteFindCount"))->text(); }
    // How many runs of the text carry the find paint.
    int painted() const {
        int runs = 0;
        auto& store = view()->buffer().attributes();
        store.forEachRun({0, store.length()},
                         [&](tessaline::Range, std::uint32_t, const tessaline::TextAttributes& a) {
                             if (a.count(tessaline::AttributeKey::FindHighlight)) ++runs;
                         });
        return runs;
    }
};

void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), modifiers);
}

}  // namespace

TEST(NoteFindBar, ControlFFindsAsYouTypeStepsRoundAndEscapeReturnsToTheMatch) {
    Note note;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&note.window));
    ASSERT_TRUE(clickInto(note.view()));
    note.view()->setSelection({0, 0});
    ASSERT_EQ(QApplication::focusWidget(), note.view());

    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(note.bar());
    EXPECT_TRUE(note.bar()->isVisible());
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << "the keyboard is not in the find field";
    EXPECT_EQ(field->objectName(), QStringLiteral("noteFindField"));

    // Without case or accents: "milk", "Milk", "mílk".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("milk"));
    EXPECT_EQ(note.count(), QStringLiteral("1 of 3"));
    EXPECT_EQ(note.painted(), 3);
    EXPECT_EQ(note.text, QStringLiteral("Buy milk.\nThe Milk went sour.\nMore mílk tomorrow."))
        << "the letters went into the note";

    key(Qt::Key_Return);
    EXPECT_EQ(note.count(), QStringLiteral("2 of 3"));
    key(Qt::Key_F3);
    EXPECT_EQ(note.count(), QStringLiteral("3 of 3"));
    key(Qt::Key_Return);
    EXPECT_EQ(note.count(), QStringLiteral("1 of 3")) << "next goes round the end";
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(note.count(), QStringLiteral("3 of 3")) << "previous goes round the start";
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(note.count(), QStringLiteral("2 of 3"));

    key(Qt::Key_Escape);
    EXPECT_FALSE(note.bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), note.view());
    EXPECT_EQ(note.view()->selection(), (tessaline::Range{14, 4})) << "the second match, \"Milk\"";
    EXPECT_EQ(note.painted(), 0);

    // Typing goes on in the text, over the selected match.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cream"));
    const QString typed = QStringLiteral("Buy milk.\nThe Cream went sour.\nMore mílk tomorrow.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return note.text == typed; }, 2000)) << note.text.toStdString();
}

TEST(NoteFindBar, AQueryThatIsNowhereSaysSoAndAnEmptyOneSaysNothing) {
    Note note;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&note.window));
    ASSERT_TRUE(clickInto(note.view()));
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(note.bar());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cheese"));
    EXPECT_EQ(note.count(), QStringLiteral("No matches"));
    key(Qt::Key_Return);
    EXPECT_EQ(note.count(), QStringLiteral("No matches"));
    for (int i = 0; i < 6; ++i) key(Qt::Key_Backspace);
    EXPECT_EQ(note.count(), QString());
    EXPECT_EQ(note.painted(), 0);

    // Opened again, the bar comes back with its query selected, so typing replaces it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sour"));
    key(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), note.view());
    key(Qt::Key_F, Qt::ControlModifier);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->selectedText(), QStringLiteral("sour"));
    EXPECT_EQ(note.count(), QStringLiteral("1 of 1"));
}
