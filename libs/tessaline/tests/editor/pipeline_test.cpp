// The re-parse and restyle pipeline: what each change restyles, and the invariant that incremental
// restyles always leave the store a fresh load would build.
#include "editor_session.hpp"

#include <deque>
#include <random>
#include <tuple>

namespace tessaline {
namespace {

using test::Session;

bool coversWholeText(const std::vector<Range>& scope, qsizetype length) {
    return std::any_of(scope.begin(), scope.end(),
                       [&](Range r) { return r.location == 0 && r.length == length; });
}

TEST(EditorPipeline, ThirdBacktickRestylesEverything) {
    Session s;
    s.load(QStringLiteral("para one\n\npara two\n\n``|"));
    s.typeText(QStringLiteral("`"));
    EXPECT_TRUE(coversWholeText(s.coordinator.lastRestyleScope(), s.buffer.length()));
}

TEST(EditorPipeline, TypingInsideCodeBlockRestylesAroundTheCaret) {
    Session s;
    s.load(QStringLiteral("intro\n\nmore\n\n```\nco|de\n```\n\nlater\n\nend"));
    s.typeText(QStringLiteral("x"));
    const auto& scope = s.coordinator.lastRestyleScope();
    EXPECT_FALSE(coversWholeText(scope, s.buffer.length()));
    for (Range r : scope) EXPECT_GE(r.location, 6) << r;  // "intro" is not restyled
}

TEST(EditorPipeline, ExtensionFenceLineRestylesEverything) {
    EditorConfiguration c = test::defaultConfiguration();
    c.markdown.extensions.push_back(std::make_shared<ContainerExtension>(Color::rgb(1, 2, 3)));
    Session s(c);
    s.load(QStringLiteral("a\n\n::: note|\nbody\n:::\n\nz"));
    s.typeText(QStringLiteral("s"));
    EXPECT_TRUE(coversWholeText(s.coordinator.lastRestyleScope(), s.buffer.length()));
}

TEST(EditorPipeline, UndoInsideOrderedListRestylesTheRun) {
    Session s;
    const QString text = QStringLiteral("intro\n\n1. one\n2. two|\n\n3. three\n\nafter");
    s.load(text);
    s.typeText(QStringLiteral("x"));
    s.buffer.undo();
    const qsizetype start = 7, end = QStringLiteral("intro\n\n1. one\n2. two\n\n3. three\n").size();
    const auto& scope = s.coordinator.lastRestyleScope();
    EXPECT_TRUE(std::any_of(scope.begin(), scope.end(), [&](Range r) {
        return r.location <= start && r.end() >= end;
    })) << "scope does not hold the list run";
}

TEST(EditorPipeline, SameLengthReplacementReparses) {
    Session s;
    s.load(QStringLiteral("*ab*|"));
    const auto before = s.coordinator.parseGeneration();
    s.buffer.replace({0, 1}, QStringLiteral("x"), EditOrigin::Typing);
    EXPECT_GT(s.coordinator.parseGeneration(), before);
    const auto parsed = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt);
    EXPECT_TRUE(std::none_of(parsed->tokens().begin(), parsed->tokens().end(), [](const MarkdownToken& t) {
        return t.kind.tag == MarkdownTokenKind::Tag::Italic;
    }));
}

TEST(EditorPipeline, NothingRestylesDuringComposition) {
    Session s;
    s.load(QStringLiteral("word |"));
    const auto restyles = s.coordinator.restyleCount();
    s.buffer.setMarkedText(QStringLiteral("k"));
    s.buffer.setMarkedText(QStringLiteral("ka"));
    EXPECT_EQ(s.coordinator.restyleCount(), restyles);
    EXPECT_TRUE(s.mutations.empty());
    s.buffer.commitMarkedText(QStringLiteral("\u304b"));
    EXPECT_GT(s.coordinator.restyleCount(), restyles);
    EXPECT_EQ(s.buffer.text(), QStringLiteral("word \u304b"));
}

TEST(EditorPipeline, RawSourceModeReportsButNeverStyles) {
    EditorConfiguration c = test::defaultConfiguration();
    c.rawSourceMode = true;
    Session s(c);
    s.load(QStringLiteral("# head|"));
    const auto restyles = s.coordinator.restyleCount();
    s.typeText(QStringLiteral("x"));
    EXPECT_EQ(s.coordinator.restyleCount(), restyles);
    EXPECT_EQ(s.mutations.size(), 1u);
}

// ---- The invariant ----

const QString kFixtures[] = {
    QStringLiteral("# Title\n\nSome *emphasis* and **bold** text with `code` and a [link](http://x.y).\n\n"
                   "- one\n- [ ] two\n- [x] three\n\n1. first\n2. second\n\n3. third\n\n> quoted\n> more\n\n"
                   "```js\nlet a = 1;\n```\n\n---\n\nend ==mark== ~~gone~~"),
    QStringLiteral(
        "Para\n\n## Sub\n\n* a\n  * b\n\n| x | y |\n| - | - |\n| 1 | 2 |\n\n$$\nx^2\n$$\n\ntail [[Node]]"),
};

// The first unit whose attributes differ in two stores of one length, or the length when none does. The
// stores are walked run by run: each stretch where neither store's run changes is compared once.
qsizetype firstDifferentUnit(const AttributeStore& a, const AttributeStore& b) {
    struct Run {
        qsizetype end;
        const TextAttributes* attributes;
    };
    const auto runsOf = [](const AttributeStore& store) {
        std::vector<Run> out;
        store.forEachRun({0, store.length()}, [&](Range r, std::uint32_t, const TextAttributes& attributes) {
            out.push_back({r.end(), &attributes});
        });
        return out;
    };
    const std::vector<Run> left = runsOf(a), right = runsOf(b);
    qsizetype at = 0;
    for (std::size_t i = 0, j = 0; i < left.size() && j < right.size();) {
        if (!(*left[i].attributes == *right[j].attributes)) return at;
        at = std::min(left[i].end, right[j].end);
        if (left[i].end == at) ++i;
        if (right[j].end == at) ++j;
    }
    return a.length();
}

// The comparison the invariant rests on: it finds the first unit that differs wherever the two stores' runs
// start and end, and none where the runs are cut differently over equal attributes.
TEST(EditorPipeline, TheStoreComparisonFindsTheFirstDifferentUnit) {
    const TextAttributes plain{{AttributeKey::Kern, 0.0}};
    const TextAttributes kerned{{AttributeKey::Kern, 1.0}};
    const TextAttributes linked{{AttributeKey::Kern, 0.0}, {AttributeKey::Link, QStringLiteral("u")}};
    struct Lay {
        Range range;
        const TextAttributes* attributes;
    };
    struct Case {
        const char* name;
        std::vector<Lay> left, right;  // laid in order over 10 units of `plain`
        qsizetype want;
    };
    const Case cases[] = {
        {"equal", {}, {}, 10},
        {"equal, cut apart", {{{3, 4}, &kerned}}, {{{3, 2}, &kerned}, {{5, 2}, &kerned}}, 10},
        {"at the first unit", {{{0, 1}, &kerned}}, {}, 0},
        {"at the last unit", {}, {{{9, 1}, &linked}}, 9},
        {"inside runs of both", {{{2, 6}, &kerned}}, {{{2, 3}, &kerned}, {{5, 3}, &linked}}, 5},
        {"where one run ends", {{{0, 4}, &kerned}}, {{{0, 6}, &kerned}}, 4},
        {"a key more", {{{6, 2}, &linked}}, {{{6, 1}, &linked}, {{7, 1}, &plain}}, 7},
    };
    for (const Case& c : cases) {
        AttributeStore left(10), right(10);
        for (auto [store, lays] : {std::pair{&left, &c.left}, std::pair{&right, &c.right}}) {
            store->setAttributes({0, 10}, plain);
            for (const Lay& lay : *lays) store->setAttributes(lay.range, *lay.attributes);
        }
        EXPECT_EQ(firstDifferentUnit(left, right), c.want) << c.name;
        EXPECT_EQ(firstDifferentUnit(right, left), c.want) << c.name;
        qsizetype perUnit = 0;
        while (perUnit < 10 && left.attributesAt(perUnit) == right.attributesAt(perUnit)) ++perUnit;
        EXPECT_EQ(perUnit, c.want) << c.name << ": the case itself";
    }
}

// Where a store differs from a fresh load's of the same text and selection: empty when equal, else the
// keys that differ at the first unit that does, and the text around it.
std::string storeDifference(Session& s) {
    Session fresh;
    fresh.view.columnWidth = s.view.columnWidth;
    fresh.coordinator.setCaretShown(s.coordinator.isCaretShown());
    fresh.coordinator.rebuildDocument(s.buffer.text(), false, s.buffer.selection());
    const AttributeStore& expected = fresh.buffer.attributes();
    const AttributeStore& actual = s.buffer.attributes();
    if (expected.length() != actual.length()) return "lengths differ";
    const qsizetype first = firstDifferentUnit(expected, actual);
    if (first == expected.length()) return {};
    const TextAttributes& want = expected.attributesAt(first);
    const TextAttributes& got = actual.attributesAt(first);
    std::string keys;
    for (const auto& [k, v] : want)
        if (!got.count(k) || !(got.at(k) == v)) keys += attributeKeyName(k).toStdString() + " ";
    for (const auto& [k, v] : got)
        if (!want.count(k)) keys += attributeKeyName(k).toStdString() + "(extra) ";
    return keys + "differ at " + std::to_string(first) + " in \"" +
           s.buffer.text()
               .mid(std::max<qsizetype>(first - 20, 0), 40)
               .replace(u'\n', QStringLiteral("\\n"))
               .toStdString() +
           "\"";
}

QString escaped(QString text) {
    return text.replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
}

// A random session of edits, caret moves, undo steps and outdents over a fixture, each step named so that a
// failure can be read and replayed.
class RandomSession {
  public:
    RandomSession(const QString& fixture, unsigned seed) : rng_(seed) { s.load(fixture + u'|'); }

    // One step; returns what it did.
    std::string step() {
        static const QString alphabet = QStringLiteral("ab *_`#->[]()=~!|$\n\n\t1.x ");
        const int op = std::uniform_int_distribution<int>(0, 9)(rng_);
        const qsizetype n = s.buffer.length();
        auto at = [&] { return std::uniform_int_distribution<qsizetype>(0, n)(rng_); };
        std::string did;
        if (op <= 3) {
            s.buffer.setSelection({at(), 0});
            const QChar c = alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(rng_)];
            did = "type '" + escaped(QString(c)).toStdString() + "' at " +
                  std::to_string(s.buffer.selection().location);
            if (c == u'\n')
                s.command(QStringLiteral("insertNewline"));
            else if (c == u'\t')
                s.command(QStringLiteral("insertTab"));
            else
                s.typeText(QString(c));
        } else if (op == 4 && n > 0) {
            const qsizetype a = std::min(at(), n);
            const qsizetype len =
                std::uniform_int_distribution<qsizetype>(0, std::min<qsizetype>(8, n - a))(rng_);
            s.buffer.setSelection({a, len});
            did = "delete back at " + std::to_string(a) + " length " + std::to_string(len);
            s.command(QStringLiteral("deleteBackward"));
        } else if (op <= 7) {
            s.coordinator.setCurrentInput(op == 7 ? InputKind::MouseUp : InputKind::KeyDown);
            s.buffer.setSelection({at(), 0});
            s.coordinator.setCurrentInput(InputKind::None);
            did = std::string(op == 7 ? "click" : "caret key") + " to " +
                  std::to_string(s.buffer.selection().location);
        } else if (op == 8) {
            s.buffer.undo();
            did = "undo";
        } else {
            did = "outdent at " + std::to_string(s.buffer.selection().location);
            s.command(QStringLiteral("insertBacktab"));
        }
        Session::drain();
        return did;
    }

    Session s;

  private:
    std::mt19937 rng_;
};

// Runs `steps` steps of a seed's session; from step `checkFrom` on, after each, the store must equal a fresh
// load's. A failure names the seed and step, the difference, the last edits and how to replay it.
void runRandomSession(const QString& fixture, unsigned seed, int steps, int checkFrom = 0) {
    RandomSession session(fixture, seed);
    // The last edits, each with the text and selection it met; written out only on a failure.
    struct Edit {
        int step;
        std::string did;
        QString before;
        Range selection;
    };
    std::deque<Edit> recent;
    for (int step = 0; step < steps; ++step) {
        const QString before = session.s.buffer.text();
        const Range selection = session.s.buffer.selection();
        recent.push_back({step, session.step(), before, selection});
        if (recent.size() > 8) recent.pop_front();
        if (step < checkFrom) continue;
        const std::string difference = storeDifference(session.s);
        if (difference.empty()) continue;
        std::string edits;
        for (const Edit& e : recent)
            edits += "\n  " + std::to_string(e.step) + ": " + e.did + " in \"" +
                     escaped(test::marked(e.before, e.selection)).toStdString() + "\"";
        FAIL() << "seed " << seed << " step " << step << ": " << difference << "\nnow \""
               << escaped(test::marked(session.s.buffer.text(), session.s.buffer.selection())).toStdString()
               << "\"\nlast edits:" << edits << "\nreplay: EDITOR_INVARIANT_SEED=" << seed
               << " EDITOR_INVARIANT_STEPS=" << step + 1
               << " tessaline_editor_tests --gtest_filter=EditorPipeline.IncrementalRestylesEqualAFreshLoad";
    }
}

// Seeds 1 and 2 edit the first fixture, 3 and 4 the second.
const QString& fixtureOf(unsigned seed) {
    return kFixtures[((seed - 1) / 2) % std::size(kFixtures)];
}

// EDITOR_INVARIANT_STEPS makes the sessions longer; EDITOR_INVARIANT_SEED runs that seed alone.
TEST(EditorPipeline, IncrementalRestylesEqualAFreshLoad) {
    const int steps = qEnvironmentVariableIntValue("EDITOR_INVARIANT_STEPS");
    const int perRun = steps > 0 ? steps : 2500;
    bool ok = false;
    const unsigned only = qEnvironmentVariable("EDITOR_INVARIANT_SEED").toUInt(&ok);
    for (unsigned seed = 1; seed <= 4; ++seed)
        if (!ok || seed == only) runRandomSession(fixtureOf(seed), seed, perRun);
}

// The caret shows only in a focused view: without it nothing around it shows its source, and its coming
// and going restyles exactly what a fresh load in the new state differs by, wherever the caret stands.
TEST(EditorPipeline, TheCaretShowingOrNotEqualsAFreshLoad) {
    Session hidden;
    hidden.coordinator.setCaretShown(false);
    hidden.load(QStringLiteral("## T|itle\n\nSome **bold**"));
    // A hidden heading marker is kerned to no width; a shown one is not.
    const auto markerHidden = [&] {
        return hidden.buffer.attributes().attributesAt(0).count(AttributeKey::Kern) > 0;
    };
    EXPECT_TRUE(markerHidden()) << "the heading's marker stays hidden around a caret that does not show";
    hidden.coordinator.setCaretShown(true);
    EXPECT_FALSE(markerHidden()) << "the caret shows: so does the marker";

    for (const QString& fixture : kFixtures) {
        for (qsizetype at = 0; at <= fixture.size(); ++at) {
            Session s;
            s.load(test::marked(fixture, {at, 0}));
            for (const bool shown : {false, true}) {
                s.coordinator.setCaretShown(shown);
                const std::string difference = storeDifference(s);
                ASSERT_TRUE(difference.empty())
                    << "caret at " << at << (shown ? " shown again: " : " hidden: ") << difference;
            }
        }
    }
}

// Three long sessions, a test each, checked after every step. One run per seed: parts that each replayed the
// steps before them unchecked ran five and a half times the steps.
constexpr int kLongSessionSteps = 50'000;

class LongSession : public ::testing::TestWithParam<unsigned> {};

TEST_P(LongSession, IncrementalRestylesEqualAFreshLoad) {
    const unsigned seed = GetParam();
    runRandomSession(fixtureOf(seed), seed, kLongSessionSteps);
}

INSTANTIATE_TEST_SUITE_P(EditorPipeline, LongSession, ::testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// ---- Long notes: the parse in pages of blocks ----

// A note of `sections` sections of four blocks each (a paragraph with inline syntax, a blank, a list, a
// blank), so that its parse spans pages of blocks. Five sections of the first forty carry the same table,
// which the styling tells from its like by how many come before it.
const QString kTable = QStringLiteral("| a | b |\n| - | - |\n| 1 | $x$ |\n");
QString longNote(int sections) {
    QString out;
    for (int i = 0; i < sections; ++i) {
        out += QStringLiteral("Para %1 with *em* and `c%1`\n\n- item %1\n- [ ] task %1\n\n").arg(i);
        if (i % 8 == 3 && i < 40) out += kTable + u'\n';
    }
    return out + QStringLiteral("end");
}

// Blocks that hold their own place in the text (tables, display formulas) keep it right when an edit far
// above them moves them: more than a block is typed or deleted, so they lie outside the restyled blocks.
TEST(EditorPipeline, EditsAboveATableMoveItsHeldRanges) {
    const QString text = QStringLiteral(
        "first para\n\nsecond para\n\nthird para\n\nfourth para\n\n"
        "¦ a ¦ b ¦\n¦ - ¦ - ¦\n¦ 1 ¦ 2 ¦\n\n$$\nx^2\n$$\n\nend");
    struct Case {
        const char* name;
        std::optional<double> columnWidth;  // a narrow column makes the table scroll
        Range deleted;                      // deleted first, then `typed` typed at the caret
        QString typed;
    };
    const Case cases[] = {
        {"line break", std::nullopt, {5, 0}, QStringLiteral("abc\n")},
        {"new block", std::nullopt, {5, 0}, QStringLiteral("abc\n\nnew block\n\n")},
        {"scrolling table", 30.0, {5, 0}, QStringLiteral("abc\n\nxy\n")},
        {"blocks deleted", std::nullopt, {5, 20}, QString()},  // " para\n\nsecond para\n\n"
        {"blocks replaced", 30.0, {5, 20}, QStringLiteral("q")},
    };
    for (const Case& c : cases) {
        Session s;
        s.view.columnWidth = c.columnWidth;
        s.load(u'|' + text);
        s.buffer.setSelection(c.deleted);
        if (c.deleted.length > 0) s.command(QStringLiteral("deleteBackward"));
        s.typeText(c.typed);
        Session::drain();
        ASSERT_TRUE(s.buffer.text().contains(QStringLiteral("$$\nx^2"))) << c.name;
        const std::string difference = storeDifference(s);
        EXPECT_TRUE(difference.empty()) << c.name << ": " << difference;
    }
}

// Edits next to, inside and below tables, some of them alike, restyle only the blocks around the edit; in a
// narrow column every table scrolls and is named by the count of its likes above it. After each edit and
// after its undo the store is a fresh load's, also when the edit changes how many likes a table below has.
TEST(EditorPipeline, EditsAroundTablesEqualAFreshLoad) {
    const QString table = QStringLiteral("¦ a ¦ b ¦\n¦ - ¦ - ¦\n¦ 1 ¦ 2 ¦\n");
    const QString other = QStringLiteral("¦ c ¦ d ¦\n¦ - ¦ - ¦\n¦ 3 ¦ 4 ¦\n¦ 5 ¦ 6 ¦\n");
    const QString text = QStringLiteral("top para\n\n") + table + QStringLiteral("\nabove para\n\n") + table +
                         QStringLiteral("\nmiddle para\n\n") + other + QStringLiteral("\n") + table +
                         QStringLiteral("\nbottom para\n\nend");
    const QString plain = test::parseMarked(text).text;
    const qsizetype second = plain.indexOf(QStringLiteral("| a |"), plain.indexOf(QStringLiteral("above")));
    const qsizetype third = plain.lastIndexOf(QStringLiteral("| a |"));
    const qsizetype otherAt = plain.indexOf(QStringLiteral("| c |"));
    struct Case {
        const char* name;
        Range selected;  // deleted when not empty, then `typed` typed at the caret
        QString typed;
    };
    const Case cases[] = {
        {"letter above a like table", {second - 3, 0}, QStringLiteral("z")},
        {"line break above a like table", {second - 6, 0}, QStringLiteral("\n")},
        {"letter in a cell", {second + 2, 0}, QStringLiteral("z")},
        {"pipe in a cell", {third + 3, 0}, QStringLiteral("|")},
        {"letter after the last table",
         {plain.indexOf(QStringLiteral("bottom")) + 2, 0},
         QStringLiteral("z")},
        {"a table's row deleted", {otherAt + 20, 10}, QString()},
        {"the line between two tables deleted", {third - 1, 1}, QString()},
        {"a table's first line deleted", {second, 10}, QString()},
        {"a like table typed above", {1, 0}, QStringLiteral("\n\n| a | b |\n| - | - |\n| 1 | 2 |\n\n")},
    };
    for (const std::optional<double> column : {std::optional<double>(), std::optional<double>(30.0)}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (column ? " (narrow)" : "");
            Session s;
            s.view.columnWidth = column;
            s.load(text + u'|');
            s.buffer.setSelection(c.selected);
            if (c.selected.length > 0) s.command(QStringLiteral("deleteBackward"));
            s.typeText(c.typed);
            Session::drain();
            std::string difference = storeDifference(s);
            EXPECT_TRUE(difference.empty()) << name << ": " << difference;
            for (int undo = 0; undo < 40 && s.buffer.text() != plain; ++undo) {
                s.buffer.undo();
                Session::drain();
            }
            EXPECT_EQ(s.buffer.text(), plain) << name;
            difference = storeDifference(s);
            EXPECT_TRUE(difference.empty()) << name << ", undone: " << difference;
        }
    }
}

// In a narrow column, a letter typed in a table's cell renames the like table below it: that one is
// restyled, and the unlike table between them is not.
TEST(EditorPipeline, ATableRenamedRestylesItsLikesBelowAlone) {
    const QString table = QStringLiteral("¦ a ¦ b ¦\n¦ - ¦ - ¦\n¦ 1 ¦ 2 ¦\n");
    const QString other = QStringLiteral("¦ c ¦ d ¦\n¦ - ¦ - ¦\n¦ 3 ¦ 4 ¦\n");
    const QString text = QStringLiteral("top\n\n") + table + QStringLiteral("\none\n\n") + other +
                         QStringLiteral("\ntwo\n\n") + table + QStringLiteral("\nend");
    const QString plain = test::parseMarked(text).text;
    const qsizetype first = plain.indexOf(QStringLiteral("| a |"));
    // Where the unlike and the last table start once a letter is typed above them.
    const qsizetype otherAt = plain.indexOf(QStringLiteral("| c |")) + 1;
    const qsizetype last = plain.lastIndexOf(QStringLiteral("| a |")) + 1;
    Session s;
    s.view.columnWidth = 30.0;
    s.load(text + u'|');
    s.buffer.setSelection({first + 2, 0});
    s.typeText(QStringLiteral("z"));
    Session::drain();
    const auto& scope = s.coordinator.lastRestyleScope();
    auto restyled = [&](qsizetype at) {
        return std::any_of(scope.begin(), scope.end(),
                           [&](Range r) { return r.location <= at && at < r.end(); });
    };
    EXPECT_TRUE(restyled(last + 2)) << "the like table below";
    EXPECT_FALSE(restyled(otherAt + 2)) << "the unlike table";
    const std::string difference = storeDifference(s);
    EXPECT_TRUE(difference.empty()) << difference;
}

// Edits at the block boundaries around the 256th and 512th block, where the parse's pages meet: each joins
// two blocks (a blank line deleted) or splits one (a line break typed), and the caret then moves into the
// next block. After each, the parse equals a whole parse of the text and the store a fresh load's.
TEST(EditorPipeline, JoinsAndSplitsWherePagesMeetEqualAFreshLoad) {
    Session s;
    s.view.columnWidth = 40;  // every table is wider than the column: it scrolls, and carries its number
    s.load(QString(longNote(170)).replace(u'|', QChar(0xA6)) + u'|');  // "¦": a literal "|"
    const ExtensionRegistry& registry = s.coordinator.extensionRegistry();
    int step = 0;
    for (const std::size_t around : {std::size_t(256), std::size_t(512)}) {
        for (std::size_t k = around - 6; k < around + 6; ++k, ++step) {
            const auto parse = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt)->parse();
            ASSERT_GT(parse->blockCount(), k + 1);
            const Block b = parse->block(k);
            std::string did;
            if (b.kind.tag == BlockKind::Tag::Blank && step % 2 == 0) {
                s.buffer.setSelection({b.range.location, b.range.length});
                s.command(QStringLiteral("deleteBackward"));
                did = "join at block " + std::to_string(k);
            } else {
                const qsizetype at = b.range.location + std::max<qsizetype>(b.range.length / 2, 0);
                s.buffer.setSelection({at, 0});
                s.typeText(step % 3 == 0 ? QStringLiteral("\n\n") : QStringLiteral("\n"));
                did = "split at block " + std::to_string(k);
            }
            Session::drain();
            s.coordinator.setCurrentInput(InputKind::KeyDown);
            s.buffer.setSelection({std::min(s.buffer.selection().location + 3, s.buffer.length()), 0});
            s.coordinator.setCurrentInput(InputKind::None);
            Session::drain();

            const QString& text = s.buffer.text();
            const auto whole = ParsedMarkdown::build(Block::parse(text, registry), text, registry);
            const auto parsed = s.coordinator.parsedDocument(text, std::nullopt);
            ASSERT_EQ(parsed->blocks(), whole->blocks()) << did;
            ASSERT_EQ(parsed->tokens(), whole->tokens()) << did;
            const std::string difference = storeDifference(s);
            ASSERT_TRUE(difference.empty()) << did << ": " << difference;
        }
    }
    // Typing beside the fifth and last table and after it: the restyled table keeps its place among its
    // likes.
    const qsizetype fifth = [&] {
        qsizetype at = -1;
        for (int k = 0; k < 5; ++k) at = s.buffer.text().indexOf(kTable, at + 1);
        return at;
    }();
    ASSERT_GT(fifth, 0);
    for (const qsizetype at : {fifth - 2, fifth + kTable.size() + 1}) {
        s.buffer.setSelection({at, 0});
        s.typeText(QStringLiteral("z"));
        Session::drain();
        const std::string difference = storeDifference(s);
        ASSERT_TRUE(difference.empty()) << "typed at " << at << ": " << difference;
    }
}

// A keystroke inside a line restyles the blocks it meets, not the heading and the list that only touch the
// blank lines around its paragraph; a line break typed there may split or join blocks and restyles the list
// below too. Either way the store is a fresh load's.
TEST(EditorPipeline, TypingInALineLeavesTheBlocksBesideItsBlankLinesAlone) {
    struct Case {
        const char* name;
        QString typed;
        bool restylesBeside;
    };
    const Case cases[] = {
        {"letter", QStringLiteral("x"), false},
        {"emphasis closer", QStringLiteral("*"), false},
        {"line break", QStringLiteral("\n"), true},
    };
    for (const Case& c : cases) {
        Session s;
        s.load(QStringLiteral("## Head\n\nSome *te|xt* here\n\n- a\n- [ ] b\n\nend"));
        s.typeText(c.typed);
        Session::drain();
        const qsizetype headingEnd = 8, listStart = s.buffer.text().indexOf(QStringLiteral("- a"));
        bool beside = false;
        for (Range r : s.coordinator.lastRestyleScope())
            beside = beside || r.location < headingEnd || r.end() > listStart;
        EXPECT_EQ(beside, c.restylesBeside) << c.name;
        const std::string difference = storeDifference(s);
        EXPECT_TRUE(difference.empty()) << c.name << ": " << difference;
    }
}

// Paragraphs that end in an unfinished link, around blocks where the parse's pages meet: each shape is put
// at a paragraph's end, then a letter is typed after it and inside it and deleted again. After each step the
// parse equals a whole parse of the text and the store a fresh load's.
TEST(EditorPipeline, UnfinishedLinksWherePagesMeetEqualAFreshLoad) {
    Session s;
    s.load(QString(longNote(120)).replace(u'|', QChar(0xA6)) + u'|');
    const ExtensionRegistry& registry = s.coordinator.extensionRegistry();
    const QString shapes[] = {QStringLiteral(" see [par"),    QStringLiteral(" [x](u"),
                              QStringLiteral(" []"),          QStringLiteral(" [[]]"),
                              QStringLiteral(" [name] more"), QStringLiteral(" [x]()")};
    std::size_t shape = 0;
    for (const std::size_t around : {std::size_t(63), std::size_t(64), std::size_t(128), std::size_t(256)}) {
        for (std::size_t k = around - 2; k < around + 2; ++k) {
            const auto parse = s.coordinator.parsedDocument(s.buffer.text(), std::nullopt)->parse();
            ASSERT_GT(parse->blockCount(), k);
            const Block b = parse->block(k);
            if (b.kind.tag != BlockKind::Tag::Paragraph && b.kind.tag != BlockKind::Tag::List) continue;
            const QString& shown = s.buffer.text();
            const qsizetype end = shown.indexOf(u'\n', b.range.location);
            const QString& put = shapes[shape++ % std::size(shapes)];
            const std::string where = put.toStdString() + " at block " + std::to_string(k);
            const auto check = [&](const char* step) {
                Session::drain();
                const QString& text = s.buffer.text();
                const auto whole = ParsedMarkdown::build(Block::parse(text, registry), text, registry);
                const auto parsed = s.coordinator.parsedDocument(text, std::nullopt);
                ASSERT_EQ(parsed->blocks(), whole->blocks()) << where << ", " << step;
                ASSERT_EQ(parsed->tokens(), whole->tokens()) << where << ", " << step;
                const std::string difference = storeDifference(s);
                ASSERT_TRUE(difference.empty()) << where << ", " << step << ": " << difference;
            };
            s.buffer.setSelection({end, 0});
            s.buffer.replace({end, 0}, put, EditOrigin::Typing);
            check("put");
            for (const qsizetype at : {end + put.size(), end + put.size() - 2}) {
                s.buffer.setSelection({at, 0});
                s.typeText(QStringLiteral("z"));
                check("typed");
                s.command(QStringLiteral("deleteBackward"));
                check("deleted");
            }
        }
    }
    EXPECT_GE(shape, std::size(shapes));
}

// What the keystroke path reads instead of the whole lists: the run of tokens around a stretch is exactly
// the tokens of the blocks meeting it and of one block either side, at their places in the whole list,
// after edits have cut the pages unevenly.
TEST(EditorPipeline, TokensAroundAStretchAreThoseOfItsBlocks) {
    Session s;
    s.load(QString(longNote(200)).replace(u'|', QChar(0xA6)) + u'|');
    for (const qsizetype at : {qsizetype(40), s.buffer.length() / 3, s.buffer.length() / 2}) {
        s.buffer.setSelection({at, 0});
        s.typeText(QStringLiteral("\n\nnew *block*\n\n"));
    }
    Session::drain();
    const QString& text = s.buffer.text();
    const qsizetype n = text.size();
    const ExtensionRegistry& registry = s.coordinator.extensionRegistry();
    const auto parsed = s.coordinator.parsedDocument(text, std::nullopt);
    const std::vector<Block>& blocks = parsed->blocks();
    const std::vector<MarkdownToken>& all = parsed->tokens();
    ASSERT_GT(blocks.size(), std::size_t(600));
    const auto tokensOf = [&](std::size_t from, std::size_t to) {
        return MarkdownToken::tokens(
            std::vector<Block>(blocks.begin() + std::ptrdiff_t(from), blocks.begin() + std::ptrdiff_t(to)),
            text, registry);
    };
    const Range stretches[] = {
        {0, 0},
        {0, 1},
        {blocks[255].range.end(), 0},         // where two blocks meet: both meet it
        {blocks[256].range.location + 1, 2},  // inside one block
        {blocks[300].range.location, blocks[520].range.end() - blocks[300].range.location},
        {n / 2, 0},
        {n - 1, 1},
        {n, 0},
        {n + 10, 0},  // past the end: the last block
    };
    for (const Range r : stretches) {
        const qsizetype from = r.location, to = r.end();
        std::size_t first = 0;
        while (first < blocks.size() && blocks[first].range.end() < from) ++first;
        std::size_t last = first;
        while (last < blocks.size() && blocks[last].range.location <= to) ++last;
        first = first > 0 ? first - 1 : 0;
        last = std::min(last + 1, blocks.size());
        if (first >= blocks.size()) first = blocks.size() - 1;

        const auto run = *parsed->tokensNear(from, to);
        const std::size_t before = tokensOf(0, first).size();
        EXPECT_EQ(run.first, before) << r;
        EXPECT_EQ(run.tokens, tokensOf(first, last)) << r;
        ASSERT_LE(run.first + run.tokens.size(), all.size()) << r;
        EXPECT_TRUE(std::equal(run.tokens.begin(), run.tokens.end(), all.begin() + std::ptrdiff_t(run.first)))
            << r;
        const auto [index, near] = parsed->blocksNear(from, to);
        EXPECT_EQ(index, first) << r;
        EXPECT_EQ(near, std::vector<Block>(blocks.begin() + std::ptrdiff_t(first),
                                           blocks.begin() + std::ptrdiff_t(last)))
            << r;
    }
}

}  // namespace
}  // namespace tessaline
