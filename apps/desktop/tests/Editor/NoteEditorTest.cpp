// The application's editor embedding: its configuration, the margin rule, the text view's identity and
// the click target under the text.
#include "Editor/MarkdownEditor.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(NoteEditor, configurationGivesEveryHeadingTheSameSizeAndTheMarkersTheMargin) {
    const tessaline::EditorConfiguration c = MarkdownEditor::editorConfiguration(20);
    EXPECT_EQ(c.markdown.headings.fontMultipliers, std::vector<double>(6, 8.0 / 7.0));
    EXPECT_EQ(c.markdown.headings.topSpacingEm, std::vector<double>(6, 0.625));
    EXPECT_EQ(c.markdown.headings.markerPlacement, tessaline::HeadingStyle::MarkerPlacement::LeadingMargin);
    EXPECT_EQ(c.markdown.textInsets.horizontal, 20);
    EXPECT_EQ(c.markdown.textInsets.vertical, 0);
    ASSERT_EQ(c.markdown.extensions.size(), 2u);
    EXPECT_TRUE(c.markdown.services.syntaxHighlighter->highlight("int x;", QStringLiteral("cpp")).empty());
    EXPECT_EQ(MarkdownEditor::defaultMargin(), std::min(MarkdownEditor::markerGutterWidth(), 32.0));
    // Disabled text (a wiki link to nothing) is the system's tertiary label, not a design colour.
    EXPECT_EQ(c.markdown.theme.disabledText, tessaline::Color::system(tessaline::Color::Role::TertiaryLabel));
}

TEST(NoteEditor, marginGrowsWithThePageUpToTheMarkerGutter) {
    const double gutter = MarkdownEditor::markerGutterWidth();
    struct Case {
        int width;
        double margin;
    };
    const Case cases[] = {{500, std::min(32.0, gutter)},
                          {704, std::min(32.0, gutter)},
                          {724, std::min(42.0, gutter)},
                          {1400, gutter}};
    for (const Case& c : cases) EXPECT_EQ(MarginEditor::marginFor(c.width), c.margin) << c.width;
}

struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QString text = QStringLiteral("first line\nsecond line");

    MarkdownEditor* add(bool editable, AccessibilityID id = AccessibilityID::noteNotes) {
        MarkdownEditor::Inputs in;
        in.text = {[this] { return text; }, [this](QString t) { text = std::move(t); }};
        in.id = id;
        in.documentID = QStringLiteral("notes-X");
        in.isEditable = editable;
        in.placeholder = QStringLiteral("Write your notes");
        auto* editor = new MarkdownEditor(in, window.get());
        if (!window->layout()) new QVBoxLayout(window.get());
        window->layout()->addWidget(editor);
        return editor;
    }
    void show() {
        window->resize(500, 400);
        window->show();
        QCoreApplication::processEvents();
    }
};

TEST(NoteEditor, theTextViewCarriesItsIdentifierLabelAndPlaceholder) {
    Window w;
    MarkdownEditor* editor = w.add(true, AccessibilityID::noteEnhancedEditor);
    w.show();
    EXPECT_EQ(editor->textView()->objectName(), QStringLiteral("noteEnhancedEditor"));
    EXPECT_EQ(editor->textView()->accessibleName(), QStringLiteral("Notes"));
    EXPECT_EQ(editor->textView()->placeholder(), QStringLiteral("Write your notes"));
    EXPECT_EQ(editor->textView()->configuration().markdown.textInsets.horizontal,
              MarkdownEditor::defaultMargin());
}

TEST(NoteEditor, aClickUnderTheTextPutsTheCaretAtTheEndOfAnEditableEditorOnly) {
    for (bool editable : {true, false}) {
        Window w;
        MarkdownEditor* editor = w.add(editable);
        w.show();
        editor->textView()->setSelection({0, 0});
        // Showing the window may have focused the text view: the click alone decides.
        editor->textView()->clearFocus();
        ASSERT_FALSE(editor->textView()->hasFocus()) << editable;
        const QPoint below(editor->width() / 2, editor->height() - 5);
        QWidget* target = editor->childAt(below);
        ASSERT_TRUE(target) << editable;
        ASSERT_NE(target, editor->textView()) << editable;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(editor, below));
        QCoreApplication::processEvents();
        const qsizetype end = editor->textView()->displayText().size();
        EXPECT_EQ(editor->textView()->selection(), (tessaline::Range{editable ? end : 0, 0})) << editable;
        EXPECT_EQ(editor->textView()->hasFocus(), editable) << editable;
    }
}

}  // namespace
