// Spelling marks: exactly Enchant's misspellings, never in code, links or tables.
#include "text_view_support.hpp"

#include <QTextBoundaryFinder>

namespace tessaline::test {
namespace {

TEST(TextViewSpelling, MarksEnchantsMisspellingsOutsideCodeLinksAndTables) {
    const auto speller = SpellChecker::open();
    if (!speller) GTEST_SKIP() << "no en_US dictionary";
    const QString prose = QStringLiteral("Teh meeting recieved a good plan");
    const QString text = prose + QStringLiteral(
                                     "\n\nInline `teh wrng` code and [wrng linkk](https://example.com) "
                                     "and [[Plann]].\n\n```\nfencd codde\n```\n\n"
                                     "| wrng | cel |\n| --- | --- |\n| frst | scnd |\n\nlast sentnce");
    Editor e(text, 600, 500);
    e.view->setSelection({0, 0});
    e.view->checkSpellingNow();

    // What Enchant says of the prose words alone.
    std::vector<QString> expected;
    for (const QString& piece :
         {prose, QStringLiteral("Inline"), QStringLiteral("code and"), QStringLiteral("last sentnce")}) {
        for (const QString& word : piece.split(u' '))
            if (!speller->isCorrect(word)) expected.push_back(word);
    }
    std::vector<QString> marked;
    for (Range r : e.view->misspellings()) marked.push_back(e.text().mid(r.location, r.length));
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(expected, (std::vector<QString>{"Teh", "recieved", "sentnce"}));
}

TEST(TextViewSpelling, EditsMoveAndRecheckMarks) {
    if (!SpellChecker::open()) GTEST_SKIP() << "no en_US dictionary";
    Editor e(QStringLiteral("one wrng here"));
    e.view->checkSpellingNow();
    ASSERT_EQ(e.view->misspellings().size(), 1u);
    e.view->setSelection({0, 0});
    e.type(QStringLiteral("zz "));
    EXPECT_EQ(e.view->misspellings().front().location, 7) << "a mark moves with the text before it";
    e.view->checkSpellingNow();
    EXPECT_EQ(e.view->misspellings().size(), 2u) << "the new word is checked";
}

// The configuration's spelling switches are the view's and the coordinator's from the start: with continuous
// checking off nothing is marked, and leaving a code span (which switches checking off itself) does not
// turn it back on; a later configuration with the same policy keeps what the user chose since.
TEST(TextViewSpelling, TheConfigurationsSwitchesApplyAndTheUsersChoiceOutlivesThem) {
    if (!SpellChecker::open()) GTEST_SKIP() << "no en_US dictionary";
    const QString text = QStringLiteral("a mispeled word and `cod` here");
    EditorConfiguration off = viewConfiguration();
    off.markdown.spellChecking.continuousSpellChecking = false;
    Editor e(text, 420, 300, off);
    Editor on(text);
    for (Editor* editor : {&e, &on}) editor->view->setSelection({0, 1});  // no blinking caret
    const QImage unmarked = e.view->grab().toImage();
    EXPECT_FALSE(e.view->spellingServices().continuousSpellChecking);
    EXPECT_TRUE(e.view->spellingServices().grammarChecking) << "the other switches as configured";

    // The idle pass checks nothing; checked by hand, the marks are found but not drawn.
    QTest::qWait(400);
    EXPECT_TRUE(e.view->misspellings().empty());
    e.view->checkSpellingNow();
    on.view->checkSpellingNow();
    ASSERT_FALSE(e.view->misspellings().empty());
    EXPECT_EQ(e.view->grab().toImage(), unmarked) << "no underlines";
    EXPECT_NE(on.view->grab().toImage(), unmarked) << "underlines where spelling is on";

    // Into the code span and out again: still off.
    e.view->setSelection({text.indexOf(QLatin1String("cod")) + 1, 0});
    e.view->setSelection({0, 1});
    EXPECT_FALSE(e.view->spellingServices().continuousSpellChecking);

    e.view->toggleContinuousSpellChecking();
    e.view->setConfiguration(off);
    EXPECT_TRUE(e.view->spellingServices().continuousSpellChecking) << "the same policy again";
    EditorConfiguration grammarOff = off;
    grammarOff.markdown.spellChecking.grammarChecking = false;
    e.view->setConfiguration(grammarOff);
    EXPECT_FALSE(e.view->spellingServices().continuousSpellChecking) << "a new policy is taken whole";
    EXPECT_FALSE(e.view->spellingServices().grammarChecking);
}

}  // namespace
}  // namespace tessaline::test
