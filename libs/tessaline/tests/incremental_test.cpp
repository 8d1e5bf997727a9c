// Incremental parse: random edit scripts must give the blocks and tokens of a full parse, on the fast path
// (with the edit) and the general path (without it).
#include "support.hpp"

#include "tessaline/document_parse_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

namespace tessaline {
namespace {

using test::dumpBlocks;
using test::dumpTokens;

TEST(MarkdownIncremental, TextChangeBetween) {
    EXPECT_EQ(TextChange::between(unitsOf(u"abc"), unitsOf(u"abXc")), (TextChange{2, 2, 3, 1}));
    EXPECT_EQ(TextChange::between(unitsOf(u"aaa"), unitsOf(u"aa")), (TextChange{2, 3, 2, -1}));
    EXPECT_EQ(TextChange::between(unitsOf(u"same"), unitsOf(u"same")), std::nullopt);
}

TEST(MarkdownIncremental, FenceSyntaxNearTheChange) {
    const auto units = [](const char16_t* s) { return unitsOf(QString::fromUtf16(s)); };
    EXPECT_TRUE(incremental::touchesFenceSyntax(units(u"ab ``` cd"), 0, 0, {}));
    EXPECT_TRUE(incremental::touchesFenceSyntax(units(u"x\nab $$ cd"), 3, 3, {}));
    EXPECT_FALSE(incremental::touchesFenceSyntax(units(u"```\nplainer\n```"), 7, 7, {}));
    EXPECT_TRUE(incremental::touchesFenceSyntax(units(u"```\nplain\n```"), 6, 6, {}));  // widened by three
    EXPECT_TRUE(incremental::touchesFenceSyntax(units(u"ab\n::: c"), 4, 4, {QStringLiteral(":::")}));
    EXPECT_TRUE(incremental::touchesFenceSyntax(unitsOf(QString(10000, u'x')), 5000, 5001, {}));
    EXPECT_FALSE(incremental::touchesFenceSyntax(unitsOf(QString(4000, u'x')), 2000, 2001, {}));
}

// The units the state keeps are edited where the last edit was: edits here and far away, growth past the
// room, fills across the room, parts appended after the end wherever the room is, and the whole read in
// one piece must all leave what a plain vector holds.
TEST(MarkdownIncremental, GapVectorEditsLeaveWhatAPlainVectorHolds) {
    std::mt19937 rng(11);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
    GapVector<char16_t> gap;
    std::vector<char16_t> plain(300, u'a');
    gap.assign(std::vector<char16_t>(plain));
    for (int step = 0; step < 3000; ++step) {
        const int op = int(pick(9));
        const std::size_t at =
            op < 5 && step % 7 != 0 ? std::min(plain.size(), 150 + pick(3)) : pick(plain.size());
        const std::size_t removed = std::min(pick(op == 4 ? 200 : 3), plain.size() - at);
        if (op <= 2) {
            // Typing and deleting at about one place, now and then far away.
            const std::size_t added = pick(op == 0 ? 1 : 300);
            const char16_t unit = char16_t(u'b' + step % 20);
            gap.replace(at, removed, added, unit);
            plain.erase(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + removed));
            plain.insert(plain.begin() + std::ptrdiff_t(at), added, unit);
        } else if (op <= 4) {
            std::vector<char16_t> in(pick(5));
            for (auto& u : in) u = char16_t(u'A' + pick(25));
            gap.replace(at, removed, in.begin(), in.size());
            plain.erase(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + removed));
            plain.insert(plain.begin() + std::ptrdiff_t(at), in.begin(), in.end());
        } else if (op <= 6) {
            const std::size_t to = std::min(plain.size(), at + pick(40));
            gap.fill(at, to, u'f');
            std::fill(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(to), u'f');
        } else if (op == 7 && !plain.empty()) {
            const std::size_t i = std::min(at, plain.size() - 1);
            gap[i] = u'w';
            plain[i] = u'w';
        } else if (op == 8 && step % 5 == 0) {
            ASSERT_EQ(gap.contiguous(), plain) << "step " << step;
        } else if (op == 9) {
            // A part of a text being loaded, after the last unit, wherever the room is.
            const std::size_t added = pick(step % 3 == 0 ? 400 : 4);
            gap.append(added, u'l');
            plain.insert(plain.end(), added, u'l');
        }
        ASSERT_EQ(gap.size(), plain.size()) << "step " << step;
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(gap[i], plain[i]) << "step " << step << " at " << i;
    }
    ASSERT_EQ(gap.contiguous(), plain);
}

TEST(MarkdownIncremental, UpdateKeepsOrDropsItsState) {
    const ExtensionRegistry reg = ExtensionRegistry::empty();
    DocumentParseState state;
    const QString a = QStringLiteral("one *a*\n\ntwo\n\nthree\n");
    const auto first = state.update(a, std::nullopt, reg);
    EXPECT_TRUE(state.isValid());
    EXPECT_EQ(state.update(a, std::nullopt, reg), first);

    QString b = a;
    b.insert(11, u'X');  // inside "two"
    state.update(b, TextEdit{{11, 1}, 1}, reg);
    EXPECT_TRUE(state.lastUpdateWasIncremental());
    EXPECT_EQ(dumpBlocks(state.blocks()), dumpBlocks(Block::parse(b, reg)));

    // A claimed change that does not match the stored length takes the general path and still agrees.
    QString c = b;
    c.insert(0, u'Y');
    EXPECT_EQ(dumpTokens(state.update(c, TextEdit{{0, 1}, 5}, reg)),
              dumpTokens(MarkdownToken::tokens(Block::parse(c, reg), c, reg)));

    state.invalidate();
    EXPECT_FALSE(state.isValid());
    state.update(c + u'Z', TextEdit{{c.size(), 1}, 1}, reg);
    EXPECT_FALSE(state.lastUpdateWasIncremental());

    state.update(c + QStringLiteral("ZZ"), TextEdit{{c.size() + 1, 1}, 1}, test::builtinRegistry());
    EXPECT_FALSE(state.lastUpdateWasIncremental());  // another fingerprint
}

TEST(MarkdownIncremental, DeletingTheBlankBetweenParagraphsJoinsThem) {
    const ExtensionRegistry reg = ExtensionRegistry::empty();
    DocumentParseState state;
    const QString before = QStringLiteral("alpha\n\nbeta\n");
    state.update(before, std::nullopt, reg);
    const QString after = QStringLiteral("alpha\nbeta\n");
    state.update(after, TextEdit{{6, 0}, -1}, reg);
    EXPECT_EQ(dumpBlocks(state.blocks()), "paragraph[0,11)");
}

// Found by fuzzing: the block that ends the re-parsed window joins the line after it, as a table's header
// row before its delimiter row or as list items that meet.
TEST(MarkdownIncremental, TheWindowsLastBlockJoinsTheLineAfterIt) {
    const ExtensionRegistry reg = ExtensionRegistry::empty();
    struct Case {
        const char16_t* before;
        qsizetype at, removed;
        const char* blocks;
    } cases[] = {
        {u"intro\n|a|\n\nb|\n|---|\n|---|\n", 9, 2, "paragraph[0,6) table[6,24)"},
        {u"intro\n\n- ab\ny\n- b\n", 10, 2, "paragraph[0,6) blank[6,7) list[7,16)"},
    };
    for (const Case& c : cases) {
        DocumentParseState state;
        const QString before = QString::fromUtf16(c.before);
        state.update(before, std::nullopt, reg);
        const QString after = QString(before).remove(c.at, c.removed);
        for (bool withEdit : {true, false}) {
            state.update(before, std::nullopt, reg);
            state.update(after, withEdit ? std::optional(TextEdit{{c.at, 0}, -c.removed}) : std::nullopt,
                         reg);
            EXPECT_EQ(dumpBlocks(state.blocks()), c.blocks) << after.toStdString();
        }
        EXPECT_EQ(dumpBlocks(Block::parse(after, reg)), c.blocks);
    }
}

// One random edit of the text: an insertion of a fragment that Markdown cares about, or a deletion.
struct EditScript {
    std::mt19937 rng;
    explicit EditScript(unsigned seed) : rng(seed) {}

    qsizetype pick(qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n)(rng); }

    TextEdit apply(QString& text) {
        static const char16_t* fragments[] = {
            u"a",   u"word ",  u" ",  u"\n", u"\n\n",    u"*",    u"**",     u"_",     u"`",
            u"```", u"$",      u"$$", u"# ", u"> ",      u"- ",   u"1. ",    u"| a |", u"|---|\n",
            u":::", u"[x](u)", u"~~", u"==", u"[[n|i]]", u"\r\n", u"- [ ] ", u"\\",    u"@color(red){x}",
        };
        const qsizetype at = pick(text.size());
        const int choice = int(pick(99));
        if (choice < 35 && !text.isEmpty()) {
            const qsizetype len =
                std::min<qsizetype>(pick(6) + 1, text.size() - std::min(at, text.size() - 1));
            const qsizetype from = std::min(at, text.size() - len);
            text.remove(from, len);
            return {{from, 0}, -len};
        }
        if (choice == 99) {
            const QString longLine(4100 + pick(200), u'x');
            text.insert(at, longLine);
            return {{at, longLine.size()}, longLine.size()};
        }
        if (choice > 90 && !text.isEmpty()) {
            // A replacement: some units out, a fragment in.
            const qsizetype len = std::min<qsizetype>(pick(3) + 1, text.size() - at);
            const QString in = QString::fromUtf16(fragments[pick(std::size(fragments) - 1)]);
            text.replace(at, len, in);
            return {{at, in.size()}, in.size() - len};
        }
        const QString in = QString::fromUtf16(fragments[pick(std::size(fragments) - 1)]);
        text.insert(at, in);
        return {{at, in.size()}, in.size()};
    }
};

void runScript(unsigned seed, bool withEdits, int edits) {
    const ExtensionRegistry reg = test::directiveRegistry();
    EditScript script(seed);
    QString text =
        QStringLiteral("# Title\n\nSome *text* and `code`.\n\n- item\n- [x] done\n\n| a |\n|---|\n| 1 |\n");
    DocumentParseState state;
    state.update(text, std::nullopt, reg);
    int incrementalUpdates = 0;
    for (int i = 0; i < edits; ++i) {
        const TextEdit edit = script.apply(text);
        if (text.size() > 12000) text.truncate(2000);  // keep the document small; the state sees a mismatch
        const auto tokens = state.update(text, withEdits ? std::optional<TextEdit>(edit) : std::nullopt, reg);
        incrementalUpdates += state.lastUpdateWasIncremental() ? 1 : 0;
        const auto blocks = Block::parse(text, reg);
        ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << "seed " << seed << " edit " << i;
        ASSERT_EQ(dumpTokens(tokens), dumpTokens(MarkdownToken::tokens(blocks, text, reg)))
            << "seed " << seed << " edit " << i;
    }
    EXPECT_GT(incrementalUpdates, edits / 4);
}

TEST(MarkdownIncremental, RandomEditsMatchTheFullParseOnTheFastPath) {
    for (unsigned seed : {1u, 2u}) runScript(seed, true, 2500);
}

TEST(MarkdownIncremental, RandomEditsMatchTheFullParseOnTheGeneralPath) {
    for (unsigned seed : {3u, 4u}) runScript(seed, false, 2500);
}

// A document of many pages of blocks: edits at page boundaries, pastes of more blocks than a page holds and
// deletions across pages must still give the full parse's blocks and tokens.
TEST(MarkdownIncremental, EditsAcrossManyPagesMatchTheFullParse) {
    const ExtensionRegistry reg = test::directiveRegistry();
    QString unit;
    for (int i = 0; i < 40; ++i) unit += QStringLiteral("p *%1*\n\n- a\n\n").arg(i);
    QString text;
    for (int i = 0; i < 25; ++i) text += unit;  // 4,000 blocks
    DocumentParseState state;
    state.update(text, std::nullopt, reg);
    EditScript script(7);
    int incrementalUpdates = 0;
    for (int i = 0; i < 300; ++i) {
        TextEdit edit;
        if (i % 50 == 10) {
            const qsizetype at = text.lastIndexOf(u'\n', script.pick(text.size() - 1)) + 1;
            text.insert(at, unit + unit);  // 160 blocks and more
            edit = {{at, 2 * unit.size()}, 2 * unit.size()};
        } else if (i % 50 == 30) {
            const qsizetype at = script.pick(text.size() / 2);
            const qsizetype length = std::min<qsizetype>(text.size() - at, 3 * unit.size());
            text.remove(at, length);
            edit = {{at, 0}, -length};
        } else {
            edit = script.apply(text);
        }
        const auto tokens = state.update(text, edit, reg);
        incrementalUpdates += state.lastUpdateWasIncremental() ? 1 : 0;
        const auto blocks = Block::parse(text, reg);
        ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << "edit " << i;
        ASSERT_EQ(dumpTokens(tokens), dumpTokens(MarkdownToken::tokens(blocks, text, reg))) << "edit " << i;
        ASSERT_EQ(state.parsed()->blockCount(), blocks.size());
        ASSERT_EQ(state.parsed()->length(), text.size());
    }
    EXPECT_GT(incrementalUpdates, 150);
}

// An edit lays again the pages around it and shares the rest with the parse before it: the pages it takes
// a reference to itself stay a few groups' worth as the note grows tenfold, wherever the edit lands, while
// the parse still matches the full one.
TEST(MarkdownIncremental, AnEditRegroupsTheSamePagesInANoteTenTimesLonger) {
    const ExtensionRegistry reg = test::directiveRegistry();
    QString unit;
    for (int i = 0; i < 40; ++i)
        unit += QStringLiteral("p *%1*\n\n| a | b |\n|---|---|\n| %1 | x |\n\n").arg(i);
    struct Edit {
        const char* name;
        double at;  // share of the text before the edit
        QString put;
        qsizetype removed;
    };
    const Edit edits[] = {
        {"a letter at the start", 0.0, QStringLiteral("x"), 0},
        {"a letter in the middle", 0.5, QStringLiteral("x"), 0},
        {"a deletion in the middle", 0.5, QString(), 1},
        {"a new block in the middle", 0.5, QStringLiteral("\n\nnew *block*\n\n"), 0},
        {"a letter near the end", 0.99, QStringLiteral("x"), 0},
    };
    std::size_t most[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
        QString text;
        for (int i = 0; i < (size == 0 ? 30 : 300); ++i) text += unit;
        DocumentParseState state;
        state.update(text, std::nullopt, reg);
        ASSERT_EQ(state.parsed()->regroupedPages(), (state.parsed()->blockCount() + 127) / 128);
        for (const Edit& e : edits) {
            // In a paragraph's text, so that the edit stays in its block.
            const qsizetype at = text.indexOf(u'*', qsizetype(e.at * double(text.size() - 1))) + 1;
            text.replace(at, e.removed, e.put);
            state.update(text, TextEdit{{at, e.put.size()}, e.put.size() - e.removed}, reg);
            ASSERT_TRUE(state.lastUpdateWasIncremental()) << e.name;
            const auto blocks = Block::parse(text, reg);
            ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << e.name;
            ASSERT_EQ(dumpTokens(state.parsed()->tokens()),
                      dumpTokens(MarkdownToken::tokens(blocks, text, reg)))
                << e.name;
            most[size] = std::max(most[size], state.parsed()->regroupedPages());
        }
    }
    EXPECT_GT(most[0], 0u);
    EXPECT_LE(most[0], 40u);
    EXPECT_LE(most[1], 40u);
}

// A paragraph far longer than a line's reach, of long words and constructs around some of them: an edit of
// letters and digits among letters and digits away from every token's edge keeps the paragraph's tokens
// (moved or stretched) without parsing the paragraph again; any other edit parses. Either way the state
// holds the full parse.
TEST(MarkdownIncremental, EditsInsideALongWordMatchTheFullParse) {
    const ExtensionRegistry reg = test::builtinRegistry();
    QString word;
    while (word.size() < 12000) word += QStringLiteral("abcdefghij0123456789");
    const QString start = QStringLiteral("# Title\n\n");
    QString text = start + word + QStringLiteral(" **") + word + QStringLiteral("** then `code` and ") +
                   word + QStringLiteral(" [a link](https://example.com/") + word +
                   QStringLiteral(")\n\nAfter.\n");
    const qsizetype bold = text.indexOf(QStringLiteral("**")) + 2;
    const qsizetype link = text.indexOf(QStringLiteral("example.com/")) + 12;
    struct Edit {
        const char* name;
        qsizetype at;
        qsizetype removed;
        QString put;
        bool kept;  // the paragraph's tokens stand, moved
    };
    const Edit edits[] = {
        {"a letter in the middle of a word", start.size() + 6000, 0, QStringLiteral("x"), true},
        {"a letter deleted in the middle of a word", start.size() + 6000, 1, QString(), true},
        {"letters typed over letters", start.size() + 3000, 3, QStringLiteral("Zy9"), true},
        {"a letter inside the bold text", bold + 6000, 0, QStringLiteral("q"), true},
        {"a letter inside the link's address", link + 6000, 0, QStringLiteral("q"), true},
        {"a letter next to the bold's closer", bold + word.size() - 2, 0, QStringLiteral("q"), false},
        {"a star in the middle of a word", start.size() + 5000, 0, QStringLiteral("*"), false},
        {"the star taken back", start.size() + 5000, 1, QString(), false},
        {"a blank in the middle of a word", start.size() + 4000, 0, QStringLiteral(" "), false},
        {"a line break in the middle of a word", start.size() + 7000, 0, QStringLiteral("\n\n"), false},
        {"a backtick in the bold text", bold + 3000, 0, QStringLiteral("`"), false},
        {"a letter at the start of the paragraph", start.size(), 0, QStringLiteral("w"), false},
    };
    DocumentParseState state;
    state.update(text, std::nullopt, reg);
    for (const Edit& e : edits) {
        text.replace(e.at, e.removed, e.put);
        state.update(text, TextEdit{{e.at, e.put.size()}, e.put.size() - e.removed}, reg);
        if (e.kept) EXPECT_TRUE(state.lastUpdateWasIncremental()) << e.name;
        const auto blocks = Block::parse(text, reg);
        ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << e.name;
        ASSERT_EQ(dumpTokens(state.parsed()->tokens()), dumpTokens(MarkdownToken::tokens(blocks, text, reg)))
            << e.name;
    }
}

// Words and blanks typed into one long paragraph of sentences, at the end of its last line and in its
// middle: away from every token's edge and start of a line they keep the paragraph's tokens without
// parsing it again; a blank where it could end or change a construct, a line's start, the end of a line
// that is not the paragraph's last, parse. Either way the state holds the full parse.
TEST(MarkdownIncremental, WordsAndBlanksTypedIntoALongParagraphMatchTheFullParse) {
    const ExtensionRegistry reg = test::builtinRegistry();
    QString sentences;
    for (int i = 0; sentences.size() < 9000; ++i)
        sentences += QStringLiteral("we went over the plan for item %1 and agreed on the next steps ").arg(i);
    const QString start = QStringLiteral("# Notes\n\nBefore.\n\n");
    const QString bold = QStringLiteral("**") + sentences + QStringLiteral("** ");
    const QString link = QStringLiteral("[") + sentences + QStringLiteral("](https://example.com/") +
                         QString(40, u'a') + QStringLiteral(") ");
    const QString indented = QStringLiteral("\n") + QString(24, u' ') + QString(24, u' ') +
                             QStringLiteral("- not an item ") + sentences;
    QString text = start + sentences + bold + link + sentences + indented + QStringLiteral("  \n") +
                   sentences + QStringLiteral("\n\nAfter.\n");
    const auto at = [&](const QString& piece, qsizetype offset) { return text.indexOf(piece) + offset; };
    const qsizetype boldAt = text.indexOf(QStringLiteral("**")) + 2;
    const qsizetype linkAt = text.indexOf(QStringLiteral("[")) + 1;
    const qsizetype urlAt = text.indexOf(QStringLiteral("example.com/")) + 20;
    const qsizetype hardBreak = text.indexOf(QStringLiteral("  \n"));
    struct Edit {
        const char* name;
        std::function<qsizetype()> where;
        qsizetype removed;
        QString put;
        bool kept;  // the paragraph's tokens stand, moved
    };
    const qsizetype end = text.indexOf(QStringLiteral("\n\nAfter."));
    qsizetype typedAtEnd = 0;
    const auto last = [&] { return end + typedAtEnd; };
    const Edit edits[] = {
        {"a letter at the end of the last line", last, 0, QStringLiteral("a"), true},
        {"a blank at the end of the last line", last, 0, QStringLiteral(" "), true},
        {"a word after it", last, 0, QStringLiteral("more"), true},
        {"two blanks at the end", last, 0, QStringLiteral("  "), true},
        {"a blank in the middle of a sentence", [&] { return at(QStringLiteral("item 40 "), 3); }, 0,
         QStringLiteral(" "), true},
        {"a blank taken out of a sentence", [&] { return at(QStringLiteral("item 41 "), 4); }, 1, QString(),
         true},
        {"a blank inside the bold text", [&] { return boldAt + 4000; }, 0, QStringLiteral(" "), true},
        {"a blank inside the link's text", [&] { return linkAt + 4000; }, 0, QStringLiteral(" "), false},
        {"a blank inside the link's address", [&] { return urlAt; }, 0, QStringLiteral(" "), false},
        {"a blank before the hard break", [&] { return hardBreak; }, 0, QStringLiteral(" "), false},
        {"a letter before the hard break", [&] { return hardBreak; }, 0, QStringLiteral("x"), false},
        {"a letter among a line's leading blanks", [&] { return at(QStringLiteral("- not an item"), -24); },
         0, QStringLiteral("x"), false},
        {"a comma at the end", last, 0, QStringLiteral(","), true},
        {"a full stop and a blank after it", last, 0, QStringLiteral(". "), true},
        {"a full stop among a line's leading blanks after a digit",
         [&] { return at(QStringLiteral("- not an item"), -24); }, 0, QStringLiteral("1."), false},
        {"a star at the end", last, 0, QStringLiteral("*"), false},
        {"a line break at the end", last, 0, QStringLiteral("\n"), false},
    };
    DocumentParseState state;
    state.update(text, std::nullopt, reg);
    for (const Edit& e : edits) {
        const qsizetype where = e.where();
        text.replace(where, e.removed, e.put);
        if (where == last()) typedAtEnd += e.put.size() - e.removed;
        state.update(text, TextEdit{{where, e.put.size()}, e.put.size() - e.removed}, reg);
        EXPECT_EQ(state.lastUpdateWasIncremental() && e.kept, e.kept) << e.name;
        const auto blocks = Block::parse(text, reg);
        ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << e.name;
        ASSERT_EQ(dumpTokens(state.parsed()->tokens()), dumpTokens(MarkdownToken::tokens(blocks, text, reg)))
            << e.name;
    }
}

// Fast typing into a long paragraph, as a person types: words, blanks, now and then a star, a backtick, an
// underscore, a bracket or a line break, and backspaces, at its end and in its middle. Every step's
// parse is the full parse.
TEST(MarkdownIncremental, TypingIntoALongParagraphMatchesTheFullParse) {
    const ExtensionRegistry reg = test::builtinRegistry();
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    QString text = QStringLiteral("# Notes\n\n");
    for (int i = 0; text.size() < 6000; ++i)
        text += QStringLiteral("we *went* over the `plan` for item %1 and agreed ").arg(i);
    text += QStringLiteral("\n\nAfter.\n");
    qsizetype caret = text.indexOf(QStringLiteral("\n\nAfter."));
    DocumentParseState state;
    state.update(text, std::nullopt, reg);
    const QString letters = QStringLiteral("abcdefghij klmno pqrst uvwxyz  ");
    const QString marks = QStringLiteral("*`_[]\n,.,.:1-#");
    int fast = 0;
    for (int step = 0; step < 600; ++step) {
        if (step % 100 == 50) caret = 200 + pick(int(text.size()) - 400);  // somewhere in the middle
        const int kind = pick(20);
        qsizetype removed = 0;
        QString put;
        if (kind < 15) {
            put = letters[pick(int(letters.size()))];
        } else if (kind < 17) {
            put = marks[pick(int(marks.size()))];
        } else if (caret > 12) {
            removed = 1;
            --caret;
        }
        text.replace(caret, removed, put);
        state.update(text, TextEdit{{caret, put.size()}, put.size() - removed}, reg);
        fast += state.lastUpdateWasIncremental() ? 1 : 0;
        caret += put.size();
        const auto blocks = Block::parse(text, reg);
        ASSERT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks)) << "step " << step;
        ASSERT_EQ(dumpTokens(state.parsed()->tokens()), dumpTokens(MarkdownToken::tokens(blocks, text, reg)))
            << "step " << step;
    }
    EXPECT_GT(fast, 300) << "most keys keep the paragraph's tokens";
}

// A parse prepared on another thread for an edit stands for the parse of that edit alone: any other edit, an
// update in between or a state parsed afresh parses itself. Either way the state holds the full parse.
TEST(MarkdownIncremental, APreparedParseIsTakenByItsOwnEditAlone) {
    const ExtensionRegistry reg = test::directiveRegistry();
    const QString before = QStringLiteral("# Notes\n\nBefore.\n\nAfter.\n");
    const QString structure = QStringLiteral("- one\n- two\n\n```\ncode\n```\n\n| a |\n|---|\n| 1 |\n\n");
    const QString words = QStringLiteral("plain *words* here\n\n");
    struct Case {
        const char* name;
        QString prepared;  // what the parse was prepared with
        QString inserted;  // what the edit inserts
        std::function<void(DocumentParseState&, QString&)> between;
        bool taken;
    };
    const auto nothing = [](DocumentParseState&, QString&) {};
    const std::vector<Case> cases = {
        {"blocks and a fence, as prepared", structure, structure, nothing, true},
        {"words, as prepared", words, words, nothing, true},
        {"other units at the same place", structure, words, nothing, false},
        {"an update in between", structure, structure,
         [&reg](DocumentParseState& state, QString& text) {
             text.insert(0, u'x');
             state.update(text, TextEdit{{0, 1}, 1}, reg);
         },
         false},
        {"the state parsed afresh", structure, structure,
         [&reg](DocumentParseState& state, QString& text) {
             state.invalidate();
             state.update(text, std::nullopt, reg);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentParseState state;
        QString text = before;
        state.update(text, std::nullopt, reg);
        const qsizetype at = text.indexOf(QStringLiteral("After."));
        PreparedParse prepared;
        std::thread worker([&] {
            prepared = DocumentParseState::prepare(state.parsed(), text, {at, 0}, c.prepared, reg);
        });
        worker.join();
        QString expected = text;
        expected.insert(at, c.prepared);
        ASSERT_EQ(dumpBlocks(prepared.parse->blocks()), dumpBlocks(Block::parse(expected, reg)));
        ASSERT_EQ(dumpTokens(prepared.parse->tokens()),
                  dumpTokens(MarkdownToken::tokens(Block::parse(expected, reg), expected, reg)));

        c.between(state, text);
        const qsizetype now = text.indexOf(QStringLiteral("After."));
        text.insert(now, c.inserted);
        state.offer(prepared);
        const auto tokens = state.update(text, TextEdit{{now, c.inserted.size()}, c.inserted.size()}, reg);
        EXPECT_EQ(state.parsed() == prepared.parse, c.taken);
        const auto blocks = Block::parse(text, reg);
        EXPECT_EQ(dumpBlocks(state.blocks()), dumpBlocks(blocks));
        EXPECT_EQ(dumpTokens(tokens), dumpTokens(MarkdownToken::tokens(blocks, text, reg)));
        // An offer is good for the next update only.
        text.append(u'y');
        state.offer(prepared);
        state.update(text, TextEdit{{text.size() - 1, 1}, 1}, reg);
        EXPECT_NE(state.parsed(), prepared.parse);
        EXPECT_EQ(dumpBlocks(state.blocks()), dumpBlocks(Block::parse(text, reg)));
    }
}

TEST(MarkdownIncremental, MemoisedTokensFollowTheText) {
    const ExtensionRegistry reg = ExtensionRegistry::empty();
    QString text = QStringLiteral("a *b*\n\nc\n");
    for (int i = 0; i < 50; ++i) {
        text.insert(text.size() / 2, i % 7 == 0 ? QStringLiteral("\n") : QStringLiteral("*x"));
        EXPECT_EQ(dumpTokens(MarkdownToken::tokens(text, reg)),
                  dumpTokens(MarkdownToken::tokens(Block::parse(text, reg), text, reg)));
    }
}

}  // namespace
}  // namespace tessaline
