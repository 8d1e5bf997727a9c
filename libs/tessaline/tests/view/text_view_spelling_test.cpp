// Spelling marks: exactly Enchant's misspellings, never in code, links or tables.
#include "text_view_support.hpp"

#include <QTextBoundaryFinder>

#include <link.h>

#include <set>
#include <thread>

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

// How many shared objects the process has loaded and unloaded since it started.
struct ModuleCounts {
    unsigned long long adds = 0;
    unsigned long long subs = 0;
    bool operator==(const ModuleCounts&) const = default;
};

ModuleCounts moduleCounts() {
    ModuleCounts counts;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<ModuleCounts*>(out) = {info->dlpi_adds, info->dlpi_subs};
            return 1;
        },
        &counts);
    return counts;
}

std::ostream& operator<<(std::ostream& os, const ModuleCounts& c) {
    return os << "loaded " << c.adds << ", unloaded " << c.subs;
}

// Views open and close checkers all the time: after a language's first checker, the next ones (a view's or
// not), opened and closed with no other open, neither load nor unload any module (an unloaded module's thread-local storage faults LeakSanitizer at exit,
// and loading reads the dictionaries again), and they find the same words.
TEST(TextViewSpelling, CheckersShareTheLoadedDictionary) {
    if (!SpellChecker::open()) GTEST_SKIP() << "no en_US dictionary";
    const QString text = QStringLiteral("one wrng here");
    {
        Editor shown(text);  // what Qt loads for a view's first showing, once
        shown.view->checkSpellingNow();
    }
    const ModuleCounts loaded = moduleCounts();
    {
        Editor e(text);
        e.view->checkSpellingNow();
        EXPECT_EQ(e.view->misspellings(), (std::vector<Range>{{4, 4}}));
    }
    for (int i = 0; i < 3; ++i) {
        const auto again = SpellChecker::open();
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->isCorrect(QStringLiteral("wrng")));
        EXPECT_TRUE(again->isCorrect(QStringLiteral("here")));
    }
    EXPECT_EQ(moduleCounts(), loaded);
    EXPECT_FALSE(SpellChecker::open(QStringLiteral("zz_NOWHERE"))) << "no dictionary, no checker";
}

// The modules whose thread-local storage the calling thread has an instance of.
std::set<std::size_t> modulesWithStorageHere() {
    std::set<std::size_t> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_tls_modid != 0 && info->dlpi_tls_data)
                static_cast<std::set<std::size_t>*>(out)->insert(info->dlpi_tls_modid);
            return 0;
        },
        &modules);
    return modules;
}

// Hunspell has thread-local storage and comes in by dlopen: a thread that checks words itself gets a heap
// block for it, and the main thread keeps that block until LeakSanitizer's check at exit, which now and then
// faults walking it. Views and checkers check without the checking thread, the main one or another, getting
// any module's storage.
TEST(TextViewSpelling, CheckingGivesTheCallingThreadNoStorageOfTheSpellingModules) {
    const QString text = QStringLiteral("one wrng here");
    const AttributeStore store(text.size());
    const auto checkAll = [&] {
        const auto speller = SpellChecker::open();
        ASSERT_TRUE(speller);
        EXPECT_FALSE(speller->isCorrect(QStringLiteral("wrng")));
        EXPECT_TRUE(speller->isCorrect(QStringLiteral("here")));
        EXPECT_EQ(speller->misspellings(text, {0, text.size()}, store), (std::vector<Range>{{4, 4}}));
    };
    Editor e(text);  // loads Qt's modules for a view, and Enchant's
    if (!SpellChecker::open()) GTEST_SKIP() << "no en_US dictionary";
    const std::set<std::size_t> before = modulesWithStorageHere();
    e.view->checkSpellingNow();
    EXPECT_EQ(e.view->misspellings(), (std::vector<Range>{{4, 4}}));
    checkAll();
    EXPECT_EQ(modulesWithStorageHere(), before) << "the main thread";

    std::thread([&] {
        const std::set<std::size_t> start = modulesWithStorageHere();
        checkAll();
        EXPECT_EQ(modulesWithStorageHere(), start) << "a thread of its own";
    }).join();
}

// Checkers of one language on two threads at once (each its own checker, one dictionary under them) find
// what one thread alone finds.
TEST(TextViewSpelling, CheckersOnTwoThreadsAtOnceFindTheSameWords) {
    const auto speller = SpellChecker::open();
    if (!speller) GTEST_SKIP() << "no en_US dictionary";
    const QString text = QStringLiteral("Teh meeting recieved a good plan and the sentnce endd here");
    const AttributeStore store(text.size());
    const std::vector<Range> expected = speller->misspellings(text, {0, text.size()}, store);
    ASSERT_EQ(expected.size(), 4u);
    std::vector<std::vector<Range>> found(2);
    std::vector<std::thread> threads;
    for (auto& out : found)
        threads.emplace_back([&text, &store, &out] {
            const auto mine = SpellChecker::open();
            for (int round = 0; round < 200 && mine; ++round) {
                out = mine->misspellings(text, {0, text.size()}, store);
                if (out.size() != 4u) return;
            }
        });
    for (auto& t : threads) t.join();
    for (const auto& out : found) EXPECT_EQ(out, expected);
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
