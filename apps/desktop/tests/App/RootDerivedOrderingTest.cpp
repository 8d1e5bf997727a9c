// The collection orders and the text rules of the root state: stable ties, localised and plain name orders,
// the name key and the search query's trimming and folding.
#include "Shared/Identifiers.hpp"
#include "Shared/RootOrdering.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QUuid uuid(const char* text) {
    return *Identifiers::parse(text);
}

const QUuid kLow = uuid("0a000000-0000-0000-0000-000000000000");
const QUuid kHigh = uuid("f0000000-0000-0000-0000-000000000000");
const feature::Locale kEnglish{"en_US"};

Meeting meeting(const char* id, double startedAt) {
    Meeting m;
    m.id = uuid(id);
    m.startedAt = feature::Date{startedAt};
    return m;
}

Folder folder(const QUuid& id, std::string name) {
    return Folder{id, {}, std::move(name), 0};
}

std::vector<std::string> names(const std::vector<Folder>& folders) {
    std::vector<std::string> out;
    for (const auto& f : folders) out.push_back(f.name);
    return out;
}

}  // namespace

TEST(RootDerivedOrdering, MeetingsNewestFirstKeepEqualStartsInOrder) {
    const std::vector<Meeting> none = newestFirst(std::vector<Meeting>{});
    EXPECT_TRUE(none.empty());
    const auto a = meeting("00000000-0000-0000-0000-00000000000a", 100);
    const auto b = meeting("00000000-0000-0000-0000-00000000000b", 300);
    const auto c = meeting("00000000-0000-0000-0000-00000000000c", 100);
    const auto d = meeting("00000000-0000-0000-0000-00000000000d", 200);
    const auto sorted = newestFirst(std::vector<Meeting>{a, b, c, d});
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].id, b.id);
    EXPECT_EQ(sorted[1].id, d.id);
    EXPECT_EQ(sorted[2].id, a.id);  // a and c start together: their order stays
    EXPECT_EQ(sorted[3].id, c.id);
    EXPECT_FALSE(newestFirst(a, c));
    EXPECT_FALSE(newestFirst(c, a));
}

TEST(RootDerivedOrdering, FoldersByLocalisedNameThenIdentifier) {
    struct Case {
        const char* title;
        std::vector<Folder> input;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"digit runs by value",
         {folder(kLow, "Folder 10"), folder(kHigh, "Folder 2")},
         {"Folder 2", "Folder 10"}},
        {"case does not put Z first", {folder(kLow, "Zeta"), folder(kHigh, "alpha")}, {"alpha", "Zeta"}},
        {"accents sort with their letter", {folder(kLow, "Ézio"), folder(kHigh, "Fábio")}, {"Ézio", "Fábio"}},
        {"empty", {}, {}},
        {"one", {folder(kLow, "Only")}, {"Only"}},
    };
    for (const auto& c : cases) {
        auto folders = c.input;
        sortFolders(folders, kEnglish);
        EXPECT_EQ(names(folders), c.expected) << c.title;
    }
    // Equal names by identifier text, whichever comes first.
    auto same = std::vector<Folder>{folder(kHigh, "Notes"), folder(kLow, "Notes")};
    sortFolders(same, kEnglish);
    EXPECT_EQ(same[0].id, kLow);
    EXPECT_FALSE(areInIncreasingOrder(same[0], same[0], kEnglish));
    // Case only breaks the tie of names that are otherwise equal, before the identifier does.
    auto cased = std::vector<Folder>{folder(kLow, "Notes"), folder(kHigh, "notes")};
    sortFolders(cased, kEnglish);
    EXPECT_EQ(names(cased), (std::vector<std::string>{"notes", "Notes"}));
    EXPECT_NE(localizedStandardCompare("notes", "Notes", kEnglish), 0);
    EXPECT_LT(localizedStandardCompare("notes", "Zeta", kEnglish), 0);
}

TEST(RootDerivedOrdering, NameOrderFollowsTheLocale) {
    // Swedish puts Ö after Z; German sorts it with O.
    EXPECT_GT(localizedStandardCompare("Örebro", "Zürich", feature::Locale{"sv_SE"}), 0);
    EXPECT_LT(localizedStandardCompare("Örebro", "Zürich", feature::Locale{"de_DE"}), 0);
    EXPECT_EQ(localizedStandardCompare("Notes", "Notes", kEnglish), 0);
    EXPECT_LT(localizedStandardCompare("Folder 9", "Folder 10", feature::Locale{"sv_SE"}), 0);
}

TEST(RootDerivedOrdering, IdentifiersCompareAsUpperCaseText) {
    // Versions and variants differ here, which QUuid's own order looks at first.
    const std::vector<const char*> texts = {
        "00000000-0000-0000-0000-000000000001", "0000000a-0000-4000-8000-000000000000",
        "0000000a-0000-4000-c000-000000000000", "0000000b-0000-1000-0000-000000000000",
        "A0000000-0000-7000-8000-000000000000", "ffffffff-ffff-ffff-ffff-ffffffffffff"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const QUuid a = uuid(texts[i]);
            const QUuid b = uuid(texts[j]);
            EXPECT_EQ(identifierBefore(a, b), Identifiers::upper(a) < Identifiers::upper(b))
                << texts[i] << " " << texts[j];
            EXPECT_EQ(identifierBefore(a, b), Identifiers::lower(a) < Identifiers::lower(b));
        }
    }
}

TEST(RootDerivedOrdering, PlacementTeamsByPlainTextThenIdentifier) {
    const PlacementTeam zeta{kHigh, "Zeta", {}};
    const PlacementTeam alpha{kLow, "alpha", {}};
    EXPECT_TRUE(areInIncreasingOrder(zeta, alpha));
    EXPECT_FALSE(areInIncreasingOrder(alpha, zeta));
    // A precomposed and a decomposed "é" are the same name: the identifier decides.
    const PlacementTeam composed{kHigh, "Caf\xC3\xA9", {}};
    const PlacementTeam decomposed{kLow, "Cafe\xCC\x81", {}};
    EXPECT_TRUE(areInIncreasingOrder(decomposed, composed));
    EXPECT_FALSE(areInIncreasingOrder(composed, decomposed));
    EXPECT_FALSE(areInIncreasingOrder(zeta, zeta));
}

TEST(RootDerivedOrdering, TeamsForDisplayPersonalFirstThenLocalisedName) {
    Team personal = Team::personal(kHigh);
    personal.name = "Zz personal";
    const Team b{uuid("00000000-0000-0000-0000-00000000000b"), "beta", 0, Role::member, {}, {}, false};
    const Team a2{uuid("00000000-0000-0000-0000-0000000000a2"), "Alpha", 0, Role::member, {}, {}, false};
    const Team a1{uuid("00000000-0000-0000-0000-0000000000a1"), "Alpha", 0, Role::member, {}, {}, false};
    std::vector<Team> teams{b, a2, personal, a1};
    sortForDisplay(teams, kEnglish);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0].id, personal.id);
    EXPECT_EQ(teams[1].id, a1.id);
    EXPECT_EQ(teams[2].id, a2.id);
    EXPECT_EQ(teams[3].id, b.id);
}

TEST(RootDerivedOrdering, NoticesByDateThenReminderIdentifier) {
    EXPECT_TRUE(noticeComesBefore(feature::Date{10}, kHigh, feature::Date{20}, kLow));
    EXPECT_FALSE(noticeComesBefore(feature::Date{20}, kLow, feature::Date{10}, kHigh));
    EXPECT_TRUE(noticeComesBefore(feature::Date{10}, kLow, feature::Date{10}, kHigh));
    EXPECT_FALSE(noticeComesBefore(feature::Date{10}, kHigh, feature::Date{10}, kLow));
    EXPECT_FALSE(noticeComesBefore(feature::Date{10}, kLow, feature::Date{10}, kLow));
}

TEST(RootDerivedOrdering, NameKeyFoldsMarksCaseAndWhiteSpace) {
    struct Case {
        const char* text;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"Ação  Rápida", "acao rapida"},
        {"  acao rapida ", "acao rapida"},
        {"ACAO\tRAPIDA\n", "acao rapida"},
        {"Acao", "acao"},
        {"Stra\xC3\x9F"
         "e",
         "strasse"},                // ß folds to ss
        {"Cafe\xCC\x81", "cafe"},   // decomposed input
        {"\xE2\x80\x83 \t\n", ""},  // em space, space, tab, line break: white space only
        {"", ""},
        {"Q3\xC2\xA0Plans", "q3 plans"},  // a no-break space splits too
    };
    for (const auto& c : cases) EXPECT_EQ(nameKey(c.text), c.key) << c.text;
}

TEST(RootDerivedOrdering, SearchQueryTrimsSpaceSeparatorsAndTabsOnly) {
    struct Case {
        const char* query;
        const char* trimmed;
    };
    const std::vector<Case> cases = {
        {"   ", ""},
        {"\t budget \t", "budget"},
        {"\xC2\xA0"
         "budget\xE3\x80\x80",
         "budget"},                    // no-break and ideographic spaces are Zs
        {"\nbudget\n", "\nbudget\n"},  // line breaks stay
        {"two words", "two words"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trimmedSearchQuery(c.query), c.trimmed) << c.query;
    EXPECT_FALSE(SearchQuery::make("  \t ").has_value());
    EXPECT_FALSE(SearchQuery::make("").has_value());
}

TEST(RootDerivedOrdering, SearchMatchesCaseFoldedContains) {
    struct Case {
        const char* query;
        std::string text;
        bool matches;
    };
    const std::string longNote = std::string(5000, 'x') + "Budget Review" + std::string(3000, 'y');
    const std::string straddling = std::string(1020, 'x') + "BUDGET" + std::string(10, 'z');
    const std::vector<Case> cases = {
        {"  budget ", "Q3 BUDGET review", true},
        {"strasse",
         "Die Stra\xC3\x9F"
         "e",
         true},
        {"STRASSE", "die strasse", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89 notes", true},  // é and É
        {"review", longNote, true},
        {"budget", straddling, true},
        {"budgets", "budget", false},
        {"budget", "", false},
        {"ação", "AÇÃO", true},
        {"x", "\xF0\x9F\x98\x80 X", true},  // an emoji before the match
        // Composed and decomposed forms of a letter are the same letter, on either side.
        {"caf\xC3\xA9", "Le cafe\xCC\x81 du coin", true},
        {"cafe\xCC\x81", "Le caf\xC3\xA9 du coin", true},
        {"caf\xC3\xA9", std::string(1020, 'x') + "cafe\xCC\x81", true},  // the mark past a slice's end
        {"caf\xC3\xA9", "cafe du coin", false},                          // an accent still counts
    };
    for (const auto& c : cases) {
        const auto query = SearchQuery::make(c.query);
        ASSERT_TRUE(query.has_value()) << c.query;
        EXPECT_EQ(query->matches(c.text), c.matches) << c.query << " in " << c.text.substr(0, 40);
    }
}

// Case is ignored the locale's way: in Turkish "I" is the capital of "ı" and "İ" of "i".
TEST(RootDerivedOrdering, SearchFoldsCaseInTheUsersLocale) {
    struct Case {
        const char* locale;
        const char* query;
        const char* text;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"tr_TR", "istanbul", "\xC4\xB0STANBUL toplant\xC4\xB1s\xC4\xB1", true},  // İSTANBUL
        {"tr_TR", "\xC4\xB1l\xC4\xB1k", "ILIK hava", true},                       // ılık in ILIK
        {"tr_TR", "ilik", "ILIK hava", false},                                    // i is not the small I
        {"az_AZ", "ilik", "ILIK", false},
        {"tr_TR", "Budget", "budget review", true},  // the other letters as everywhere
        {"en_US", "ilik", "ILIK hava", true},
        {"en_US", "\xC4\xB1l\xC4\xB1k", "ILIK hava", false},
        {"de_DE", "istanbul", "\xC4\xB0STANBUL",
         false},  // elsewhere İ is i with a dot above, a mark that counts
    };
    for (const Case& c : cases) {
        const auto query = SearchQuery::make(c.query, feature::Locale{c.locale});
        ASSERT_TRUE(query.has_value()) << c.query;
        EXPECT_EQ(query->matches(c.text), c.matches) << c.locale << ": " << c.query << " in " << c.text;
    }
}

// The meetings' notes are folded once and kept between keystrokes: non-ASCII matches as `matches` finds them,
// and a note whose text changes (with or without a new version) or a query in another locale is looked up
// in the text as it now stands.
TEST(RootDerivedOrdering, SearchOverKeptNotesMatchesNonAsciiAsTheTextStands) {
    const auto ids = [](const std::vector<Meeting>& found) {
        std::vector<QUuid> out;
        for (const Meeting& m : found) out.push_back(m.id);
        return out;
    };
    Meeting decomposed = meeting("0a000000-0000-0000-0000-000000000001", 3);
    decomposed.notes = std::string(2000, 'x') + " Le cafe\xCC\x81 du coin, STRASSE";  // é as e and a mark
    Meeting composed = meeting("0a000000-0000-0000-0000-000000000002", 2);
    composed.notes =
        "Die Stra\xC3\x9F"
        "e, \xC3\x89T\xC3\x89 " +
        std::string(3000, 'y') + " caf\xC3\xA9";
    Meeting turkish = meeting("0a000000-0000-0000-0000-000000000003", 1);
    turkish.notes = "\xC4\xB0STANBUL toplant\xC4\xB1s\xC4\xB1 ILIK";
    std::vector<Meeting> meetings = {decomposed, composed, turkish};

    struct Case {
        const char* query;
        const char* locale;
        std::vector<QUuid> found;
    };
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", "en_US", {decomposed.id, composed.id}},
        {"cafe\xCC\x81", "en_US", {decomposed.id, composed.id}},
        {"strasse", "en_US", {decomposed.id, composed.id}},
        {"\xC3\xA9t\xC3\xA9", "en_US", {composed.id}},
        {"ilik", "en_US", {turkish.id}},
        {"ilik", "tr_TR", {}},  // in Turkish the capital I is the small dotless ı
        {"istanbul", "tr_TR", {turkish.id}},
        {"\xC4\xB1l\xC4\xB1k", "tr_TR", {turkish.id}},
        {"ilik", "en_US", {turkish.id}},  // and back: the note is folded again for the locale
        {"cafe du", "en_US", {}},
    };
    // Twice over: the first pass folds the notes, the second reads the kept forms.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(ids(searchMeetings(meetings, c.query, feature::Locale{c.locale})), c.found)
                << "pass " << pass << ", " << c.locale << ": " << c.query;
        }
    }
    EXPECT_EQ(FoldedNotes::size(), 3u);

    // The text changes under the same version, then with a new one: the search reads the new text.
    meetings[0].notes = "no accent here: cafe";
    EXPECT_EQ(ids(searchMeetings(meetings, "caf\xC3\xA9", kEnglish)), std::vector<QUuid>{composed.id});
    meetings[0].notes = "Caf\xC3\x89 au lait";
    meetings[0].notesVersion = 4;
    EXPECT_EQ(ids(searchMeetings(meetings, "caf\xC3\xA9", kEnglish)),
              (std::vector<QUuid>{decomposed.id, composed.id}));
    // A title match keeps the note's kept form; a meeting no longer searched leaves none behind.
    meetings[1].title = "Caf\xC3\xA9 planning";
    EXPECT_EQ(ids(searchMeetings(meetings, "caf\xC3\xA9", kEnglish)),
              (std::vector<QUuid>{decomposed.id, composed.id}));
    EXPECT_EQ(FoldedNotes::size(), 3u);
    meetings.pop_back();
    EXPECT_EQ(ids(searchMeetings(meetings, "ilik", kEnglish)), std::vector<QUuid>{});
    EXPECT_EQ(FoldedNotes::size(), 2u);
}

// The notes folded ahead on the folding thread are the forms a search on the key would have made: found
// the same in each locale, and made again for a text changed since.
TEST(RootDerivedOrdering, NotesFoldedAheadSearchAsNotesFoldedOnTheKey) {
    const auto ids = [](const std::vector<Meeting>& found) {
        std::vector<QUuid> out;
        for (const Meeting& m : found) out.push_back(m.id);
        return out;
    };
    Meeting decomposed = meeting("0b000000-0000-0000-0000-000000000001", 3);
    decomposed.notes = std::string(2000, 'x') + " Le cafe\xCC\x81 du coin";
    Meeting composed = meeting("0b000000-0000-0000-0000-000000000002", 2);
    composed.notes =
        "Die Stra\xC3\x9F"
        "e caf\xC3\xA9";
    Meeting turkish = meeting("0b000000-0000-0000-0000-000000000003", 1);
    turkish.notes = "\xC4\xB0STANBUL ILIK";
    feature::IdentifiedArray<Meeting> meetings(std::vector<Meeting>{decomposed, composed, turkish});

    const std::size_t before = FoldedNotes::size();
    FoldedNotes::prepare(meetings, kEnglish);
    FoldedNotes::waitUntilPrepared();
    EXPECT_EQ(FoldedNotes::size(), before + 3) << "the folding thread did not fold the notes";
    EXPECT_EQ(ids(searchMeetings(meetings, "caf\xC3\xA9", kEnglish)),
              (std::vector<QUuid>{decomposed.id, composed.id}));
    EXPECT_EQ(ids(searchMeetings(meetings, "strasse", kEnglish)), std::vector<QUuid>{composed.id});
    EXPECT_EQ(ids(searchMeetings(meetings, "ilik", kEnglish)), std::vector<QUuid>{turkish.id});

    const feature::Locale turkic{"tr_TR"};
    FoldedNotes::prepare(meetings, turkic);
    FoldedNotes::waitUntilPrepared();
    EXPECT_EQ(ids(searchMeetings(meetings, "ilik", turkic)), std::vector<QUuid>{});
    EXPECT_EQ(ids(searchMeetings(meetings, "\xC4\xB1l\xC4\xB1k", turkic)), std::vector<QUuid>{turkish.id});

    // A text changed under the same version after the folding: the search reads the new text.
    meetings.modify(composed.id, [](Meeting& m) { m.notes = "no accent here: cafe"; });
    FoldedNotes::prepare(meetings, kEnglish, std::chrono::hours(1));
    EXPECT_EQ(ids(searchMeetings(meetings, "caf\xC3\xA9", kEnglish)), std::vector<QUuid>{decomposed.id});
}

// A search that may fold only so much itself looks in the notes folded already and in as many others as the
// bytes allow, finds the titles everywhere, and says it is not complete until the folding thread has done the
// rest; the entries it left to the thread survive its end. Meetings of their own here: none folded before.
TEST(RootDerivedOrdering, ASearchFoldingLittleFindsTheFoldedPartAndSaysWhatItLeft) {
    const auto ids = [](const std::vector<Meeting>& found) {
        std::vector<QUuid> out;
        for (const Meeting& m : found) out.push_back(m.id);
        return out;
    };
    Meeting byTitle = meeting("0c000000-0000-0000-0000-000000000001", 3);
    byTitle.title = "Quarterly plan";
    byTitle.notes = std::string(3000, 'x');
    Meeting first = meeting("0c000000-0000-0000-0000-000000000002", 2);
    first.notes = std::string(1000, 'y') + " quarterly numbers";
    Meeting second = meeting("0c000000-0000-0000-0000-000000000003", 1);
    second.notes = std::string(1000, 'z') + " QUARTERLY close";
    struct Case {
        const char* what;
        std::size_t foldBytes;
        bool complete;
        std::vector<std::size_t> found;  // places in the list
    };
    // In the list's order: the first note (3,000 bytes) leaves a budget of 4,100 room for the next one alone.
    const std::vector<Case> cases = {
        {"nothing folded by the search", 0, false, {0}},
        {"the notes that fit", 4100, false, {0, 1}},
        {"every note", 6000, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Meeting> list{byTitle, first, second};
        for (Meeting& m : list) m.id = QUuid::createUuid();
        std::vector<QUuid> expected;
        for (std::size_t place : c.found) expected.push_back(list[place].id);
        const feature::IdentifiedArray<Meeting> fresh(list);
        const SearchFound found = searchMeetingsFolding(fresh, "quarterly", kEnglish, c.foldBytes);
        EXPECT_EQ(found.complete, c.complete) << c.what;
        EXPECT_EQ(ids(found.meetings), expected) << c.what;
        // The rest folded on the folding thread: the next search finds everything without folding.
        FoldedNotes::prepare(fresh, kEnglish);
        FoldedNotes::waitUntilPrepared();
        const SearchFound after = searchMeetingsFolding(fresh, "quarterly", kEnglish, 0);
        EXPECT_TRUE(after.complete) << c.what;
        EXPECT_EQ(ids(after.meetings), ids(list)) << c.what;
    }
}

// The folding thread tells a waiter on the application's thread once it has done every list, and forgets a
// waiter let go before that.
TEST(RootDerivedOrdering, TheFoldingThreadTellsAWaiterOnceItIsDone) {
    std::vector<Meeting> many;
    for (int i = 0; i < 64; ++i) {
        Meeting m = meeting("0d000000-0000-0000-0000-000000000000", 100 - i);
        m.id = QUuid::createUuid();
        m.notes = std::string(8000, 'n') + " Stra\xC3\x9F" "e";
        many.push_back(std::move(m));
    }
    const feature::IdentifiedArray<Meeting> meetings(std::move(many));
    int told = 0;
    auto waiter = std::make_shared<const std::function<void()>>([&] { ++told; });
    int toldLetGo = 0;
    auto letGo = std::make_shared<const std::function<void()>>([&] { ++toldLetGo; });
    FoldedNotes::prepare(meetings, kEnglish);
    FoldedNotes::whenPrepared(waiter);
    FoldedNotes::whenPrepared(letGo);
    letGo.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 10000)) << "the waiter was never told";
    EXPECT_TRUE(searchMeetingsFolding(meetings, "strasse", kEnglish, 0).complete);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldLetGo, 0);
    // Asked when nothing is left to fold: told at once, on the next turn of the loop.
    FoldedNotes::whenPrepared(waiter);
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told == 2; }, 10000));
}

// A note's folded form is its composed (NFC), case-folded text, read a slice at a time: slices already
// composed are folded as they stand, the others composed first, bad bytes repaired. Each text beside the
// form ICU gives the whole text, with marks, Hangul jamo and bad bytes on either side of a slice's end.
TEST(RootDerivedOrdering, FoldedNotesAreTheComposedCaseFoldedText) {
    const auto reference = [](const std::string& text) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
        composed.foldCase();
        std::string out;
        composed.toUTF8String(out);
        return out;
    };
    const std::string pad(1020, 'a');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"ASCII", "Quarterly RETROSPECTIVE, Next Steps"},
        {"composed Latin",
         "Caf\xC3\xA9 \xC3\x89T\xC3\x89 Stra\xC3\x9F"
         "e"},
        {"a mark after ASCII", "CAFE\xCC\x81 and more"},
        {"a mark across a slice's end", pad + "CAFE\xCC\x81\xCC\xA3 done"},
        {"Hangul jamo", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB text"},
        {"Greek and Cyrillic",
         "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91 \xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90"},
        {"CJK and an emoji", "\xE4\xBC\x9A\xE8\xAE\xAE \xF0\x9F\x98\x80 ABC"},
        {"bad bytes", "ok \xC3 then \xFF\xFE and \xE4\xBC end"},
        {"bad bytes across a slice's end", pad + "AB\xC3\xA9\xE4\xBC" + pad + "Z"},
        {"a ligature that folds to three", "\xEF\xAC\x83 office"},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(foldedForSearch(text, false), reference(text)) << name;
}

// The first search over many notes never folded folds them on several threads: it finds what folding them
// one at a time finds, in the meetings' order, and keeps every form it made.
TEST(RootDerivedOrdering, AFirstSearchOverManyUnfoldedNotesFindsWhatEachNoteHolds) {
    std::vector<Meeting> meetings;
    std::vector<QUuid> expected;
    for (int i = 0; i < 400; ++i) {
        Meeting m;
        m.id = QUuid::createUuid();
        m.startedAt = feature::Date{double(1000 - i)};
        std::string notes;
        for (int k = 0; notes.size() < 1500; ++k) notes += "caf\xC3\xA9 agenda item " + std::to_string(k) + " ";
        if (i % 7 == 3) {
            notes += "CAFE\xCC\x81 R\xC3\x89TRO";  // decomposed, upper case
            expected.push_back(m.id);
        }
        m.notes = std::move(notes);
        meetings.push_back(std::move(m));
    }
    std::vector<QUuid> found;
    for (const Meeting& m : searchMeetings(meetings, "caf\xC3\xA9 r\xC3\xA9tro", kEnglish))
        found.push_back(m.id);
    EXPECT_EQ(found, expected);
    EXPECT_GE(FoldedNotes::size(), meetings.size());
}
