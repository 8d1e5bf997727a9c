// The change cycle, the change reports to the host and the undo history per document.
#include "editor_session.hpp"

namespace tessaline {
namespace {

using test::Session;

TEST(EditorBuffer, OneTypedCharacterIsOneMutation) {
    Session s;
    s.load(QStringLiteral("ab|"));
    s.typeText(QStringLiteral("c"));
    ASSERT_EQ(s.mutations.size(), 1u);
    EXPECT_EQ(s.mutations[0], (MarkdownTextMutation{{2, 0}, QStringLiteral("c")}));
}

TEST(EditorBuffer, PasteOfParagraphsIsOneMutation) {
    Session s;
    s.load(QStringLiteral("x|"));
    s.buffer.replace(s.buffer.selection(), QStringLiteral("one\n\ntwo\n\nthree"), EditOrigin::Paste);
    ASSERT_EQ(s.mutations.size(), 1u);
    EXPECT_EQ(s.mutations[0].replacement, QStringLiteral("one\n\ntwo\n\nthree"));
}

TEST(EditorBuffer, TwoChangesBeforeOneDidChangeReportNone) {
    Session s;
    s.load(QStringLiteral("a b c|"));
    ASSERT_TRUE(s.buffer.replaceRanges({{0, 1}, {4, 1}}, QStringLiteral("z"), EditOrigin::Paste));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("z b z"));
    EXPECT_TRUE(s.mutations.empty());
}

TEST(EditorBuffer, VetoedChangeLeavesNothingPending) {
    Session s;
    s.load(QStringLiteral("\t\t\t- deep|"));
    s.run({QStringLiteral("<tab>")});  // at the nesting limit: refused, no edit of its own
    EXPECT_FALSE(s.buffer.change.pendingEditedRange.has_value());
    EXPECT_EQ(s.buffer.change.pendingEditCount, 0);
    s.typeText(QStringLiteral("x"));
    ASSERT_EQ(s.mutations.size(), 1u);
}

TEST(EditorBuffer, OutOfRangeChangeIsRefused) {
    Session s;
    s.load(QStringLiteral("abc|"));
    EXPECT_FALSE(s.buffer.replace({2, 5}, QStringLiteral("x"), EditOrigin::Typing));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("abc"));
    EXPECT_EQ(s.buffer.attributes().length(), 3);
}

TEST(EditorBuffer, InsertedTextTakesTypingAttributes) {
    Session s;
    s.load(QStringLiteral("**bold**|"));
    s.typeText(QStringLiteral("x"));
    const auto& a = s.buffer.attributes().attributesAt(8);
    const auto font = std::get<FontSpec>(a.at(AttributeKey::Font));
    EXPECT_FALSE(font.bold);  // new text starts in the base look, not in bold
}

TEST(EditorBuffer, UndoRestoresTextAndAttributes) {
    Session s;
    s.load(QStringLiteral("# Title\n\n**bold** and *it*|"));
    const QString before = s.buffer.text();
    s.buffer.setSelection({2, 5});
    const auto unitsBefore = test::units(s.buffer.attributes());
    s.typeText(QStringLiteral("Other words"));
    s.buffer.undo();
    EXPECT_EQ(s.buffer.text(), before);
    EXPECT_EQ(test::units(s.buffer.attributes()), unitsBefore);
}

TEST(EditorBuffer, EleventhDocumentEvictsTheOldest) {
    Session s;
    for (int i = 0; i < 11; ++i) {
        s.coordinator.documentId = QStringLiteral("doc%1").arg(i);
        s.coordinator.touchUndoRecency(s.coordinator.documentKey());
        s.typeText(QStringLiteral("x"));
        EXPECT_TRUE(s.coordinator.hasUndoHistory(QStringLiteral("doc%1").arg(i)));
    }
    EXPECT_FALSE(s.coordinator.hasUndoHistory(QStringLiteral("doc0")));
    EXPECT_TRUE(s.coordinator.hasUndoHistory(QStringLiteral("doc1")));
    EXPECT_EQ(s.coordinator.undoRecency().size(), 10u);
    // Showing a document again moves it to the recent end without a duplicate.
    s.coordinator.touchUndoRecency(QStringLiteral("doc1"));
    EXPECT_EQ(s.coordinator.undoRecency().back(), QStringLiteral("doc1"));
    EXPECT_EQ(s.coordinator.undoRecency().size(), 10u);
}

TEST(EditorBuffer, UndoHistoryWithoutDocumentIsDefault) {
    Session s;
    s.typeText(QStringLiteral("x"));
    EXPECT_TRUE(s.coordinator.hasUndoHistory(QStringLiteral("__default__")));
}

TEST(EditorBuffer, StaleBaselineClearsHistoryOnce) {
    Session s;
    s.load(QStringLiteral("a|"));
    s.typeText(QStringLiteral("b"));
    ASSERT_TRUE(s.buffer.undoStack()->canUndo());
    s.coordinator.recordUndoBaseline(std::nullopt, QStringLiteral("ab"));  // equal: history kept
    s.typeText(QStringLiteral("c"));
    EXPECT_TRUE(s.buffer.undoStack()->canUndo());
    s.coordinator.recordUndoBaseline(std::nullopt, QStringLiteral("other text"));
    s.buffer.breakUndoCoalescing();
    s.typeText(QStringLiteral("d"));  // the history was made on another text: dropped before this change
    EXPECT_EQ(s.buffer.undoStack()->count(), 1);
}

TEST(EditorBuffer, LeftSelectionNeedsTheSameText) {
    Session s;
    s.coordinator.rememberLeftSelection(QStringLiteral("n"), {2, 3}, QStringLiteral("hello"));
    EXPECT_FALSE(s.coordinator.takeLeftSelection(QStringLiteral("n"), QStringLiteral("changed")));
    EXPECT_EQ(s.coordinator.takeLeftSelection(QStringLiteral("n"), QStringLiteral("hello")), (Range{2, 3}));
    EXPECT_FALSE(s.coordinator.takeLeftSelection(QStringLiteral("n"), QStringLiteral("hello")));
}

TEST(EditorBuffer, TextBindingGetsStoredFormAndDropsWritesForAnotherDocument) {
    Session s;
    std::vector<QString> writes;
    s.coordinator.onTextBindingWrite = [&](const QString& t) { writes.push_back(t); };
    s.coordinator.documentId = QStringLiteral("a");
    s.load(QStringLiteral("see [[Plan\u00a6n1]] |"));
    EXPECT_EQ(s.buffer.text(), QStringLiteral("see [[Plan]] "));
    s.typeText(QStringLiteral("x"));
    Session::drain();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], QStringLiteral("see [[Plan|n1]] x"));
    s.typeText(QStringLiteral("y"));
    s.coordinator.documentId = QStringLiteral("b");  // switched before the queued write runs
    Session::drain();
    EXPECT_EQ(writes.size(), 1u);
}

}  // namespace
}  // namespace tessaline
