// The caret queries of task boxes, thematic breaks and bullet markers: one row per line and location.
#include "tessaline/render/marker_queries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tessaline {
namespace {

using Query = std::function<std::optional<Range>(qsizetype, const QString&)>;

struct QueryCase {
    const char* name;
    Query query;
    QString text;
    qsizetype location;
    std::optional<Range> expected;
};

void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkerQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(MarkerQueries, RangeAtLocation) {
    const QueryCase& c = GetParam();
    const std::optional<Range> got = c.query(c.location, c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->location, c.expected->location);
        EXPECT_EQ(got->length, c.expected->length);
    }
}

const Query box = MarkdownStyler::taskCheckboxRange;
const Query rule = MarkdownStyler::thematicBreakLineRange;
const Query bullet = MarkdownStyler::bulletMarkerRange;

INSTANTIATE_TEST_SUITE_P(Lines, MarkerQueries,
                         ::testing::Values(
                             // Task boxes: marker, spacing and box; the end counts.
                             QueryCase{"BoxAtLineStart", box, "- [ ] text", 0, Range{0, 5}},
                             QueryCase{"BoxIndentedAtLineStart", box, "  - [ ] text", 0, std::nullopt},
                             QueryCase{"BoxIndentedOnMarker", box, "  - [ ] text", 2, Range{2, 5}},
                             QueryCase{"BoxRightAfterBracket", box, "- [x] text", 5, Range{0, 5}},
                             QueryCase{"BoxOneFurther", box, "- [x] text", 6, std::nullopt},
                             QueryCase{"BoxOrderedWithStop", box, "12. [ ] text", 0, Range{0, 7}},
                             QueryCase{"BoxOrderedWithParenthesis", box, "1) [ ] text", 0, std::nullopt},
                             QueryCase{"BoxAtEndOfText", box, "- [ ]", 0, std::nullopt},
                             QueryCase{"BoxBeforeLineBreak", box, "- [ ]\nnext", 0, std::nullopt},
                             QueryCase{"BoxWithTabAfter", box, "* [X]\tdone", 3, Range{0, 5}},
                             QueryCase{"BoxDotBullet", box, "\u2022 [ ] text", 0, Range{0, 5}},
                             QueryCase{"BoxOnSecondLine", box, "intro\n+ [ ] b", 7, Range{6, 5}},
                             QueryCase{"BoxBeyondText", box, "- [ ] ", 40, std::nullopt},
                             QueryCase{"BoxAfterTab", box, "\t- [ ] x", 1, Range{1, 5}},
                             QueryCase{"BoxAfterText", box, "see - [ ] x", 4, std::nullopt},
                             // Thematic breaks: the whole line, terminator included.
                             QueryCase{"RuleThreeDashes", rule, "---\nnext", 1, Range{0, 4}},
                             QueryCase{"RuleTwoDashes", rule, "--\nnext", 0, std::nullopt},
                             QueryCase{"RuleSpacedAround", rule, "a\n  ---  \nb", 2, Range{2, 8}},
                             QueryCase{"RuleDashesWithSpaces", rule, "- - -", 0, std::nullopt},
                             QueryCase{"RuleMixed", rule, "-*-", 0, std::nullopt},
                             QueryCase{"RuleSevenUnderscores", rule, "_______", 3, Range{0, 7}},
                             QueryCase{"RuleLastLineUnterminated", rule, "text\n***", 6, Range{5, 3}},
                             QueryCase{"RuleBeyondText", rule, "text\n***", 99, Range{5, 3}},
                             QueryCase{"RuleAfterTab", rule, "\t***\n", 2, Range{0, 5}},
                             QueryCase{"RuleInsideText", rule, "a *** b", 2, std::nullopt},
                             // Bullets: the marker and its spacing; the first letter of the text is outside.
                             QueryCase{"BulletOnMarker", bullet, "- word", 0, Range{0, 2}},
                             QueryCase{"BulletOnWord", bullet, "- word", 2, std::nullopt},
                             QueryCase{"BulletTabSpacing", bullet, "  *\tword", 3, Range{2, 2}},
                             QueryCase{"BulletInIndentation", bullet, "  *\tword", 1, std::nullopt},
                             QueryCase{"BulletTaskItem", bullet, "- [ ] task", 0, std::nullopt},
                             QueryCase{"BulletTaskItemX", bullet, "- [x] task", 1, std::nullopt},
                             QueryCase{"BulletStraightIntoBox", bullet, "-[ ] task", 0, std::nullopt},
                             QueryCase{"BulletTwoSpacesBeforeBox", bullet, "-  [ ] task", 0, Range{0, 2}},
                             QueryCase{"BulletTwoHyphens", bullet, "--x", 0, std::nullopt},
                             QueryCase{"BulletEmphasis", bullet, "*word*", 0, std::nullopt},
                             QueryCase{"BulletDotIsNoBullet", bullet, "\u2022 word", 0, std::nullopt},
                             QueryCase{"BulletOrderedItem", bullet, "1. word", 0, std::nullopt},
                             QueryCase{"BulletBeyondLastLine", bullet, "a\n- b", 50, std::nullopt},
                             QueryCase{"BulletAfterTab", bullet, "\t+ y", 1, Range{1, 2}},
                             QueryCase{"BulletAfterText", bullet, "x - y", 2, std::nullopt}),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MarkerQueries, OrderedExpressionTakesNumbersNotDecimals) {
    const QRegularExpression& ordered = MarkdownStyler::orderedMarkerRegex();
    EXPECT_TRUE(ordered.match(QStringLiteral("12.\tword")).hasMatch());
    EXPECT_TRUE(ordered.match(QStringLiteral("3) word")).hasMatch());
    EXPECT_FALSE(ordered.match(QStringLiteral("1.5 apples")).hasMatch());
    EXPECT_FALSE(ordered.match(QStringLiteral("1. [ ] task")).hasMatch());
    EXPECT_FALSE(MarkdownStyler::bulletMarkerRegex().match(QStringLiteral("1.5 apples")).hasMatch());
    EXPECT_FALSE(MarkdownStyler::bulletMarkerRegex().match(QStringLiteral("2. word")).hasMatch());
}

}  // namespace
}  // namespace tessaline
