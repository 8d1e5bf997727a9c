#include "gui_app.hpp"

#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/markdown_styler.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace tessaline {
namespace {

[[maybe_unused]] auto* const kLayoutEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

const FontSpec kBody = resolvedFontSpec(QString(), 13);
const FontSpec kMarker = resolvedFontSpec(QString(), 0.1);

struct Doc {
    QString text;
    AttributeStore store;
    MarkdownLayout layout{&text, &store};
    explicit Doc(QString t) : text(std::move(t)), store(text.size()) {
        store.setAttributes({0, text.size()}, {{AttributeKey::Font, kBody}});
    }
};

TEST(MarkdownLayoutGeometry, HiddenRunsTakeNoWidth) {
    Doc hidden(QStringLiteral("**bold** x"));
    for (Range marker : {Range{0, 2}, Range{6, 2}}) {
        hidden.store.addAttributes({{AttributeKey::Font, kMarker}, {AttributeKey::Kern, -kMarker.pointSize}},
                                   marker);
    }
    hidden.layout.relayout();
    Doc plain(QStringLiteral("bold x"));
    plain.layout.relayout();
    EXPECT_NEAR(hidden.layout.characterLocation(2)->x, 0, 0.5);
    EXPECT_NEAR(hidden.layout.characterLocation(6)->x, plain.layout.characterLocation(4)->x, 0.5);
    EXPECT_NEAR(hidden.layout.characterLocation(9)->x, plain.layout.characterLocation(5)->x, 0.5);
}

TEST(MarkdownLayoutGeometry, LineHeightsSpacingAndCollapsedParagraphs) {
    Doc doc(QStringLiteral("one\ntwo\nthree\n"));
    ParagraphStyle tall;
    tall.minimumLineHeight = tall.maximumLineHeight = 40;
    tall.paragraphSpacing = 5;
    ParagraphStyle collapsed;
    collapsed.maximumLineHeight = 1;
    ParagraphStyle spaced;
    spaced.paragraphSpacingBefore = 7;
    doc.store.addAttribute(AttributeKey::Paragraph, tall, {0, 4});
    doc.store.addAttribute(AttributeKey::Paragraph, collapsed, {4, 4});
    doc.store.addAttribute(AttributeKey::Paragraph, spaced, {8, 6});
    doc.layout.relayout();
    const auto& ps = doc.layout.paragraphs();
    ASSERT_EQ(ps.size(), 4u);  // the empty paragraph after the last break holds the caret
    EXPECT_DOUBLE_EQ(ps[0].height, 40);
    EXPECT_DOUBLE_EQ(ps[1].height, 1);
    EXPECT_DOUBLE_EQ(ps[1].top, 45);
    EXPECT_DOUBLE_EQ(ps[2].top, 53);
    EXPECT_EQ(ps[3].range, (Range{14, 0}));
    EXPECT_DOUBLE_EQ(doc.layout.caretRect(0).height(), 40);
}

TEST(MarkdownLayoutGeometry, CaretRectsAndHitTestsAgree) {
    Doc doc(
        QStringLiteral("A long first paragraph that wraps over several lines in a narrow column.\r\n"
                       "Zwei e\u0301 Zeilen\u2028mit Umbruch.\n\nEnd"));
    doc.layout.setWidth(120);
    doc.layout.relayout();
    ASSERT_GT(doc.layout.paragraphs()[0].layout->lineCount(), 2);
    EXPECT_EQ(doc.layout.paragraphs()[0].terminator, 2);
    for (qsizetype pos = 0; pos <= doc.text.size(); ++pos) {
        const QRectF caret = doc.layout.caretRect(pos);
        const qsizetype hit = doc.layout.hitTest({caret.x() + 0.01, caret.center().y()});
        const auto& p = doc.layout.paragraphs()[doc.layout.paragraphAt(pos)];
        if (pos > p.range.end()) continue;  // inside a CRLF: no caret stop
        // Inside "e" + combining accent is no caret stop: the hit lands on a boundary of the cluster.
        if (pos < doc.text.size() && doc.text[pos].category() == QChar::Mark_NonSpacing) {
            EXPECT_TRUE(hit == pos - 1 || hit == pos + 1) << hit;
            continue;
        }
        EXPECT_EQ(hit, pos) << "position " << pos << " caret " << caret.x() << "," << caret.y() << " h "
                            << caret.height();
    }
}

TEST(MarkdownLayoutGeometry, EditsRelayOnlyTheirParagraphsAndMatchAFullLayout) {
    Doc doc(QStringLiteral("alpha\nbeta\ngamma\ndelta\n"));
    doc.layout.setWidth(300);
    doc.layout.relayout();
    const QTextLayout* untouched = doc.layout.paragraphs()[3].layout.get();
    struct Edit {
        qsizetype start, oldLength;
        QString insert;
    };
    for (const Edit& e : {Edit{7, 0, QStringLiteral("X")}, Edit{5, 1, QString()},
                          Edit{2, 0, QStringLiteral("\n\n")}, Edit{0, 3, QStringLiteral("a\r\nb")}}) {
        doc.text.replace(e.start, e.oldLength, e.insert);
        doc.store.reset(doc.text.size());
        doc.store.setAttributes({0, doc.text.size()}, {{AttributeKey::Font, kBody}});
        doc.layout.textEdited(e.start, e.oldLength, e.insert.size());
        Doc fresh(doc.text);
        fresh.layout.setWidth(300);
        fresh.layout.relayout();
        ASSERT_EQ(doc.layout.paragraphs().size(), fresh.layout.paragraphs().size());
        for (std::size_t i = 0; i < fresh.layout.paragraphs().size(); ++i) {
            EXPECT_EQ(doc.layout.paragraphs()[i].range, fresh.layout.paragraphs()[i].range) << i;
            EXPECT_DOUBLE_EQ(doc.layout.paragraphs()[i].top, fresh.layout.paragraphs()[i].top) << i;
        }
    }
    EXPECT_EQ(doc.layout.paragraphs()[doc.layout.paragraphs().size() - 2].layout.get(), untouched)
        << "a paragraph the edits never met keeps its layout";
}

TEST(MarkdownLayoutGeometry, AWidthChangeBreaksLinesAsAFreshLayoutDoes) {
    // Short lines that fit, lines that wrap, trailing blanks and a tab-stopped list line, at widths that
    // shrink past and grow back over their breaks.
    const QString text = QStringLiteral(
        "short\nthe team met on Tuesday to review the plan and the open points of the week\n"
        "word      \n\t- item with a tab stop and enough words to wrap somewhere\n\n");
    Doc doc(text);
    ParagraphStyle list;
    list.tabStopCount = 3;
    list.tabStopInterval = 27.5;
    list.headIndent = 40;
    doc.store.addAttribute(AttributeKey::Paragraph, list, {text.indexOf(u'\t'), 10});
    doc.layout.setWidth(600);
    doc.layout.relayout();
    for (double width : {599.0, 300.0, 120.0, 37.0, 121.0, 480.0, 600.0}) {
        doc.layout.setWidth(width);
        Doc fresh(text);
        fresh.store.addAttribute(AttributeKey::Paragraph, list, {text.indexOf(u'\t'), 10});
        fresh.layout.setWidth(width);
        fresh.layout.relayout();
        EXPECT_DOUBLE_EQ(doc.layout.height(), fresh.layout.height()) << width;
        for (qsizetype at = 0; at <= text.size(); ++at)
            ASSERT_EQ(doc.layout.caretRect(at), fresh.layout.caretRect(at)) << width << " at " << at;
    }
}

TEST(MarkdownLayoutGeometry, AWidthChangeAfterEditsBreaksLinesAsAFreshLayoutDoes) {
    // Each edit makes a paragraph of one line wrap, or a wrapped one fit on one line again, or changes the
    // paragraphs around it; the widths that follow must break the lines as a layout made afresh does.
    struct Step {
        qsizetype start, oldLength;
        QString insert;
        double width;
    };
    const QString longer = QStringLiteral(" and then the whole plan for the week, point by point");
    Doc doc(QStringLiteral("short line\nanother short one\nend"));
    doc.layout.setWidth(400);
    doc.layout.relayout();
    for (const Step& step :
         {Step{10, 0, longer, 399}, Step{10, qsizetype(longer.size()), QString(), 398},
          Step{0, 0, QStringLiteral("one more\n"), 120}, Step{27, 0, longer, 400},
          Step{27, qsizetype(longer.size()), QStringLiteral("!"), 90}, Step{0, 9, QString(), 401}}) {
        doc.text.replace(step.start, step.oldLength, step.insert);
        doc.store.reset(doc.text.size());
        doc.store.setAttributes({0, doc.text.size()}, {{AttributeKey::Font, kBody}});
        doc.layout.textEdited(step.start, step.oldLength, step.insert.size());
        doc.layout.relayout();
        doc.layout.setWidth(step.width);
        Doc fresh(doc.text);
        fresh.layout.setWidth(step.width);
        fresh.layout.relayout();
        EXPECT_DOUBLE_EQ(doc.layout.height(), fresh.layout.height()) << step.width;
        for (qsizetype at = 0; at <= doc.text.size(); ++at)
            ASSERT_EQ(doc.layout.caretRect(at), fresh.layout.caretRect(at)) << step.width << " at " << at;
    }
}

TEST(MarkdownLayoutGeometry, RunRectsSpanEveryLineTheRunTouches) {
    Doc doc(QStringLiteral("word word word word word word word word"));
    doc.layout.setWidth(90);
    doc.layout.relayout();
    const auto rects = doc.layout.runRects({0, doc.text.size()});
    ASSERT_EQ(int(rects.size()), doc.layout.paragraphs()[0].layout->lineCount());
    for (std::size_t i = 1; i < rects.size(); ++i) EXPECT_DOUBLE_EQ(rects[i].top(), rects[i - 1].bottom());
    EXPECT_TRUE(doc.layout.runRects({3, 0}).empty());
}

TEST(MarkdownLayoutGeometry, ABandLimitsRunRectsAndNamesTheTextInIt) {
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("word word word word word word ");
    Doc doc(text);
    doc.layout.setWidth(90);
    doc.layout.relayout();
    const auto& p = doc.layout.paragraphs()[0];
    ASSERT_GT(p.layout->lineCount(), 30);
    const double top = p.lineTops[10] + 1, bottom = p.lineTops[12] + 1;
    const auto banded = doc.layout.runRects({0, text.size()}, std::make_pair(top, bottom));
    ASSERT_EQ(banded.size(), 3U) << "lines 10, 11 and 12 meet the band";
    EXPECT_DOUBLE_EQ(banded.front().top(), p.lineTops[10]);
    const Range shown = doc.layout.textRangeIn(top, bottom);
    EXPECT_EQ(shown.location, p.layout->lineAt(10).textStart());
    EXPECT_EQ(shown.end(), p.layout->lineAt(13).textStart());
    EXPECT_EQ(doc.layout.runRects({shown.end() + 1, 3}, std::make_pair(top, bottom)).size(), 0U);
}

TEST(MarkdownLayoutGeometry, NestedListItemsAlignTheirWrappedLines) {
    const QString text = QStringLiteral(
        "- first level item with enough words to wrap onto a second line\n"
        "\t- second level item with enough words to wrap onto a second line\n"
        "\t\t- third level item with enough words to wrap onto a second line");
    MarkdownEditorConfiguration config;
    AttributeStore store(text.size());
    MarkdownStyler::StyleRequest request;
    request.text = &text;
    request.scopes = {{0, text.size()}};
    request.fontName = kBody.family;
    request.fontSize = 13;
    request.configuration = &config;
    MarkdownStyler::applyStyles(request, store);
    MarkdownLayout layout(&text, &store);
    layout.setWidth(260);
    layout.relayout();
    ASSERT_EQ(layout.paragraphs().size(), 3U);
    double previous = -1;
    for (const auto& p : layout.paragraphs()) {
        ASSERT_GE(p.layout->lineCount(), 2);
        const qsizetype content = text.indexOf(QStringLiteral("- "), p.range.location) + 2;
        const double first = layout.characterLocation(content)->x;
        const double wrapped = p.layout->lineAt(1).x();
        EXPECT_NEAR(first, wrapped, 1.0) << "item at " << p.range.location;
        EXPECT_GT(first, previous + config.lists.indentPerLevel - 1) << "each level one indent further";
        previous = first;
    }
}

// However deep a list nests (a note from elsewhere may indent a thousand levels), each item's marker stays in
// the left half of the column and its text on the line: the levels that fit keep a full indent each, the
// deeper ones stand at the half.
TEST(MarkdownLayoutGeometry, DeeplyNestedItemsStayInTheColumn) {
    const std::vector<int> levels{0, 1, 2, 3, 4, 5, 6, 8, 12, 24, 25, 60, 200, 1000};
    QString text;
    for (int level : levels)
        text += QString(level, u'\t') + QStringLiteral("- item at level %1\n").arg(level);
    text.chop(1);
    MarkdownEditorConfiguration config;
    AttributeStore store(text.size());
    MarkdownStyler::StyleRequest request;
    request.text = &text;
    request.scopes = {{0, text.size()}};
    request.fontName = kBody.family;
    request.fontSize = 13;
    request.configuration = &config;
    MarkdownStyler::applyStyles(request, store);
    MarkdownLayout layout(&text, &store);
    const double width = 400;
    layout.setWidth(width);
    layout.relayout();
    ASSERT_EQ(layout.paragraphs().size(), levels.size());
    const double indent = config.lists.indentPerLevel;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& p = layout.paragraphs()[i];
        const qsizetype marker = text.indexOf(u'-', p.range.location);
        const double x = layout.characterLocation(marker)->x;
        if ((levels[i] + 1) * indent <= width / 2)
            EXPECT_NEAR(x, (levels[i] + 1) * indent, 0.5) << "level " << levels[i];
        else
            EXPECT_NEAR(x, width / 2, indent) << "level " << levels[i];
        EXPECT_EQ(p.layout->lineCount(), 1) << "level " << levels[i] << " on one line";
    }
}

// ---- Long texts ----

// A text past what is laid out at once: paragraphs of one line and of several, every one different.
QString longText() {
    QString text;
    for (int i = 0; text.size() < 160 * 1024; ++i) {
        text += i % 3 ? QStringLiteral("line %1\n").arg(i)
                      : QStringLiteral("paragraph %1 with enough words to wrap in a narrow column of text\n")
                            .arg(i);
    }
    return text;
}

TEST(MarkdownLayoutLongText, LaidOutOnDemandItEndsAsAFullLayout) {
    const QString text = longText();
    Doc full(text), lazy(text), forced(text);
    for (Doc* d : {&full, &lazy, &forced}) d->layout.setWidth(200);
    full.layout.relayout();
    lazy.layout.relayout(MarkdownLayout::Shaping::Deferred);
    forced.layout.relayout(MarkdownLayout::Shaping::Deferred);
    ASSERT_TRUE(lazy.layout.hasPending());

    // The first screen asked for is exact: what is above it is laid out.
    const double bottom = 400;
    const Range shown = lazy.layout.textRangeIn(0, bottom);
    EXPECT_EQ(shown, full.layout.textRangeIn(0, bottom));
    for (qsizetype at = 0; at <= shown.end(); at += 7)
        ASSERT_EQ(lazy.layout.caretRect(at), full.layout.caretRect(at)) << at;
    // Far down, a caret is placed on its line at once, below estimated paragraphs.
    const qsizetype far = text.indexOf(QStringLiteral("paragraph 3000 "));
    const QRectF caret = lazy.layout.caretRect(far + 30);
    EXPECT_DOUBLE_EQ(caret.x(), full.layout.caretRect(far + 30).x());
    EXPECT_DOUBLE_EQ(caret.height(), full.layout.caretRect(far + 30).height());
    EXPECT_EQ(lazy.layout.hitTest(caret.center()), far + 30);
    EXPECT_TRUE(lazy.layout.hasPending());

    int slices = 0;
    while (lazy.layout.layOutPendingFor(2)) ASSERT_LT(++slices, 100000);
    EXPECT_FALSE(forced.layout.paragraphs().empty());
    EXPECT_FALSE(forced.layout.hasPending()) << "the whole list is laid out for who asks for it";
    for (const Doc* d : {&lazy, &forced}) {
        const auto& ps = d->layout.placedParagraphs();
        ASSERT_EQ(ps.size(), full.layout.paragraphs().size());
        for (std::size_t i = 0; i < ps.size(); ++i) {
            ASSERT_DOUBLE_EQ(ps[i].top, full.layout.paragraphs()[i].top) << i;
            ASSERT_EQ(ps[i].layout->lineCount(), full.layout.paragraphs()[i].layout->lineCount()) << i;
        }
        EXPECT_DOUBLE_EQ(d->layout.height(), full.layout.height());
    }
}

TEST(MarkdownLayoutLongText, AWideRestyleWaitsAndEndsAsAFreshLayout) {
    const QString text = longText();
    Doc doc(text);
    doc.layout.setWidth(200);
    doc.layout.relayout();
    // Every other paragraph in a larger font, restyled by ranges that meet and overlap.
    const FontSpec large = resolvedFontSpec(QString(), 20);
    std::vector<Range> scopes;
    Doc fresh(text);
    for (qsizetype at = 0, i = 0; at < text.size(); ++i) {
        const qsizetype end = text.indexOf(u'\n', at) + 1;
        if (i % 2) {
            for (Doc* d : {&doc, &fresh}) d->store.addAttribute(AttributeKey::Font, large, {at, end - at});
            scopes.push_back({at, end - at});
            scopes.push_back({at, 1});
        }
        at = end;
    }
    doc.layout.restyled(scopes);
    EXPECT_TRUE(doc.layout.hasPending()) << "a restyle this wide is laid out when asked for";
    fresh.layout.setWidth(200);
    fresh.layout.relayout();
    const auto& ps = doc.layout.paragraphs();
    ASSERT_EQ(ps.size(), fresh.layout.paragraphs().size());
    for (std::size_t i = 0; i < ps.size(); ++i)
        ASSERT_DOUBLE_EQ(ps[i].height, fresh.layout.paragraphs()[i].height) << i;
    EXPECT_DOUBLE_EQ(doc.layout.height(), fresh.layout.height());

    // A narrow restyle is laid out at once.
    const qsizetype first = text.indexOf(u'\n') + 1;
    doc.store.addAttribute(AttributeKey::Font, kBody, {first, 4});
    doc.layout.restyled(std::vector<Range>{{first, 4}, {first + 1, 2}});
    EXPECT_FALSE(doc.layout.hasPending());
}

// A paragraph restyled while most of the text is still to be laid out moves the tops below it at once.
TEST(MarkdownLayoutLongText, ARestyleWhileSlicesArePendingPlacesTheParagraphsBelow) {
    const QString text = longText();
    Doc doc(text), fresh(text);
    doc.layout.setWidth(200);
    doc.layout.relayout(MarkdownLayout::Shaping::Deferred);
    doc.layout.textRangeIn(0, 400);
    ASSERT_TRUE(doc.layout.hasPending());
    const qsizetype end = text.indexOf(u'\n') + 1;
    const FontSpec large = resolvedFontSpec(QString(), 20);
    for (Doc* d : {&doc, &fresh}) d->store.addAttribute(AttributeKey::Font, large, {0, end});
    doc.layout.restyled(std::vector<Range>{{0, end}});
    ASSERT_TRUE(doc.layout.hasPending());
    fresh.layout.setWidth(200);
    fresh.layout.relayout();
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_DOUBLE_EQ(doc.layout.placedParagraphs()[i].top, fresh.layout.paragraphs()[i].top) << i;
}

// Very long paragraphs, as the world may send them: a word without a break, a sentence, emoji.
struct LongParagraph {
    const char* name;
    QString body;
};

std::vector<LongParagraph> longParagraphs() {
    QString word, sentence, emoji;
    while (word.size() < 40 * 1024) word += QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    while (sentence.size() < 40 * 1024) sentence += QStringLiteral("several words of a sentence ");
    while (emoji.size() < 40 * 1024) emoji += QStringLiteral("\U0001F600e\u0301");
    return {{"word", word}, {"sentence", sentence}, {"emoji", emoji}};
}

TEST(MarkdownLayoutLongText, ALongParagraphGoesInSegmentsThatReadAsOneParagraph) {
    constexpr qsizetype kMostUnits = 16 * 1024;
    ParagraphStyle style;
    style.firstLineHeadIndent = 20;
    style.headIndent = 4;
    style.paragraphSpacingBefore = 5;
    style.paragraphSpacing = 10;
    for (const LongParagraph& c : longParagraphs()) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("before\n") + c.body + QStringLiteral("\nafter");
        Doc doc(text);
        doc.store.addAttribute(AttributeKey::Paragraph, style, {0, text.size()});
        doc.layout.setWidth(300);
        doc.layout.relayout();
        const auto& ps = doc.layout.paragraphs();
        const Range body{7, c.body.size()};
        ASSERT_GT(ps.size(), 4u) << "the long paragraph is in segments";
        for (std::size_t i = 0; i < ps.size(); ++i) {
            EXPECT_LE(ps[i].range.length, kMostUnits) << i;
            if (i == 0) continue;
            const auto& before = ps[i - 1];
            EXPECT_EQ(ps[i].range.location, before.withTerminator().end())
                << "segments cover the text, " << i;
            const bool segment = ps[i].range.location > body.location && ps[i].range.location < body.end();
            EXPECT_EQ(doc.layout.isContinuation(ps[i]), segment) << i;
            if (!segment) continue;
            EXPECT_FALSE(text[ps[i].range.location].isLowSurrogate()) << "a pair stays whole, " << i;
            EXPECT_FALSE(text[ps[i].range.location].isMark()) << "an accent stays with its letter, " << i;
            EXPECT_DOUBLE_EQ(ps[i].top, before.top + before.height) << "no spacing between segments, " << i;
            EXPECT_DOUBLE_EQ(ps[i].layout->lineAt(0).x(), 4)
                << "a segment's first line is a wrapped one, " << i;
            if (std::string_view(c.name) == "sentence") {
                EXPECT_EQ(text[ps[i].range.location - 1], u' ') << "segments end after a blank, " << i;
            }
        }
        EXPECT_DOUBLE_EQ(ps[1].layout->lineAt(0).x(), 20) << "the paragraph's first line keeps its indent";
        EXPECT_EQ(doc.layout.sourceParagraph(body.location + body.length / 2),
                  (Range{body.location, body.length + 1}));
        // A caret on each side of every segment's start is where a hit test finds it.
        for (std::size_t i = 2; i + 1 < ps.size(); ++i) {
            for (qsizetype at : {ps[i].range.location - 2, ps[i].range.location, ps[i].range.location + 2}) {
                if (text[at].isLowSurrogate() || text[at].isMark()) continue;
                const QRectF caret = doc.layout.caretRect(at);
                EXPECT_EQ(doc.layout.hitTest({caret.x() + 0.1, caret.center().y()}), at) << at;
            }
        }
    }
}

TEST(MarkdownLayoutLongText, AnEditInALongParagraphLaysOutOnlyTheSegmentsBesideIt) {
    for (const LongParagraph& c : longParagraphs()) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("before\n") + c.body + c.body + QStringLiteral("\nafter");
        Doc doc(text);
        doc.layout.setWidth(300);
        doc.layout.relayout();
        const QTextLayout* far = doc.layout.paragraphs()[2].layout.get();
        const std::size_t count = doc.layout.paragraphCount();
        qsizetype at = text.size() * 3 / 4;
        if (doc.text[at].isLowSurrogate() || doc.text[at].isMark()) --at;
        for (const QString& typed :
             {QStringLiteral("x"), QStringLiteral("two words "), QStringLiteral("\n")}) {
            doc.text.insert(at, typed);
            doc.store.replace(at, 0, typed.size());
            doc.layout.textEdited(at, 0, typed.size());
            at += typed.size();
        }
        doc.text.remove(at - 3, 2);
        doc.store.replace(at - 3, 2, 0);
        doc.layout.textEdited(at - 3, 2, 0);
        const auto& ps = doc.layout.paragraphs();
        EXPECT_EQ(ps[2].layout.get(), far) << "a segment far from the edits keeps its layout";
        EXPECT_LE(ps.size(), count + 3);
        for (std::size_t i = 1; i < ps.size(); ++i) {
            ASSERT_EQ(ps[i].range.location, ps[i - 1].withTerminator().end()) << i;
            EXPECT_LE(ps[i].range.length, 16 * 1024) << i;
        }
        EXPECT_EQ(ps.back().withTerminator().end(), doc.text.size());
        // The same geometry as a fresh layout of the edited text where their segments agree.
        Doc fresh(doc.text);
        fresh.layout.setWidth(300);
        fresh.layout.relayout();
        EXPECT_NEAR(doc.layout.height(), fresh.layout.height(), 40) << "at most a short line a moved segment";
        EXPECT_EQ(doc.layout.caretRect(10), fresh.layout.caretRect(10));
    }
}

TEST(MarkdownLayoutLongText, TheHeightAtAnotherWidthIsAFreshLayoutsAndLeavesTheLines) {
    const QString text = QStringLiteral(
        "short\nthe team met on Tuesday to review the plan and the open points of the week\n\n"
        "another paragraph long enough to wrap at the narrower of the widths asked for here\nend");
    Doc doc(text);
    doc.layout.setWidth(420);
    doc.layout.relayout();
    std::vector<QRectF> before;
    for (qsizetype at = 0; at <= text.size(); ++at) before.push_back(doc.layout.caretRect(at));
    for (double width : {150.0, 90.0, 419.0, 900.0, 150.0}) {
        Doc fresh(text);
        fresh.layout.setWidth(width);
        fresh.layout.relayout();
        EXPECT_DOUBLE_EQ(doc.layout.heightAt(width), fresh.layout.height()) << width;
    }
    for (qsizetype at = 0; at <= text.size(); ++at)
        ASSERT_EQ(doc.layout.caretRect(at), before[std::size_t(at)])
            << "its own width's lines stay, at " << at;
}

// Lines of a note, short and long, some wrapping at the widths used below.
QString noteLines(int from, qsizetype units) {
    QString out;
    for (int i = from; out.size() < units; ++i)
        out += i % 5 == 0
                   ? QStringLiteral("\n")
                   : QStringLiteral("line %1 of the note, with words enough to wrap at a narrow column %1\n")
                         .arg(i);
    return out;
}

// A note laid out as a long note comes in: its first part, then a long stretch appended at once, waiting to
// be laid out.
struct AppendedDoc : Doc {
    qsizetype appendedAt = 0;
    AppendedDoc() : Doc(noteLines(0, 64 * 1024)) {
        layout.setWidth(300);
        layout.relayout(MarkdownLayout::Shaping::Deferred);
        appendedAt = text.size();
        append(noteLines(100000, 300 * 1024));
    }
    void append(const QString& more) {
        const qsizetype at = text.size();
        text += more;
        store.append(more.size());
        store.setAttributes({at, more.size()}, {{AttributeKey::Font, kBody}});
        layout.textEdited(at, 0, more.size(), MarkdownLayout::Shaping::Deferred);
    }
    void edit(qsizetype at, qsizetype removed, const QString& inserted) {
        text.replace(at, removed, inserted);
        store.replace(at, removed, inserted.size());
        layout.textEdited(at, removed, inserted.size(), MarkdownLayout::Shaping::Deferred);
    }
};

// A long stretch appended at once is not made into a paragraph per line until asked for: a caret, a band, an
// edit, a restyle or a new width far inside it splits only the lines there. Once all is laid out, each
// paragraph, its place and every caret are those of a fresh layout of the same text and looks.
TEST(MarkdownLayoutLongText, AStretchAppendedAtOnceIsSplitWhereAskedAndEndsAsAFreshLayout) {
    struct Case {
        const char* name;
        std::function<void(AppendedDoc&)> ask;
    };
    const auto share = [](const AppendedDoc& d, double f) { return qsizetype(double(d.text.size()) * f); };
    const Case cases[] = {
        {"nothing asked", [](AppendedDoc&) {}},
        {"a caret far inside", [&](AppendedDoc& d) { (void)d.layout.caretRect(share(d, 0.6)); }},
        {"a hit far inside",
         [&](AppendedDoc& d) {
             (void)d.layout.hitTest({20, d.layout.height() * 0.55});
         }},
        {"a band far inside",
         [](AppendedDoc& d) {
             const double y = d.layout.height() / 2;
             EXPECT_GT(d.layout.textRangeIn(y, y + 300).length, 0);
         }},
        {"letters typed far inside",
         [&](AppendedDoc& d) { d.edit(share(d, 0.4) + 3, 0, QStringLiteral("typed")); }},
        {"a line break taken out far inside",
         [&](AppendedDoc& d) { d.edit(d.text.indexOf(u'\n', share(d, 0.7)), 1, QString()); }},
        {"a line break typed at the stretch's first line",
         [](AppendedDoc& d) { d.edit(d.appendedAt + 4, 0, QStringLiteral("\n")); }},
        {"text taken out across the stretch's start",
         [](AppendedDoc& d) { d.edit(d.appendedAt - 30, 200, QString()); }},
        {"a line pasted before the stretch's last lines",
         [](AppendedDoc& d) { d.edit(d.text.size() - 3000, 0, QStringLiteral("pasted\nlines\n")); }},
        {"a restyle far inside",
         [&](AppendedDoc& d) {
             const Range r{share(d, 0.5), 4000};
             d.store.addAttributes({{AttributeKey::Font, resolvedFontSpec(QString(), 20)}}, r);
             d.layout.restyled({r}, MarkdownLayout::Shaping::Deferred);
         }},
        {"a new width", [](AppendedDoc& d) { d.layout.setWidth(220); }},
        {"a second stretch appended", [](AppendedDoc& d) { d.append(noteLines(300000, 280 * 1024)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppendedDoc doc;
        const qsizetype lines = doc.text.count(u'\n');
        EXPECT_LT(doc.layout.paragraphCount(), std::size_t(lines / 4)) << "the stretch waits unsplit";
        c.ask(doc);
        EXPECT_LT(doc.layout.paragraphCount(), std::size_t(lines / 2)) << "only what was asked is split";
        const auto& ps = doc.layout.paragraphs();
        EXPECT_FALSE(doc.layout.hasPending());
        Doc fresh(doc.text);
        fresh.store = doc.store;
        fresh.layout.setWidth(doc.layout.width());
        fresh.layout.relayout();
        const auto& theirs = fresh.layout.paragraphs();
        ASSERT_EQ(ps.size(), theirs.size());
        for (std::size_t i = 0; i < ps.size(); ++i) {
            ASSERT_EQ(ps[i].range, theirs[i].range) << i;
            ASSERT_EQ(ps[i].terminator, theirs[i].terminator) << i;
            ASSERT_DOUBLE_EQ(ps[i].top, theirs[i].top) << i;
            ASSERT_DOUBLE_EQ(ps[i].height, theirs[i].height) << i;
        }
        for (qsizetype at = 0; at <= doc.text.size(); at += 997)
            ASSERT_EQ(doc.layout.caretRect(at), fresh.layout.caretRect(at)) << at;
    }
}

// The height at another width of a long text (past the length where it follows the edits): told while
// paragraphs are pending and a long stretch comes in, it ends as a fresh layout's once all is laid out.
TEST(MarkdownLayoutLongText, TheHeightAtAnotherWidthEndsAsAFreshLayoutsOnceAllIsLaidOut) {
    AppendedDoc doc;
    const double other = 240;
    const double early = doc.layout.heightAt(other);
    EXPECT_GT(early, doc.layout.height() * 0.8);
    while (doc.layout.layOutPendingFor(2)) {
        // Meanwhile an edit and another stretch.
        if (doc.text.size() < 800 * 1024) {
            doc.edit(70 * 1024, 0, QStringLiteral("typed while laid out "));
            doc.append(noteLines(500000, 150 * 1024));
            (void)doc.layout.heightAt(other);
        }
    }
    Doc fresh(doc.text);
    fresh.store = doc.store;
    fresh.layout.setWidth(doc.layout.width());
    fresh.layout.relayout();
    EXPECT_DOUBLE_EQ(doc.layout.height(), fresh.layout.height());
    EXPECT_DOUBLE_EQ(doc.layout.heightAt(other), fresh.layout.heightAt(other));
}

}  // namespace
}  // namespace tessaline

#include "tessaline/render/rendered_block_runs.hpp"

namespace tessaline {
namespace {

TEST(MarkdownLayoutRenderedBlocks, AnchorTakesThePictureWidthAndOtherParagraphsCollapse) {
    const QString text = QStringLiteral("$$\n  x+y\n$$\nafter");
    MarkdownToken token;
    token.range = {0, 11};
    token.contentRange = {3, 5};
    token.markerRanges = Markers{{0, 2}, {9, 2}};
    auto picture = std::make_shared<PictureData>();
    picture->width = 120;
    picture->height = 30;
    MarkdownStyler::RenderedBlock block;
    block.token = &token;
    block.content = text.mid(3, 5);
    block.picture = picture;
    block.paragraphRange = {0, 12};
    block.bounds = {0, 0, 120, 30};
    block.advance = 120;
    block.lineHeight = 30;
    block.paragraphSpacing = 4;
    block.markerTexts = {QStringLiteral("$$")};
    std::vector<AttributeRun> runs;
    MarkdownStyler::appendRenderedBlockRuns(block, {&text, kBody, kMarker}, runs);

    // Paragraph runs: "$$\n" collapsed, "  x+y\n" the picture's, "$$\n" collapsed.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].range, (Range{0, 3}));
    EXPECT_DOUBLE_EQ(
        std::get<ParagraphStyle>(runs[0].attributes.at(AttributeKey::Paragraph)).maximumLineHeight, 1);
    EXPECT_EQ(runs[1].range, (Range{3, 6}));
    const auto adjusted = std::get<ParagraphStyle>(runs[1].attributes.at(AttributeKey::Paragraph));
    EXPECT_DOUBLE_EQ(adjusted.minimumLineHeight, 30);
    EXPECT_DOUBLE_EQ(adjusted.paragraphSpacing, 4);
    EXPECT_EQ(runs[2].range, (Range{9, 3}));
    const auto anchor = std::find_if(runs.begin(), runs.end(), [](const AttributeRun& r) {
        return r.attributes.count(AttributeKey::LatexRenderedImage) > 0;
    });
    ASSERT_NE(anchor, runs.end());
    EXPECT_EQ(anchor->range, (Range{5, 1})) << "the first content character that is not white space";

    Doc doc(text);
    MarkdownStyler::applyRuns(runs, {{0, text.size()}}, {{AttributeKey::Font, kBody}}, &doc.store);
    doc.layout.relayout();
    const auto& ps = doc.layout.paragraphs();
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_DOUBLE_EQ(ps[0].height, 1) << ps[0].range.location << "," << ps[0].range.length;
    EXPECT_DOUBLE_EQ(ps[1].height, 30);
    EXPECT_DOUBLE_EQ(ps[2].height, 1);
    EXPECT_NEAR(doc.layout.characterLocation(5)->x, 0, 0.5) << "the leading blanks are hidden";
    EXPECT_NEAR(doc.layout.characterLocation(6)->x, 120, 0.5) << "the anchor advances by the picture";
    EXPECT_NEAR(doc.layout.characterLocation(8)->x, 120, 0.5) << "the rest of the source takes no width";
    EXPECT_EQ(MarkdownStyler::leadingWhitespaceLength(u"\n \t\xd83dx"), 3);
}

}  // namespace
}  // namespace tessaline
