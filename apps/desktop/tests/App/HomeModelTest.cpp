// The values the home, folder and search pages show: the greeting by the hour, the date line in four
// languages, the count captions, the list chips' order and counts, each row's inputs on the three pages,
// the day headings, the folder card and the search page's body.
#include "RootDerivedFixtures.hpp"
#include "App/RootHomePages.hpp"
#include "App/RootMeetingList.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using feature::Calendar;
using feature::Date;
using feature::DateComponents;
using feature::Locale;

Calendar utc(const char* locale = "en_US") {
    Calendar::Options options;
    options.locale = locale;
    options.timeZone = "UTC";
    return Calendar(options);
}

Date at(int hour, int minute, int day = 14) {
    DateComponents c;
    c.year = 2026;
    c.month = 12;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    return utc().date(c);
}

TEST(HomeModel, GreetsByTheHourWithTheFirstName) {
    struct Case {
        int hour, minute;
        std::optional<std::string> name;
        std::string greeting;
    };
    const std::vector<Case> cases = {
        {4, 59, " Ana Maria ", "Good evening, Ana"},   {5, 0, " Ana Maria ", "Good morning, Ana"},
        {11, 59, "Ana", "Good morning, Ana"},          {12, 0, "Ana", "Good afternoon, Ana"},
        {17, 59, "Ana", "Good afternoon, Ana"},        {18, 0, "Ana", "Good evening, Ana"},
        {0, 0, std::nullopt, "Good evening"},          {9, 0, "   ", "Good morning"},
        {13, 0, "", "Good afternoon"},                 {9, 0, "\tJo\u00E3o  Silva", "Good morning, Jo\u00E3o"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeTexts::greeting(c.name, at(c.hour, c.minute), utc()), c.greeting)
            << c.hour << ":" << c.minute << " " << c.name.value_or("(none)");
}

TEST(HomeModel, DateLineFollowsTheLocale) {
    const Date monday = at(9, 0);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"en_US", "Monday, December 14"},
        {"de_DE", "Montag, 14. Dezember"},
        {"pt_BR", "segunda-feira, 14 de dezembro"},
        {"zh_Hans", "12\u670814\u65E5\u661F\u671F\u4E00"},
    };
    for (const auto& [locale, text] : cases)
        EXPECT_EQ(HomeTexts::homeDateLine(monday, utc(locale), Locale{locale}), text) << locale;
}

TEST(HomeModel, CaptionsAddTheSecondCountOnlyFromOne) {
    auto counts = [](std::int64_t today, std::int64_t overdue) {
        ReminderCounts c;
        c.today = today;
        c.overdue = overdue;
        return c;
    };
    EXPECT_EQ(HomeTexts::todayCaption(counts(5, 2)), "5 \u00B7 2 overdue");
    EXPECT_EQ(HomeTexts::todayCaption(counts(5, 0)), "5");
    EXPECT_EQ(HomeTexts::todayCaption(counts(5, -1)), "5");
    EXPECT_EQ(HomeTexts::todayCaption(counts(1234, 1234)), "1234 \u00B7 1234 overdue");
    ReminderCounts other;
    other.scheduled = 3;
    other.thisWeek = 1;
    other.suggestions = 4;
    other.suggestionMeetings = 2;
    EXPECT_EQ(HomeTexts::scheduledCaption(other), "3 \u00B7 1 this week");
    EXPECT_EQ(HomeTexts::suggestionsCaption(other), "4 \u00B7 2 meetings");
    EXPECT_EQ(MeetingTexts::remindersCountText(2), "2 reminders");
}

TEST(HomeModel, CardsShowSuggestionsOnlyWithOne) {
    ReminderCounts counts;
    counts.today = 1;
    std::vector<PendingCard> cards = pendingCards(counts);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].list.key(), "today");
    EXPECT_EQ(cards[0].color, 0x2F3E9Eu);
    EXPECT_EQ(cards[1].list.key(), "scheduled");
    counts.suggestions = 1;
    cards = pendingCards(counts);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2].list.key(), "suggestions");
    EXPECT_TRUE(cards[2].sparkle);
    EXPECT_EQ(cards[2].color, 0xD9A400u);
}

ReminderListModel list(unsigned n, std::string name, double position, std::int64_t stored = 99) {
    return {id(n), std::move(name), ListColor::verde, position, stored};
}

Reminder reminderIn(unsigned n, std::optional<unsigned> listN, bool done = false) {
    Reminder r;
    r.id = id(n);
    if (listN) r.listID = id(*listN);
    if (done) r.completedAt = Date{1};
    return r;
}

TEST(HomeModel, ChipsSortByPositionThenPlainNameAndCountOpenReminders) {
    const std::vector<ReminderListModel> lists = {list(1, "b", 2), list(2, "apple", 1), list(3, "Zed", 1),
                                                  list(4, "Apple", 1), list(5, "Apple", 1)};
    const std::vector<Reminder> reminders = {reminderIn(10, 1), reminderIn(11, 1), reminderIn(12, 1, true),
                                             reminderIn(13, 3), reminderIn(14, std::nullopt)};
    const std::vector<ListSuggestion> suggestions = {{id(20), "Hiring", ListColor::ouro, 3},
                                                     {id(21), "Launch", ListColor::barro, 1}};
    const std::vector<HomeListChip> chips = HomeListChip::make(lists, reminders, suggestions);
    std::vector<QUuid> order;
    for (const HomeListChip& chip : chips) order.push_back(chip.id());
    EXPECT_EQ(order, ids({4, 5, 3, 2, 1, 20, 21}));
    EXPECT_EQ(chips[2].detail(), "1");  // Zed: its open reminder, never the stored 99
    EXPECT_EQ(chips[4].detail(), "2");  // b: the completed one does not count
    EXPECT_EQ(chips[0].detail(), "0");
    EXPECT_EQ(chips[5].detail(), "suggested");
    EXPECT_EQ(chips[4].opens(), ReminderList::userList(id(1)));
    EXPECT_EQ(chips[5].opens(), ReminderList::of(ReminderList::Kind::suggestions));
    EXPECT_EQ(chips[4].identifier(), "homeReminderCard.list." + Identifiers::lower(id(1)));
    EXPECT_FALSE(chips[5].identifier());
    EXPECT_TRUE(HomeListChip::make({}, reminders, {}).empty());
}

// Ana owns Acme (with the folder Design, 0xD9A400) and has her personal team; Beta is someone else's.
RootState world() {
    RootState s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>(
        {team(1, "Personal", Role::owner, true), team(2, "Acme", Role::owner), team(3, "Beta", Role::member)});
    Folder design = folder(20, 2, "Design");
    design.color = 0xD9A400;
    s.folders = feature::IdentifiedArray<Folder>({design, folder(21, 3, "Ops"), folder(22, 7, "Lost")});
    Meeting inDesign = meeting(30, 2, 20, 1'796'000'000);
    Meeting personal = meeting(31, 1, std::nullopt, 1'795'990'000);
    Meeting shared = meeting(32, 3, std::nullopt, 1'795'900'000);
    shared.recordedBy = Meeting::Recorder{id(8), "Bo Lee", 0x2E7D66};
    Meeting strayFolder = meeting(33, 1, 22, 1'795'800'000);
    Meeting unknownTeam = meeting(34, 7, std::nullopt, 1'795'700'000);
    s.meetings = feature::IdentifiedArray<Meeting>({inDesign, personal, shared, strayFolder, unknownTeam});
    Suggestion a, b, c;
    a.id = id(40);
    a.sourceMeetingID = id(30);
    b.id = id(41);
    b.sourceMeetingID = id(30);
    c.id = id(42);
    c.sourceMeetingID = id(32);
    s.suggestions = feature::IdentifiedArray<Suggestion>({a, b, c});
    s.hoveredMeetingID = id(30);
    return s;
}

std::string placeText(const std::optional<RowPlaceLabel>& place) {
    if (!place) return "-";
    return (place->kind == RowPlaceLabel::Kind::folder ? "folder:" : "lock:") + place->text;
}

TEST(HomeModel, RowInputsFollowThePage) {
    const RootState s = world();
    struct Case {
        const char* page;
        MeetingListFlags flags;
        std::vector<std::string> places;
        std::vector<std::int64_t> suggestions;
    };
    const std::vector<Case> cases = {
        {"home", {true, true},
         {"folder:Acme \u00B7 Design", "lock:Personal", "lock:only you", "lock:Personal", "-"}, {2, 0, 1, 0, 0}},
        {"search", {true, false}, {"folder:Design", "-", "lock:only you", "folder:Lost", "-"}, {0, 0, 0, 0, 0}},
        {"folder", {false, false}, {"-", "-", "-", "-", "-"}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> places;
        std::vector<std::int64_t> suggestions;
        for (const Meeting& m : s.meetings) {
            const MeetingRowInputs inputs = meetingRowInputs(s, m, c.flags);
            places.push_back(placeText(inputs.place));
            suggestions.push_back(inputs.suggestions);
        }
        EXPECT_EQ(places, c.places) << c.page;
        EXPECT_EQ(suggestions, c.suggestions) << c.page;
    }
    const MeetingRowInputs first = meetingRowInputs(s, s.meetings[0], {true, true});
    EXPECT_EQ(first.place->color, 0xD9A400u);
    EXPECT_TRUE(first.isHovered);
    EXPECT_TRUE(first.canDelete);
    EXPECT_EQ(first.recorder.name, "Ana Souza");  // no recorder: the signed-in person
    const MeetingRowInputs shared = meetingRowInputs(s, s.meetings[2], {true, true});
    EXPECT_FALSE(shared.isHovered);
    EXPECT_FALSE(shared.canDelete);  // Bo recorded it in a team Ana does not own
    EXPECT_EQ(shared.recorder.name, "Bo Lee");
}

TEST(HomeModel, OnlyTheHomeListSaysLatestNotes) {
    const RootState s = world();
    const std::vector<Meeting> meetings(s.meetings.begin(), s.meetings.end());
    const Date now{1'796'000'000 + 60};
    const auto home = meetingSections(s, meetings, {true, true}, now, utc(), Locale{"en_US"});
    ASSERT_GE(home.size(), 2u);
    EXPECT_EQ(home[0].heading, "Latest notes \u00B7 Today");
    EXPECT_EQ(home[1].heading.find("Latest"), std::string::npos);
    EXPECT_EQ(home[0].rows.front().meeting.id, id(30));
    const auto folderPage = meetingSections(s, meetings, {false, false}, now, utc(), Locale{"en_US"});
    EXPECT_EQ(folderPage[0].heading, "Today");
    EXPECT_TRUE(meetingSections(s, {}, {true, true}, now, utc(), Locale{"en_US"}).empty());
}

// The day grouping finds days one calendar look-up per day: it must group as DaySection does for lists in
// any order, with equal starts, across a change of the clocks and right at midnight.
TEST(HomeModel, DaysGroupAsDaySectionsDo) {
    Calendar::Options options;
    options.locale = "de_DE";
    options.timeZone = "Europe/Berlin";
    const Calendar berlin(options);
    const auto local = [&](int day, int hour, int minute, int month = 10) {
        DateComponents c;
        c.year = 2026;
        c.month = month;
        c.day = day;
        c.hour = hour;
        c.minute = minute;
        return berlin.date(c).seconds;
    };
    struct Case {
        const char* name;
        std::vector<double> starts;  // the list's order
    };
    const std::vector<Case> cases = {
        {"newest first", {local(26, 9, 0), local(25, 23, 59), local(25, 0, 0), local(24, 23, 59)}},
        {"oldest first", {local(24, 8, 0), local(25, 1, 30), local(25, 4, 0), local(26, 0, 0)}},
        {"mixed with equal starts",
         {local(25, 10, 0), local(27, 10, 0), local(25, 10, 0), local(25, 12, 0), local(27, 10, 0),
          local(1, 0, 0, 11)}},
        {"one", {local(25, 2, 30)}},
        {"none", {}},
    };
    // Without known days, and with the days every case before it found.
    KnownDays known;
    for (const Case& c : cases) {
        std::vector<Meeting> meetings;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            meetings.push_back(meeting(static_cast<unsigned>(100 + i), 1, std::nullopt, c.starts[i]));
        const auto sections = DaySection::sections(meetings, Date{local(27, 12, 0)}, berlin, Locale{"de_DE"});
        for (KnownDays* cache : {static_cast<KnownDays*>(nullptr), &known}) {
            const auto days = meetingDays(meetings, berlin, cache);
            ASSERT_EQ(days.size(), sections.size()) << c.name;
            for (std::size_t d = 0; d < days.size(); ++d) {
                EXPECT_EQ(days[d].day.seconds, sections[d].day.seconds) << c.name << " day " << d;
                std::vector<QUuid> grouped;
                for (std::size_t at : days[d].meetings) grouped.push_back(meetings[at].id);
                EXPECT_EQ(grouped, ids(sections[d].meetings)) << c.name << " day " << d;
            }
        }
    }
}

TEST(HomeModel, FolderPageCardAndActions) {
    RootState s = world();
    FolderPageModel design = folderPage(s, *s.folders.find(id(20)));
    EXPECT_EQ(design.countLine, "1 notes \u00B7 Acme");
    EXPECT_TRUE(design.darkText);
    EXPECT_TRUE(design.offersDelete);
    ASSERT_EQ(design.notes.size(), 1u);

    Folder near = *s.folders.find(id(21));
    near.color = 0xD9A401;
    s.folders.modify(id(21), [&](Folder& f) { f = near; });
    s.teams.modify(id(3), [](Team& t) {
        t.members = {Member{id(8), "Bo Lee", "", Role::owner, 0x2E7D66, false},
                     Member{id(9), "Ana Souza", "", Role::member, 0xC2553A, true}};
    });
    const FolderPageModel ops = folderPage(s, near);
    EXPECT_FALSE(ops.darkText);
    EXPECT_FALSE(ops.offersDelete);  // Ana is a member of Beta
    EXPECT_EQ(ops.peopleLabel, "Bo Lee, Ana Souza");
    EXPECT_EQ(ops.countLine, "0 notes \u00B7 Beta");

    const FolderPageModel lost = folderPage(s, *s.folders.find(id(22)));
    EXPECT_FALSE(lost.team);
    EXPECT_EQ(lost.countLine, "1 notes \u00B7 ");
    EXPECT_EQ(lost.peopleLabel, "");
}

TEST(HomeModel, SearchBodyByTheTrimmedQuery) {
    EXPECT_EQ(searchBody("", 0), SearchBody::hint);
    EXPECT_EQ(searchBody(" \t ", 0), SearchBody::hint);
    EXPECT_EQ(searchBody(" zz ", 0), SearchBody::nothingFound);
    EXPECT_EQ(searchBody("plan", 2), SearchBody::results);
}

}  // namespace
