// The read-only note's line subset and inline spans.
#include "Editor/MarkdownNote.hpp"

#include "Design/Appearance.hpp"
#include "Design/Theme.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <ostream>

// A span as its text and the marks it carries, for the failure messages.
void PrintTo(const InlineSpan& span, std::ostream* out) {
    *out << '"' << span.text.toStdString() << '"' << (span.bold ? " bold" : "")
         << (span.italic ? " italic" : "") << (span.code ? " code" : "")
         << (span.strikethrough ? " struck" : "");
}

namespace {

using Kind = MarkdownBlock::Kind;

TEST(MarkdownNote, linesBecomeHeadingsBulletsAndParagraphs) {
    struct Case {
        QString line;
        std::optional<MarkdownBlock> block;
    };
    const std::vector<Case> cases = {
        {"## Summary", MarkdownBlock{Kind::heading, "Summary"}},
        {"##  Two spaces", MarkdownBlock{Kind::heading, " Two spaces"}},
        {"# One", MarkdownBlock{Kind::paragraph, "# One"}},
        {"### Three", MarkdownBlock{Kind::paragraph, "### Three"}},
        {"##", MarkdownBlock{Kind::paragraph, "##"}},
        {"## ", MarkdownBlock{Kind::paragraph, "##"}},
        {"- ", MarkdownBlock{Kind::paragraph, "-"}},
        {"- item", MarkdownBlock{Kind::bullet, "item", 0}},
        {" - item", MarkdownBlock{Kind::bullet, "item", 0}},
        {"  * deeper", MarkdownBlock{Kind::bullet, "deeper", 1}},
        {"\t- tabbed", MarkdownBlock{Kind::bullet, "tabbed", 0}},
        {"-word", MarkdownBlock{Kind::paragraph, "-word"}},
        {"1. first", MarkdownBlock{Kind::paragraph, "1. first"}},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownNote::block(c.line), c.block) << c.line.toStdString();
}

TEST(MarkdownNote, onlyALineFeedEndsALineAndACarriageReturnBeforeItBelongsToIt) {
    const std::vector<MarkdownBlock> expected{{Kind::heading, "A"}, {Kind::bullet, "b", 0}};
    EXPECT_EQ(MarkdownNote::blocks("## A\r\n- b\r\n"), expected);
    EXPECT_EQ(MarkdownNote::blocks("## A\n\n\n- b"), expected);
    EXPECT_TRUE(MarkdownNote::blocks("\n  \n").empty());
    EXPECT_EQ(MarkdownNote::blocks(QStringLiteral("a\u2028b")).size(), 1u);
}

TEST(MarkdownNote, inlineSpansKeepFormattingAndDropLinks) {
    struct Case {
        QString text;
        std::vector<InlineSpan> spans;
    };
    const std::vector<Case> cases = {
        {"plain", {{"plain"}}},
        {"a **bold** and [link](https://x.y)", {{"a "}, {"bold", true}, {" and link"}}},
        {"*it* `code` ~~gone~~",
         {{"it", false, true},
          {" "},
          {"code", false, false, true},
          {" "},
          {"gone", false, false, false, true}}},
        {"**unclosed", {{"**unclosed"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkdownNote::inlineText(c.text), c.spans) << c.text.toStdString();
}

}  // namespace

namespace {

// The note as the page shows it: the rows stacked 6 pt apart whatever room the pane gives, a heading 10 pt
// below what precedes it, the italic line without its markers, and the colours of the appearance in
// effect, again after a change of appearance.
TEST(MarkdownNote, rowsStackAsTheNotesDoAndFollowTheAppearance) {
    Appearance::setOverride(ColorScheme::light);
    QWidget pane;
    auto* stack = new QVBoxLayout(&pane);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* note = new MarkdownNote(QStringLiteral("*Written by a rule.*\n## You\n\n- first\n- second"), true);
    stack->addWidget(note);
    pane.resize(600, 900);  // far taller than the rows
    pane.show();
    QApplication::processEvents();

    std::vector<QLabel*> texts;
    for (QLabel* label : note->findChildren<QLabel*>())
        if (label->textFormat() == Qt::RichText) texts.push_back(label);
    ASSERT_EQ(texts.size(), 4u);
    const auto top = [&](QLabel* l) { return l->mapTo(note, QPoint(0, 0)).y(); };
    const auto bottom = [&](QLabel* l) { return l->mapTo(note, QPoint(0, l->height())).y(); };
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        // A heading's top margin is inside its label.
        EXPECT_LE(top(texts[i + 1]) - bottom(texts[i]), 6) << "between row " << i << " and the next";
        EXPECT_GE(top(texts[i + 1]) - bottom(texts[i]), 0);
    }
    EXPECT_EQ(texts[1]->contentsMargins().top(), 10) << "the heading";
    EXPECT_FALSE(texts[0]->text().contains(u'*')) << texts[0]->text().toStdString();
    EXPECT_TRUE(texts[0]->text().contains(QLatin1String("<i>Written by a rule.</i>")));
    EXPECT_TRUE(texts[0]->text().contains(Theme::ink.resolve(ColorScheme::light).name()));

    Appearance::setOverride(ColorScheme::dark);
    QEvent change(QEvent::ApplicationPaletteChange);
    QApplication::sendEvent(note, &change);
    QApplication::processEvents();
    texts.clear();
    for (QLabel* label : note->findChildren<QLabel*>())
        if (label->textFormat() == Qt::RichText) texts.push_back(label);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(texts[0]->text().contains(Theme::ink.resolve(ColorScheme::dark).name()));
    EXPECT_TRUE(texts[3]->text().contains(Theme::accent.resolve(ColorScheme::dark).name())) << "the cursor";
    Appearance::setOverride(std::nullopt);
}

}  // namespace
