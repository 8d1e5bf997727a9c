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

}  // namespace
}  // namespace tessaline::test
