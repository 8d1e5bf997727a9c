// Formatting commands as a table: a marked text, one command, the marked text after.
#include "editor_session.hpp"

namespace tessaline {
namespace {

using test::Session;
using Command = std::function<void(NativeTextViewCoordinator&)>;

struct CommandCase {
    const char* name;
    QString before;
    Command command;
    QString after;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EditorCommands, Writes) {
    const CommandCase& c = GetParam();
    Session s;
    s.load(c.before);
    c.command(s.coordinator);
    EXPECT_EQ(s.state(), c.after);
}

const Command bold = [](auto& c) { c.toggleBold(); };
const Command italic = [](auto& c) { c.toggleItalic(); };
const Command highlight = [](auto& c) { c.toggleHighlight(); };
const Command strike = [](auto& c) { c.toggleStrikethrough(); };
const Command code = [](auto& c) { c.toggleInlineCode(); };
Command heading(int level) {
    return [level](auto& c) { c.applyHeading(level); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorCommands,
    ::testing::Values(
        CommandCase{"BoldWrapsWordAtCaret", "a wo|rd b", bold, "a **wo|rd** b"},
        CommandCase{"BoldUnwrapsAndSelects", "**wo|rd**", bold, "\u00abword\u00bb"},
        CommandCase{"BoldBetweenSpacesInsertsPair", "a | b", bold, "a **|** b"},
        CommandCase{"HighlightNeverTakesTheWord", "wo|rd", highlight, "wo==|==rd"},
        CommandCase{"ItalicOnBoldItalicLeavesBold", "***wo|rd***", italic, "**\u00abword\u00bb**"},
        CommandCase{"BoldOnBoldItalicLeavesStar", "***wo|rd***", bold, "*\u00abword\u00bb*"},
        CommandCase{"StrikeKeepsWhiteSpaceOutside", "a\u00ab mid \u00bbb", strike, "a ~~\u00abmid\u00bb~~ b"},
        CommandCase{"WhiteSpaceOnlySelectionKeptOnceBefore", "a\u00ab  \u00bbb", bold, "a  **|**b"},
        CommandCase{"WordStopsAtHyphen", "ab-c|d", bold, "ab-**c|d**"},
        CommandCase{"WordStopsAtPeriod", "ab.c|d", italic, "ab.*c|d*"},
        CommandCase{"UnderscoreInsideWord", "a_|b", bold, "**a_|b**"},
        CommandCase{"WordStopsAtEmoji", "\U0001F600a|b", bold, "\U0001F600**a|b**"},
        CommandCase{"InlineCodeWrapsWord", "wo|rd", code, "`wo|rd`"},
        CommandCase{"InlineCodeUnwraps", "`wo|rd`", code, "\u00abword\u00bb"},
        CommandCase{"HeadingThreeOnIndentedOne", "  # Title  |\nnext", heading(3),
                    "### \u00abTitle\u00bb\nnext"},
        CommandCase{"HeadingSetsLevel", "## T|itle", heading(2), "## \u00abTitle\u00bb"},
        CommandCase{"HeadingOneOnThree", "### T|itle", heading(1), "# \u00abTitle\u00bb"},
        CommandCase{"HeadingLevelZero", "T|itle", heading(0), " \u00abTitle\u00bb"},
        CommandCase{"NegativeHeadingDoesNothing", "T|itle", heading(-1), "T|itle"},
        CommandCase{"BulletOnEmptyLine", "|", [](auto& c) { c.applyLinePrefix(QStringLiteral("- ")); },
                    "- |"},
        CommandCase{"BulletAgainChangesNothing", "- it|em",
                    [](auto& c) { c.applyLinePrefix(QStringLiteral("- ")); }, "- \u00abitem\u00bb"},
        CommandCase{"NumberedOnBullet", "- it|em", [](auto& c) { c.applyLinePrefix(QStringLiteral("1. ")); },
                    "1. \u00ab- item\u00bb"},
        CommandCase{"QuoteAdds", "te|xt", [](auto& c) { c.toggleBlockquote(); }, "> te|xt"},
        CommandCase{"QuoteRemoves", "> te|xt", [](auto& c) { c.toggleBlockquote(); }, "te|xt"},
        CommandCase{"QuoteRemovedAtLineStart", "> |text", [](auto& c) { c.toggleBlockquote(); }, "|text"},
        CommandCase{"LinkAroundWord", "\u00abword\u00bb", [](auto& c) { c.insertLink(QString()); },
                    "[word]()|"},
        CommandCase{"LinkEmpty", "|", [](auto& c) { c.insertLink(QStringLiteral("u")); }, "[|](u)"},
        CommandCase{"ImageReplacesSelection", "\u00abx\u00bb",
                    [](auto& c) { c.insertImage(QStringLiteral("p.png")); }, "![](p.png)|"},
        CommandCase{"CodeBlockMidLine", "ab|cd", [](auto& c) { c.insertCodeBlock(); }, "ab\n```\n|\n```\ncd"},
        CommandCase{"RuleAtLineStart", "|ab", [](auto& c) { c.insertHorizontalRule(); }, "---\n|ab"},
        CommandCase{"RuleMidLine", "ab|", [](auto& c) { c.insertHorizontalRule(); }, "ab\n---\n|"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(EditorCommandsUndo, ACommandIsOneUndoStepWithoutName) {
    Session s;
    s.load(QStringLiteral("a wo|rd"));
    s.coordinator.toggleBold();
    EXPECT_EQ(s.buffer.undoStack()->count(), 1);
    EXPECT_TRUE(s.buffer.undoStack()->undoText().isEmpty());
    s.buffer.undo();
    EXPECT_EQ(s.buffer.text(), QStringLiteral("a word"));
}

TEST(EditorCommandsUndo, ReadOnlyBufferRefusesCommands) {
    Session s;
    s.load(QStringLiteral("wo|rd"));
    s.buffer.setEditable(false);
    s.coordinator.toggleBold();
    EXPECT_EQ(s.state(), QStringLiteral("wo|rd"));
}

}  // namespace
}  // namespace tessaline
