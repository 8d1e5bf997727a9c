// Edits in a long note against a fresh layout of the edited text: positions, tops, carets and hits, read
// paragraph by paragraph while the shifts of earlier edits are still to be applied.
#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_layout.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kEditsEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

const FontSpec kBody = resolvedFontSpec(QString(), 13);
const FontSpec kHeading = resolvedFontSpec(QString(), 20);
constexpr double kWidth = 300;

// Headings with spacing before them, table rows with taller lines and spacing after, body paragraphs that
// wrap, and one paragraph long enough to go in segments: about 4,000 paragraphs.
QString noteText() {
    QString text;
    for (int i = 0; i < 4000; ++i) {
        if (i % 10 == 0)
            text += QStringLiteral("# Heading %1\n").arg(i);
        else if (i % 10 == 5)
            text += QStringLiteral("| cell %1 | more |\n").arg(i);
        else
            text += QStringLiteral("p%1 some words of a paragraph that wraps in a narrow column\n").arg(i);
        if (i == 2000) {
            text += QStringLiteral("LONG ");
            while (text.size() < text.indexOf(QStringLiteral("LONG ")) + 40 * 1024)
                text += QStringLiteral("several words of a sentence ");
            text += u'\n';
        }
    }
    return text;
}

// Attributes that follow from the text alone, so an edited note and a fresh one get the same.
void styleFromText(const QString& text, AttributeStore& store) {
    store.reset(text.size());
    store.setAttributes({0, text.size()}, {{AttributeKey::Font, kBody}});
    ParagraphStyle heading;
    heading.paragraphSpacingBefore = 6;
    ParagraphStyle row;
    row.minimumLineHeight = 22;
    row.paragraphSpacing = 3;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(u'\n', at);
        end = end < 0 ? text.size() : end + 1;
        if (text[at] == u'#') {
            store.addAttribute(AttributeKey::Font, kHeading, {at, end - at});
            store.addAttribute(AttributeKey::Paragraph, heading, {at, end - at});
        } else if (text[at] == u'|') {
            store.addAttribute(AttributeKey::Paragraph, row, {at, end - at});
        }
        at = end;
    }
}

struct Note {
    QString text;
    AttributeStore store;
    MarkdownLayout layout{&text, &store};
    explicit Note(QString t, MarkdownLayout::Shaping shaping = MarkdownLayout::Shaping::Now)
        : text(std::move(t)), store(text.size()) {
        styleFromText(text, store);
        layout.setWidth(kWidth);
        layout.relayout(shaping);
    }
    void edit(qsizetype start, qsizetype length, const QString& with,
              MarkdownLayout::Shaping shaping = MarkdownLayout::Shaping::Now) {
        text.replace(start, length, with);
        styleFromText(text, store);
        layout.textEdited(start, length, with.size(), shaping);
        // As the editor does: the edited paragraphs restyled.
        layout.restyled(Range{start, with.size()});
    }
};

// Carets, hits and the paragraph of a position where the lagging shifts matter most: at the end of the
// note and far below the edit; read before anything walks the whole layout.
void expectSameProbes(const Note& edited, const Note& fresh) {
    const qsizetype n = fresh.text.size();
    for (qsizetype at : {n, n - 5, n / 2, n / 3, qsizetype{1}}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(edited.layout.paragraphAt(at), fresh.layout.paragraphAt(at));
        const QRectF caret = edited.layout.caretRect(at), expected = fresh.layout.caretRect(at);
        EXPECT_DOUBLE_EQ(caret.x(), expected.x());
        EXPECT_NEAR(caret.y(), expected.y(), 1e-6);
        EXPECT_EQ(edited.layout.hitTest({caret.x() + 0.01, caret.center().y()}),
                  fresh.layout.hitTest({expected.x() + 0.01, expected.center().y()}));
    }
    const double bottom = fresh.layout.height();
    EXPECT_NEAR(edited.layout.height(), bottom, 1e-6);
    EXPECT_EQ(edited.layout.textRangeIn(bottom - 500, bottom),
              fresh.layout.textRangeIn(bottom - 500, bottom));
    EXPECT_EQ(edited.layout.paragraphAtHeight(bottom - 1), fresh.layout.paragraphAtHeight(bottom - 1));
}

// Every paragraph read one by one, as painting reads them.
void expectSameParagraphs(const Note& edited, const Note& fresh) {
    ASSERT_EQ(edited.layout.paragraphCount(), fresh.layout.paragraphCount());
    for (std::size_t i = 0; i < fresh.layout.paragraphCount(); ++i) {
        const auto& p = edited.layout.placed(i);
        const auto& q = fresh.layout.placed(i);
        ASSERT_EQ(p.range, q.range) << i;
        ASSERT_EQ(p.terminator, q.terminator) << i;
        ASSERT_NEAR(p.top, q.top, 1e-6) << i;
        ASSERT_DOUBLE_EQ(p.height, q.height) << i;
    }
}

// Each paragraph goes on from the one before and sits below it: the shifts of all runs applied.
void expectPlacedInTurn(const Note& note) {
    const std::size_t count = note.layout.paragraphCount();
    for (std::size_t i = 1; i < count; ++i) {
        const auto& before = note.layout.placed(i - 1);
        const auto& p = note.layout.placed(i);
        ASSERT_EQ(p.range.location, before.withTerminator().end()) << i;
        ASSERT_NEAR(
            p.top,
            before.top + before.height + before.style.paragraphSpacing + p.style.paragraphSpacingBefore, 1e-6)
            << i;
    }
    EXPECT_EQ(note.layout.placed(count - 1).withTerminator().end(), note.text.size());
}

struct Edit {
    const char* name;
    QString anchor;  // the edit starts this far into the first match; empty: at the end of the text
    qsizetype offset;
    qsizetype removed;
    QString inserted;
};

std::vector<Edit> edits() {
    return {
        {"a letter at the top", QStringLiteral("# Heading 0"), 3, 0, QStringLiteral("x")},
        {"a letter taken at the top", QStringLiteral("# Hx"), 3, 1, QString()},
        {"a letter in the middle", QStringLiteral("p1503 "), 2, 0, QStringLiteral("y")},
        {"words that wrap to a new line", QStringLiteral("p1y503 "), 4, 0,
         QStringLiteral("more and more words that wrap the paragraph onto another line ")},
        {"a new paragraph in the middle", QStringLiteral("p1504 "), 0, 0, QStringLiteral("split here\n")},
        {"two paragraphs joined", QStringLiteral("p1506 "), -1, 1, QString()},
        {"a heading made body text", QStringLiteral("# Heading 1510"), 0, 2, QString()},
        {"a table row widened", QStringLiteral("| cell 2505 |"), 2, 0, QStringLiteral("wider ")},
        {"a table row added", QStringLiteral("| wider cell 2505 |"), 0, 0,
         QStringLiteral("| added | row |\n")},
        {"a letter at the end", QString(), 0, 0, QStringLiteral("!")},
        {"a paragraph at the end", QString(), 0, 0, QStringLiteral("\nlast words")},
        {"many paragraphs pasted near the top", QStringLiteral("p12 "), 0, 0,
         QStringLiteral("pasted line\n").repeated(600)},
        {"many paragraphs removed near the end", QStringLiteral("p3501 "), 0, 10000, QString()},
    };
}

qsizetype startOf(const Edit& e, const QString& text) {
    if (e.anchor.isEmpty()) return text.size();
    const qsizetype at = text.indexOf(e.anchor);
    EXPECT_GE(at, 0) << e.name;
    return at + e.offset;
}

TEST(MarkdownLayoutEdits, EachEditAndItsUndoLeaveAFreshLayoutsGeometry) {
    const QString original = noteText();
    Note note(original);
    struct Done {
        qsizetype start;
        QString removed, inserted;
    };
    std::vector<Done> done;
    int checks = 0;
    for (const Edit& e : edits()) {
        SCOPED_TRACE(e.name);
        const qsizetype start = startOf(e, note.text);
        done.push_back({start, note.text.mid(start, e.removed), e.inserted});
        note.edit(start, e.removed, e.inserted);
        const Note fresh(note.text);
        expectSameProbes(note, fresh);
        // Every other edit the paragraphs are read whole; the rest leave their shifts to the next edit.
        if (++checks % 2 == 0) {
            expectPlacedInTurn(note);
            expectSameParagraphs(note, fresh);
        }
    }
    // Taken back last first, as undo does: the note as it was.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        note.edit(it->start, it->inserted.size(), it->removed);
        expectSameProbes(note, Note(note.text));
    }
    ASSERT_EQ(note.text, original);
    expectSameParagraphs(note, Note(original));
}

// Edits inside a paragraph held in segments cut it where a fresh layout may not, so only what follows it is
// compared with a fresh layout: the same ranges, and tops that differ by one height throughout.
TEST(MarkdownLayoutEdits, EditsAcrossSegmentsMoveEverythingBelowAlike) {
    Note note(noteText());
    struct Step {
        qsizetype offset, removed;
        QString inserted;
    };
    for (const Step& step :
         {Step{20000, 0, QStringLiteral("z")}, Step{30000, 0, QStringLiteral("\n")},
          Step{5000, 12000, QString()}, Step{100, 0, QStringLiteral("more words ").repeated(900)},
          Step{1, 1, QString()}}) {
        SCOPED_TRACE(step.offset);
        note.edit(note.text.indexOf(QStringLiteral("LONG ")) + step.offset, step.removed, step.inserted);
        const Note fresh(note.text);
        // The tail, from the end of the note back to the paragraph after the long one.
        const qsizetype after = note.text.indexOf(QStringLiteral("p2001 "));
        const std::size_t tail = fresh.layout.paragraphCount() - fresh.layout.paragraphAt(after);
        ASSERT_LE(tail, note.layout.paragraphCount());
        const auto at = [](const Note& n, std::size_t k) -> const MarkdownLayout::Paragraph& {
            return n.layout.placed(n.layout.paragraphCount() - 1 - k);
        };
        const double moved = at(note, tail - 1).top - at(fresh, tail - 1).top;
        for (std::size_t k = 0; k < tail; ++k) {
            ASSERT_EQ(at(note, k).range, at(fresh, k).range) << k;
            ASSERT_NEAR(at(note, k).top - at(fresh, k).top, moved, 1e-6) << k;
        }
        const qsizetype end = note.text.size();
        EXPECT_EQ(note.layout.hitTest(note.layout.caretRect(end).center()), end);
        expectPlacedInTurn(note);
    }
}

// Keys while the note is still being laid out in slices: each lands where it was typed, the caret is on
// its line at once, and the note ends as a fresh layout of the typed text.
TEST(MarkdownLayoutEdits, KeysBetweenOpeningSlicesLandWhereTyped) {
    Note note(noteText(), MarkdownLayout::Shaping::Deferred);
    ASSERT_TRUE(note.layout.hasPending());
    note.layout.textRangeIn(0, 600);  // the first screen
    const QString typed = QStringLiteral("typed while opening\n");
    qsizetype at = note.text.indexOf(QStringLiteral("p2503 ")) + 3;
    int slices = 0;
    for (QChar c : typed) {
        note.edit(at, 0, QString(c), MarkdownLayout::Shaping::Deferred);
        ++at;
        const Note fresh(note.text);
        EXPECT_EQ(note.layout.paragraphAt(at), fresh.layout.paragraphAt(at));
        const QRectF caret = note.layout.caretRect(at);
        EXPECT_DOUBLE_EQ(caret.x(), fresh.layout.caretRect(at).x());
        EXPECT_EQ(note.layout.hitTest({caret.x() + 0.01, caret.center().y()}), at);
        if (note.layout.layOutPendingFor(1)) ++slices;
    }
    EXPECT_GT(slices, 0) << "the keys met the slices";
    EXPECT_TRUE(note.text.contains(QStringLiteral("p25typed while opening\n03 ")));
    while (note.layout.layOutPendingFor(2)) ASSERT_LT(++slices, 100000);
    const Note fresh(note.text);
    expectSameProbes(note, fresh);
    expectSameParagraphs(note, fresh);
}

}  // namespace
}  // namespace tessaline
