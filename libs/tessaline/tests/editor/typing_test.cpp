// The typing rules as scripts: a marked text, keys and commands, the marked text after.
#include "editor_session.hpp"
#include "tessaline/editor/list_handler.hpp"

namespace tessaline {
namespace {

using test::Session;

struct TypingCase {
    const char* name;
    QString before;
    std::vector<QString> steps;
    QString after;
    bool autoClosePairs = true;
    bool helpers = true;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(EditorTyping, Script) {
    const TypingCase& c = GetParam();
    EditorConfiguration configuration = test::defaultConfiguration();
    configuration.markdown.lists.autoClosePairsEnabled = c.autoClosePairs;
    configuration.markdown.lists.helpersEnabled = c.helpers;
    Session s(configuration);
    s.load(c.before);
    s.run(c.steps);
    EXPECT_EQ(s.state(), c.after);
}

const QString kFormula = QStringLiteral("$$\nx^2\n$$");
const QString kTable =
    QStringLiteral("\u00a6 a \u00a6 b \u00a6\n\u00a6 - \u00a6 - \u00a6\n\u00a6 c \u00a6 d \u00a6");

INSTANTIATE_TEST_SUITE_P(
    Rules, EditorTyping,
    ::testing::Values(
        // Arrow
        TypingCase{"ArrowAfterHyphen", "a-|", {">"}, "a\u2192|"},
        TypingCase{"GreaterAfterLetter", "x|", {">"}, "x>|"},
        TypingCase{"GreaterOverSelection", "a\u00ab-\u00bb", {">"}, "a>|"},
        TypingCase{"GreaterInsideInlineCode", "`a-|b`", {">"}, "`a->|b`"},
        // Pairs
        TypingCase{"BracketPairs", "|", {"["}, "[|]"},
        TypingCase{"SecondBracketMakesWikiLink", "|", {"[", "["}, "[[|]]"},
        TypingCase{"BracketAfterBracketWithoutClose", "a[|", {"["}, "a[[|]]"},
        TypingCase{"NoAutoPairs", "|", {"["}, "[|", false},
        TypingCase{"WikiPairWhateverAutoPairsSay", "[|", {"["}, "[[|]]", false},
        TypingCase{"Parenthesis", "|", {"("}, "(|)"}, TypingCase{"Brace", "|", {"{"}, "{|}"},
        TypingCase{"ParenthesisWithoutAutoPairs", "|", {"("}, "(|", false},
        // Closers
        TypingCase{"ClosersStepOverTheirPairs",
                   "|",
                   {"(", "a", ")", " ", "[", "b", "]", " ", "{", "c", "}"},
                   "(a) [b] {c}|"},
        TypingCase{"CloserBeforeLoadedCloserIsTyped", "(|)", {")"}, "()|)"},
        TypingCase{"CloserBeforeOtherCharacterIsTyped", "(a|", {")"}, "(a)|"},
        TypingCase{"OtherCloserBeforePairIsTyped", "|", {"(", "]"}, "(]|)"},
        TypingCase{"SecondCloserAfterStepIsTyped", "|", {"(", ")", ")"}, "())|"},
        TypingCase{"CloserOverSelectionIsTyped", "(\u00aba\u00bb)", {")"}, "()|)"},
        TypingCase{"WikiLinkClosersStepOver", "|", {"[", "[", "n", "]", "]"}, "[[n]]|"},
        TypingCase{"ClosersWithoutAutoPairsAreTyped", "[|", {"[", "]", "]"}, "[[]]|]]", false},
        TypingCase{"UndoAfterStepRemovesPair", "|", {"(", ")", "<undo>"}, "|"},
        // Lists
        TypingCase{"BulletContinues", "- item|", {"<ret>"}, "- item\n- |"},
        TypingCase{"IndentedDoneTaskWithAsterisk", "\t* [x] done|", {"<ret>"}, "\t* [x] done\n\t* [ ] |"},
        TypingCase{"OrderedNineGoesToTen", "9. nine|", {"<ret>"}, "9. nine\n10. |"},
        TypingCase{"OrderedTask", "3. [ ] task|", {"<ret>"}, "3. [ ] task\n4. [ ] |"},
        TypingCase{"DotBulletContinuesAsHyphen", "\u2022 dot|", {"<ret>"}, "\u2022 dot\n- |"},
        TypingCase{"LargestInt64GoesOn",
                   "9223372036854775807. big|",
                   {"<ret>"},
                   "9223372036854775807. big\n9223372036854775808. |"},
        TypingCase{"LongNumberStaysNumber",
                   "123456789012345678901. x|",
                   {"<ret>"},
                   "123456789012345678901. x\n123456789012345678902. |"},
        TypingCase{"EmptyBulletEndsList", "a\n- |", {"<ret>"}, "a\n|"},
        TypingCase{"EmptyIndentedNumberEndsList", "  3. |", {"<ret>"}, "|"},
        TypingCase{"ReturnMidItemSplitsIt", "- it|em", {"<ret>"}, "- it\n- |em"},
        TypingCase{"HelpersOffTypesNewline", "- item|", {"<ret>"}, "- item\n|", true, false},
        // Quotes
        TypingCase{"QuoteContinues", "> quoted|", {"<ret>"}, "> quoted\n> |"},
        TypingCase{"DoubleQuoteContinues", "> > two|", {"<ret>"}, "> > two\n> > |"},
        TypingCase{"EmptyQuoteEnds", "> |", {"<ret>"}, "|"},
        TypingCase{"QuoteWinsOverList", "> - item|", {"<ret>"}, "> - item\n> |"},
        // Fences
        TypingCase{"FenceCloses", "```swift|", {"<ret>"}, "```swift\n|\n```"},
        TypingCase{
            "FenceWithLaterFenceBreaksLine", "```swift|\ncode\n```", {"<ret>"}, "```swift\n|\ncode\n```"},
        TypingCase{"FenceAfterOddCountBreaksLine", "```\na\n```py|", {"<ret>"}, "```\na\n```py\n|"},
        TypingCase{"FenceAfterEvenCountCloses", "```\na\n```\n```|", {"<ret>"}, "```\na\n```\n```\n|\n```"},
        TypingCase{"FenceMidLineBreaksLine", "``|`", {"<ret>"}, "``\n|`"},
        // Tab and Shift-Tab
        TypingCase{"TabIndentsBullet", "- item|", {"<tab>"}, "\t- item|"},
        TypingCase{"TabAtThreeTabsDoesNothing", "\t\t\t- deep|", {"<tab>"}, "\t\t\t- deep|"},
        TypingCase{"TabAtSixSpacesDoesNothing", "      - six|", {"<tab>"}, "      - six|"},
        TypingCase{"TabAtTwoTabsTwoSpacesDoesNothing", "\t\t  - mix|", {"<tab>"}, "\t\t  - mix|"},
        TypingCase{"TabOnBareDash", "-item|", {"<tab>"}, "\t-item|"},
        TypingCase{"TabOnParagraphTypesTab", "text|", {"<tab>"}, "text\t|"},
        TypingCase{"TabInsideCodeTypesTab", "`- a|`", {"<tab>"}, "`- a\t|`"},
        TypingCase{"BacktabRemovesTab", "\t- item|", {"<btab>"}, "- item|"},
        TypingCase{"BacktabRemovesTwoSpaces", "   - item|", {"<btab>"}, " - item|"},
        TypingCase{"BacktabOnTopLevelItemConsumed", "- top|", {"<btab>", "x"}, "- topx|"},
        TypingCase{"BacktabOnShallowDotConsumed", "  \u2022 dot|", {"<btab>"}, "  \u2022 dot|"},
        TypingCase{"BacktabOnTabbedParagraph", "\tplain|", {"<btab>"}, "plain|"},
        // Pictured blocks and tables
        TypingCase{"TypingAfterFormulaGoesToNextLine", kFormula + "|\nnext", {"x"}, kFormula + "\nx|next"},
        TypingCase{
            "TypingBeforeFormulaGoesToPreviousLine", "prev\n|" + kFormula, {"x"}, "prevx|\n" + kFormula},
        TypingCase{"ReturnInTableCellIsBreakTag",
                   kTable + "|",
                   {"<left>", "<left>", "<left>", "<ret>"},
                   "\u00a6 a \u00a6 b \u00a6\n\u00a6 - \u00a6 - \u00a6\n\u00a6 c \u00a6 <br>|d \u00a6"},
        TypingCase{"ReturnBeforeTableBreaksLine", "|" + kTable, {"<ret>"}, "\n|" + kTable},
        // Undo steps
        TypingCase{"UndoListContinuation", "- item|", {"<ret>", "<undo>"}, "- item|"},
        TypingCase{"TypingIsOneUndoStep", "|", {"abc", "<undo>"}, "|"},
        TypingCase{"CaretMoveBreaksTyping", "|", {"ab", "<left>", "c", "<undo>"}, "a|b"},
        TypingCase{"UndoThenRedo", "x|", {"ab", "<undo>", "<redo>"}, "xab|"},
        // A run of keys is one step however it was typed, backspaces within it and past its start included.
        TypingCase{"KeysAndBackspacesAreOneUndoStep", "x|", {"a", "b", "c", "<bs>", "d", "<undo>"}, "x|"},
        TypingCase{"KeysAndBackspacesRedoWhole", "x|", {"a", "b", "<bs>", "c", "<undo>", "<redo>"}, "xac|"},
        TypingCase{"BackspacesPastTheRunAreOneStep", "xy|", {"a", "<bs>", "<bs>", "<bs>", "<undo>"}, "xy|"},
        TypingCase{"BackspacesPastTheRunRedo", "xy|", {"a", "<bs>", "<bs>", "b", "<undo>", "<redo>"}, "xb|"}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaline

namespace tessaline {
namespace {

TEST(EditorTypingPaste, PastedLinesContinueTheQuote) {
    using MarkdownListHandler::continueBlockquote;
    EXPECT_EQ(continueBlockquote(QStringLiteral("a\nb"), 2, QStringLiteral("> x")), QStringLiteral("a\n> b"));
    EXPECT_EQ(continueBlockquote(QStringLiteral("a\nb"), 2, QStringLiteral(">> x")),
              QStringLiteral("a\n>> b"));
    EXPECT_EQ(continueBlockquote(QStringLiteral("a\nb"), 1, QStringLiteral("x")), QStringLiteral("a\nb"));
    EXPECT_EQ(continueBlockquote(QStringLiteral("ab"), 2, QStringLiteral("> x")), QStringLiteral("ab"));
}

}  // namespace
}  // namespace tessaline
