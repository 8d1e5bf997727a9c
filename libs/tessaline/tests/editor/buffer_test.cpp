// The change cycle, the change reports to the host and the undo history per document.
#include "editor_session.hpp"

#include <functional>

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

// Each text the buffer held, read back from its revision after the edits that followed it.
TEST(EditorBuffer, EarlierTextsComeBackFromTheKeptEdits) {
    struct Step {
        Range range;
        QString text;
    };
    const std::vector<Step> steps = {
        {{5, 0}, QStringLiteral("x")},         // typed in the middle
        {{5, 1}, QString()},                   // and taken back
        {{0, 0}, QStringLiteral("# ")},        // at the start
        {{13, 0}, QStringLiteral(" tail\n")},  // at the end
        {{2, 5}, QStringLiteral("HELLO")},     // replaced, same length
        {{2, 5}, QStringLiteral("HELLO")},     // the same text again: no new revision
        {{0, 19}, QStringLiteral("")},         // everything
        {{0, 0}, QStringLiteral("new")},
    };
    TextBuffer buffer;
    buffer.load(QStringLiteral("hello world"));
    buffer.keepEditsSince(buffer.revision());
    std::vector<std::pair<std::uint64_t, QString>> seen{{buffer.revision(), buffer.text()}};
    for (const Step& step : steps) {
        const auto before = buffer.revision();
        ASSERT_TRUE(buffer.replace(step.range, step.text, EditOrigin::Paste)) << step.text.toStdString();
        if (seen.back().second == buffer.text()) {
            EXPECT_EQ(buffer.revision(), before);
        } else {
            seen.emplace_back(buffer.revision(), buffer.text());
        }
    }
    for (const auto& [revision, text] : seen) EXPECT_EQ(buffer.textAt(revision), text) << revision;
    // Letting go of the older edits keeps the later texts.
    buffer.keepEditsSince(seen[3].first);
    for (std::size_t i = 3; i < seen.size(); ++i) EXPECT_EQ(buffer.textAt(seen[i].first), seen[i].second);
}

// The host hears of every change in order, each with its own text, and what it last heard stays the synced
// text until the next write runs; a load keeps what was queued before it.
TEST(EditorBuffer, TextBindingWritesEachChangeWithItsOwnText) {
    struct Case {
        const char* name;
        bool rawSource;
        bool reloadBeforeTheWrites;
        std::vector<QString> writes;
        QString synced;
    };
    const std::vector<Case> cases = {
        {"two keys in one turn",
         false,
         false,
         {QStringLiteral("abx"), QStringLiteral("abxy")},
         QStringLiteral("abxy")},
        {"raw source", true, false, {QStringLiteral("abx"), QStringLiteral("abxy")}, QStringLiteral("abxy")},
        {"a load before the writes run",
         false,
         true,
         {QStringLiteral("abx"), QStringLiteral("abxy")},
         QStringLiteral("abxy")},
    };
    for (const Case& c : cases) {
        EditorConfiguration configuration = test::defaultConfiguration();
        configuration.rawSourceMode = c.rawSource;
        Session s(configuration);
        std::vector<QString> writes;
        s.coordinator.onTextBindingWrite = [&](const QString& t) { writes.push_back(t); };
        s.load(QStringLiteral("ab|"));
        s.typeText(QStringLiteral("x"));
        s.typeText(QStringLiteral("y"));
        EXPECT_EQ(s.coordinator.lastSyncedText(), QStringLiteral("ab")) << c.name;
        if (c.reloadBeforeTheWrites)
            s.coordinator.rebuildDocument(QStringLiteral("other"), false, std::nullopt);
        Session::drain();
        EXPECT_EQ(writes, c.writes) << c.name;
        EXPECT_EQ(s.coordinator.lastSyncedText(), c.synced) << c.name;
        if (!c.reloadBeforeTheWrites && !c.rawSource) {
            EXPECT_EQ(s.coordinator.lastComputedStorage(), s.buffer.text()) << c.name;
        }
    }
}

// The writes still queued, made at once: the newest text of the document shown, written before the turn
// that would have made them, which then writes nothing more; a write made in a document left is dropped.
TEST(EditorBuffer, AHandOverWritesTheNewestQueuedTextAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Session&)> type;
        std::vector<QString> writes;
    };
    const std::vector<Case> cases = {
        {"two keys in one turn",
         [](Session& s) {
             s.typeText(QStringLiteral("x"));
             s.typeText(QStringLiteral("y"));
         },
         {QStringLiteral("abxy")}},
        {"nothing typed", [](Session&) {}, {}},
        {"typed, then another document shown",
         [](Session& s) {
             s.typeText(QStringLiteral("x"));
             s.coordinator.documentId = QStringLiteral("b");
         },
         {}},
        {"typed in a document left and in the one shown",
         [](Session& s) {
             s.typeText(QStringLiteral("x"));
             s.coordinator.documentId = QStringLiteral("b");
             s.typeText(QStringLiteral("z"));
         },
         {QStringLiteral("abxz")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        std::vector<QString> writes;
        s.coordinator.onTextBindingWrite = [&](const QString& t) { writes.push_back(t); };
        s.coordinator.documentId = QStringLiteral("a");
        s.load(QStringLiteral("ab|"));
        c.type(s);
        s.coordinator.handOverTextBindingWrites();
        EXPECT_EQ(writes, c.writes);
        if (!c.writes.empty()) {
            EXPECT_EQ(s.coordinator.lastSyncedText(), c.writes.back());
        }
        Session::drain();
        EXPECT_EQ(writes, c.writes);
    }
}

}  // namespace
}  // namespace tessaline
