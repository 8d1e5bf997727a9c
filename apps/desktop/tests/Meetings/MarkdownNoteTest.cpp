// The read-only note's line subset and inline spans.
#include "Meetings/MarkdownNote.hpp"

#include <gtest/gtest.h>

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
