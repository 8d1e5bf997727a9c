// The reminder values at the border with the core, the list values, the drag payloads, and the grouping,
// ordering and counts on ordinary and daylight-saving days.
#include "ReminderFixtures.hpp"

#include "Reminders/ReminderDrag.hpp"
#include "Shared/ReminderCounts.hpp"
#include "Shared/ReminderGroup.hpp"

#include <gtest/gtest.h>

#include <QMimeData>

using namespace fixtures;

namespace {

// ----- Due texts -----

struct DueCase {
    const char* text;
    bool accepted;
};

TEST(ReminderModelConversions, DueDatesReadOnlyAsFourTwoTwoDigitsOfARealDay) {
    const DueCase cases[] = {
        {"2026-03-07", true},  {"2026-3-07", false},   {"2026-03-7", false},   {"26-03-07", false},
        {"2026/03/07", false}, {"2026--03-07", false}, {"2026-03-07-", false}, {"2026-03-07 ", false},
        {"", false},           {"2026-02-29", false},  {"2026-04-31", false},  {"2028-02-29", true},
        {"2026-00-10", false}, {"2026-13-10", false},  {"0000-01-01", false},  {"+026-03-07", true},
    };
    for (const DueCase& c : cases) {
        EXPECT_EQ(DueTexts::parseDate(c.text).has_value(), c.accepted) << c.text;
    }
    EXPECT_EQ(DueTexts::parseDate("2026-03-07"), DateComponents::ymd(2026, 3, 7));
}

TEST(ReminderModelConversions, DueTimesReadAsTwoTwoDigitsWithinADay) {
    const DueCase cases[] = {
        {"09:05", true}, {"00:00", true},     {"23:59", true},  {"9:05", false},
        {"09:5", false}, {"24:00", false},    {"12:60", false}, {"-1:30", false},
        {"0905", false}, {"09:05:00", false}, {"+9:30", true},  {"", false},
    };
    for (const DueCase& c : cases) {
        EXPECT_EQ(DueTexts::parseTime(c.text).has_value(), c.accepted) << c.text;
    }
    EXPECT_EQ(DueTexts::parseTime("+9:30"), DateComponents::hm(9, 30));
    EXPECT_EQ(DueTexts::parseTime("09:05"), DateComponents::hm(9, 5));
}

// ----- Reminder records -----

TEST(ReminderModelConversions, RecordsAreRefusedByIdTeamDueTextOrSourceMeeting) {
    struct Case {
        const char* what;
        void (*spoil)(client_core::ReminderRecord&);
    };
    const Case cases[] = {
        {"empty id", [](client_core::ReminderRecord& r) { r.id = ""; }},
        {"id not a UUID", [](client_core::ReminderRecord& r) { r.id = "reminder-1"; }},
        {"braced id",
         [](client_core::ReminderRecord& r) { r.id = "{5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d}"; }},
        {"empty team", [](client_core::ReminderRecord& r) { r.team_id = ""; }},
        {"bad due date beside a good time",
         [](client_core::ReminderRecord& r) {
             r.due_date = "2026-02-30";
             r.due_time = "09:00";
         }},
        {"bad due time beside a good date",
         [](client_core::ReminderRecord& r) {
             r.due_date = "2026-03-07";
             r.due_time = "9:00";
         }},
        {"source meeting not a UUID", [](client_core::ReminderRecord& r) { r.source_meeting_id = "m-1"; }},
    };
    for (const Case& c : cases) {
        client_core::ReminderRecord r = record();
        c.spoil(r);
        EXPECT_FALSE(Reminder::from(r).has_value()) << c.what;
    }
}

TEST(ReminderModelConversions, UpperCaseIdsComeInAndLeaveLowerCase) {
    client_core::ReminderRecord r = record("5D3F1C2A-0B4E-4C8F-9A1D-2E3F4A5B6C7D");
    r.team_id = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    r.list_id = "AAAAAAAA-0000-4000-8000-000000000001";
    r.due_date = "2026-03-07";
    r.due_time = "09:05";
    r.urgency = "medium";
    r.urgency_reason = "said twice";
    const auto reminder = Reminder::from(r);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->id, Reminder::from(record())->id);

    const client_core::ReminderDraft draft = reminder->draft();
    EXPECT_EQ(draft.id, "5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d");
    EXPECT_EQ(draft.team_id, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(draft.list_id, "aaaaaaaa-0000-4000-8000-000000000001");
    EXPECT_EQ(draft.due_date, "2026-03-07");
    EXPECT_EQ(draft.due_time, "09:05");
    EXPECT_EQ(draft.urgency, "medium");
    EXPECT_EQ(draft.urgency_reason, "said twice");
}

TEST(ReminderModelConversions, OddListIdsAndUrgenciesFallAwayWithoutRefusingTheRecord) {
    client_core::ReminderRecord r = record();
    r.list_id = "not-a-list";
    r.urgency = "High";
    const auto reminder = Reminder::from(r);
    ASSERT_TRUE(reminder);
    EXPECT_FALSE(reminder->listID);
    EXPECT_FALSE(reminder->urgency);
    EXPECT_FALSE(reminder->draft().urgency);
    EXPECT_FALSE(reminder->draft().list_id);
}

TEST(ReminderModelConversions, CompletionMillisecondsTruncateOnTheWayOut) {
    client_core::ReminderRecord r = record();
    r.completed_at_ms = 5;
    auto reminder = Reminder::from(r);
    ASSERT_TRUE(reminder && reminder->completedAt);
    EXPECT_DOUBLE_EQ(reminder->completedAt->seconds, 0.005);

    const struct {
        double seconds;
        std::int64_t ms;
    } cases[] = {{2.9999, 2999}, {0, 0}, {-1.0005, -1000}, {1781006400.123, 1781006400123}};
    for (const auto& c : cases) {
        reminder->completedAt = feature::Date{c.seconds};
        EXPECT_EQ(reminder->draft().completed_at_ms, c.ms) << c.seconds;
    }
    reminder->completedAt.reset();
    EXPECT_FALSE(reminder->draft().completed_at_ms);
}

TEST(ReminderModelConversions, PartialDueComponentsLeaveNoDueText) {
    Reminder r = reminder(1, "x", DateComponents{2026, 3, {}, {}, {}}, DateComponents{{}, {}, {}, 9, {}});
    EXPECT_FALSE(r.draft().due_date);
    EXPECT_FALSE(r.draft().due_time);
}

TEST(ReminderModelConversions, TextsArriveInNormalFormC) {
    client_core::ReminderRecord r = record();
    r.title = "Cafe\xCC\x81";  // e + combining acute
    EXPECT_EQ(Reminder::from(r)->title, "Caf\xC3\xA9");
}

TEST(ReminderModelConversions, SuggestionsFollowTheSameRulesAndCountPerMeeting) {
    client_core::SuggestionRecord s;
    s.id = "5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d";
    s.team_id = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    s.list_id = "nope";
    s.proposed_list = "Kitchen";
    const auto suggestion = Suggestion::from(s);
    ASSERT_TRUE(suggestion);
    EXPECT_FALSE(suggestion->listID);
    EXPECT_EQ(suggestion->proposedList, "Kitchen");
    s.due_time = "25:00";
    EXPECT_FALSE(Suggestion::from(s));

    Suggestion a = *suggestion, b = a, c = a, d = a;
    a.sourceMeetingID = b.sourceMeetingID = uuid(1);
    c.sourceMeetingID = uuid(2);
    d.sourceMeetingID.reset();
    EXPECT_EQ(suggestionCount(uuid(1), {a, b, c, d}), 2);
}

TEST(ReminderModelConversions, EqualityCoversEveryField) {
    Reminder a = reminder(1, "x");
    Reminder b = a;
    b.sourceKeys = {"k1"};
    EXPECT_NE(a, b);
    b = a;
    b.dueDate = DateComponents::ymd(2026, 3, 7);
    EXPECT_NE(a, b);
}

// ----- Lists and offers -----

TEST(ReminderModelLists, ListRecordsNeedAUuidAndAnExactColourText) {
    const struct {
        const char* id;
        const char* color;
        bool converts;
    } cases[] = {
        {"aaaaaaaa-0000-4000-8000-000000000001", "verde", true},
        {"AAAAAAAA-0000-4000-8000-000000000001", "verde", true},
        {"aaaaaaaa-0000-4000-8000-000000000001", "Verde", false},
        {"aaaaaaaa-0000-4000-8000-000000000001", " verde", false},
        {"aaaaaaaa-0000-4000-8000-000000000001", "verde ", false},
        {"list-1", "verde", false},
    };
    for (const auto& c : cases) {
        const auto list = ReminderListModel::from({c.id, "Casa", c.color, 2.5, 5'000'000'000});
        EXPECT_EQ(list.has_value(), c.converts) << c.id << " " << c.color;
        if (list) {
            EXPECT_EQ(list->openCount, 5'000'000'000);
        }
    }
    EXPECT_EQ(ReminderListModel::from({"AAAAAAAA-0000-4000-8000-000000000001", "Casa", "ouro", 1, 0})->id,
              ReminderListModel::from({"aaaaaaaa-0000-4000-8000-000000000001", "Casa", "ouro", 1, 0})->id);
    EXPECT_FALSE(MoveSuggestion::from(
        {"aaaaaaaa-0000-4000-8000-000000000001", "aaaaaaaa-0000-4000-8000-000000000002", "list"}));
    EXPECT_EQ(ListSuggestion::from({"aaaaaaaa-0000-4000-8000-000000000001", "Casa", "barro", 0})->itemCount,
              0);
}

TEST(ReminderModelLists, ColoursAndUrgenciesAreClosedVocabularies) {
    EXPECT_EQ(ListColors::allCases, (std::array{ListColor::jacinto, ListColor::verde, ListColor::ouro,
                                                ListColor::barro, ListColor::grafite}));
    EXPECT_EQ(ListColors::rgb(ListColor::ouro), 0xD9A400u);
    EXPECT_EQ(ListColors::matching(0x5F6372), ListColor::grafite);
    EXPECT_FALSE(ListColors::matching(0x123456));
    EXPECT_EQ(Urgencies::fromRaw("medium"), Urgency::medium);
    EXPECT_FALSE(Urgencies::fromRaw("Medium"));
    EXPECT_FALSE(Urgencies::fromRaw(""));
    EXPECT_LT(Urgency::medium, Urgency::high);
    EXPECT_LT(Urgency::low, Urgency::medium);
}

TEST(ReminderModelLists, ListWriteFailuresCompareByCaseAndMessage) {
    const auto a = ListWriteFailure::storage(StorageFailure::unexpected("a"));
    const auto b = ListWriteFailure::storage(StorageFailure::unexpected("b"));
    EXPECT_NE(a, b);
    EXPECT_NE(a, ListWriteFailure::nameTaken());
    EXPECT_EQ(ListWriteFailure::storage(StorageFailure(StorageFailure::Case::diskFull)),
              ListWriteFailure::storage(StorageFailure(StorageFailure::Case::diskFull)));
    EXPECT_EQ(ListWriteFailure::nameTaken(), ListWriteFailure::nameTaken());
}

// ----- Drag payloads -----

TEST(ReminderModelDrag, PayloadsTravelAsOneUpperCaseIdentifier) {
    const QUuid id = QUuid::fromString(QStringLiteral("5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d"));
    EXPECT_EQ(ReminderDrag{id}.encoded(),
              QByteArray(R"({"reminderID":"5D3F1C2A-0B4E-4C8F-9A1D-2E3F4A5B6C7D"})"));
    EXPECT_EQ(ReminderDrag::decoded(ReminderDrag{id}.encoded()), ReminderDrag{id});
    EXPECT_EQ(ReminderDrag::decoded(R"({"reminderID":"5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d"})"),
              ReminderDrag{id});

    const char* refused[] = {
        R"({"reminderId":"5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d"})",
        R"({"reminderID":""})",
        R"({"reminderID":5})",
        R"({"reminderID":"5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d","listID":"5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d"})",
        R"(["5d3f1c2a-0b4e-4c8f-9a1d-2e3f4a5b6c7d"])",
        "not json",
    };
    for (const char* data : refused) EXPECT_FALSE(ReminderDrag::decoded(data)) << data;
    EXPECT_FALSE(ListDrag::decoded(ReminderDrag{id}.encoded()));

    QMimeData mime;
    ListDrag{id}.writeTo(mime);
    EXPECT_EQ(ListDrag::readFrom(mime), ListDrag{id});
    EXPECT_FALSE(ReminderDrag::readFrom(mime));
    EXPECT_STRNE(ReminderDrag::contentType, ListDrag::contentType);
}

// ----- Days, groups and counts in three time zones -----

// A day on which the zone's clocks jump forward (UTC has none: an ordinary day).
struct ZoneDay {
    const char* zone;
    int year, month, day;
};

void PrintTo(const ZoneDay& d, std::ostream* out) {
    *out << d.zone << " " << d.year << "-" << d.month << "-" << d.day;
}

class ReminderModelDays : public ::testing::TestWithParam<ZoneDay> {
  protected:
    feature::Calendar calendar = calendarIn(GetParam().zone);
    DateComponents today = DateComponents::ymd(GetParam().year, GetParam().month, GetParam().day);
    feature::Date at(int hour, int minute, int second = 0) const {
        return fixtures::at(calendar, GetParam().year, GetParam().month, GetParam().day, hour, minute,
                            second);
    }
    DateComponents dayAfter(int days) const {
        return DateComponents::dayOf(calendar.addingDays(days, at(12, 0)), calendar);
    }
};

TEST_P(ReminderModelDays, NineOClockIsOverdueFromOneMinutePastOnTheWallClock) {
    const Reminder due = reminder(1, "nine", today, DateComponents::hm(9, 0));
    const struct {
        int hour, minute;
        bool overdue;
    } cases[] = {{8, 59, false}, {9, 0, false}, {9, 1, true}};
    for (const auto& c : cases) {
        const feature::Date now = at(c.hour, c.minute);
        EXPECT_EQ(Reminders::isOverdue(due, now, calendar), c.overdue) << c.hour << ":" << c.minute;
        const auto groups = ReminderGroup::forToday({due}, now, calendar);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].kind, c.overdue ? ReminderGroup::Kind::overdue() : ReminderGroup::Kind::today());
        EXPECT_EQ(ReminderCounts::compute({due}, {}, now, calendar).overdue, c.overdue ? 1 : 0);
    }
}

TEST_P(ReminderModelDays, UntimedRemindersStayInTodayAllDayAndAreOverdueTheNextDay) {
    const Reminder untimed = reminder(1, "any time", today);
    EXPECT_FALSE(Reminders::isOverdue(untimed, at(23, 59), calendar));
    EXPECT_TRUE(Reminders::isOverdue(untimed, calendar.addingDays(1, at(12, 0)), calendar));
    const Reminder yesterday = reminder(2, "yesterday", dayAfter(-1), DateComponents::hm(23, 59));
    EXPECT_TRUE(Reminders::isOverdue(yesterday, at(0, 30), calendar));
}

TEST_P(ReminderModelDays, CountsTakeTheSevenDaysFromToday) {
    Reminder done = reminder(1, "done yesterday", dayAfter(-1));
    done.completedAt = feature::Date{1};
    const std::vector<Reminder> reminders{
        done,
        reminder(2, "yesterday", dayAfter(-1)),
        reminder(3, "today", today),
        reminder(4, "in six days", dayAfter(6)),
        reminder(5, "in seven days", dayAfter(7)),
        reminder(6, "undated"),
    };
    Suggestion a, b, c, d;
    a.sourceMeetingID = b.sourceMeetingID = uuid(1);
    c.sourceMeetingID = uuid(2);
    const ReminderCounts counts = ReminderCounts::compute(reminders, {a, b, c, d}, at(10, 0), calendar);
    EXPECT_EQ(counts, (ReminderCounts{.today = 2,
                                      .overdue = 1,
                                      .scheduled = 4,
                                      .thisWeek = 2,
                                      .open = 5,
                                      .suggestions = 4,
                                      .suggestionMeetings = 2}))
        << describe(counts);
    EXPECT_EQ(ReminderCounts::compute({}, {}, at(10, 0), calendar), ReminderCounts{});
}

TEST_P(ReminderModelDays, ScheduledHasOneGroupPerDayInCalendarOrder) {
    const std::vector<Reminder> reminders{
        reminder(1, "later low", dayAfter(2), {}, Urgency::low),
        reminder(2, "today untimed", today),
        reminder(3, "later high", dayAfter(2), {}, Urgency::high),
        reminder(4, "today high", today, DateComponents::hm(14, 0), Urgency::high),
        reminder(5, "undated"),
        reminder(6, "tomorrow", dayAfter(1)),
    };
    const auto groups = ReminderGroup::byDay(reminders, calendar);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].kind, ReminderGroup::Kind::dayOf(today));
    EXPECT_EQ(groups[1].kind, ReminderGroup::Kind::dayOf(dayAfter(1)));
    EXPECT_EQ(groups[2].kind, ReminderGroup::Kind::dayOf(dayAfter(2)));
    auto titles = [](const ReminderGroup& g) {
        std::vector<std::string> out;
        for (const Reminder& r : g.reminders) out.push_back(r.title);
        return out;
    };
    EXPECT_EQ(titles(groups[0]), (std::vector<std::string>{"today high", "today untimed"}));
    EXPECT_EQ(titles(groups[2]), (std::vector<std::string>{"later high", "later low"}));
}

TEST_P(ReminderModelDays, TodayListsOverdueThenTodayInOpenOrder) {
    const std::vector<Reminder> reminders{
        reminder(1, "low yesterday", dayAfter(-1), {}, Urgency::low),
        reminder(2, "high three days ago", dayAfter(-3), {}, Urgency::high),
        reminder(3, "untimed", today),
        reminder(4, "14:00", today, DateComponents::hm(14, 0)),
        reminder(5, "08:30", today, DateComponents::hm(8, 30)),
        reminder(6, "tomorrow", dayAfter(1)),
    };
    const auto groups = ReminderGroup::forToday(reminders, at(8, 0), calendar);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].reminders[0].title, "high three days ago");
    EXPECT_EQ(groups[0].reminders[1].title, "low yesterday");
    ASSERT_EQ(groups[1].reminders.size(), 3u);
    EXPECT_EQ(groups[1].reminders[0].title, "08:30");
    EXPECT_EQ(groups[1].reminders[1].title, "14:00");
    EXPECT_EQ(groups[1].reminders[2].title, "untimed");
    EXPECT_TRUE(ReminderGroup::forToday({reminders[5], reminder(7, "undated")}, at(8, 0), calendar).empty());
}

INSTANTIATE_TEST_SUITE_P(Zones, ReminderModelDays,
                         ::testing::Values(ZoneDay{"UTC", 2026, 3, 29}, ZoneDay{"Europe/Berlin", 2026, 3, 29},
                                           ZoneDay{"America/Sao_Paulo", 2018, 11, 4}),
                         [](const auto& info) {
                             std::string name = info.param.zone;
                             for (char& c : name) {
                                 if (c == '/') c = '_';
                             }
                             return name;
                         });

// ----- Orders, teams and lists -----

TEST(ReminderModelGrouping, AllListGroupsByTeamWithUnknownTeamsLastByIdText) {
    const auto calendar = calendarIn("UTC");
    Team personal;
    personal.id = uuid(50);
    Reminder a = reminder(1, "personal");
    a.teamID = uuid(50);
    Reminder b = reminder(2, "unknown b");
    b.teamID = QUuid::fromString(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000000"));
    Reminder c = reminder(3, "unknown a");
    c.teamID = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000000"));
    Reminder old = reminder(4, "done early", {}, {}, {}, 2);
    old.completedAt = feature::Date{100};
    Reminder late = reminder(5, "done late", {}, {}, {}, 3);
    late.completedAt = feature::Date{200};
    Reminder tie = reminder(6, "done early, lower position", {}, {}, {}, 1);
    tie.completedAt = feature::Date{100};
    Team empty;
    empty.id = uuid(51);

    const auto [groups, completed] =
        ReminderGroup::byTeam({b, a, old, c, late, tie}, {personal, empty}, calendar);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].kind, ReminderGroup::Kind::team(uuid(50)));
    EXPECT_EQ(groups[1].reminders[0].title, "unknown a");
    EXPECT_EQ(groups[2].reminders[0].title, "unknown b");
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(completed[0].title, "done late");
    EXPECT_EQ(completed[1].title, "done early, lower position");
    EXPECT_EQ(completed[2].title, "done early");
}

TEST(ReminderModelGrouping, UndatedComesAfterDatedOfTheSameUrgencyAndKeysKeepTheGivenOrder) {
    const auto calendar = calendarIn("UTC");
    const QUuid list = uuid(70);
    auto inList = [&](Reminder r) {
        r.listID = list;
        return r;
    };
    const DateComponents today = DateComponents::ymd(2026, 12, 17);
    const auto [open, done] = ReminderGroup::forList(
        {inList(reminder(1, "undated low", {}, {}, Urgency::low)),
         inList(reminder(2, "undated high", {}, {}, Urgency::high)),
         inList(reminder(3, "today low", today, {}, Urgency::low)), inList(reminder(4, "twin a")),
         inList(reminder(5, "twin b")), reminder(6, "elsewhere")},
        list, calendar);
    std::vector<std::string> titles;
    for (const Reminder& r : open) titles.push_back(r.title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"undated high", "today low", "undated low", "twin a", "twin b"}));
    EXPECT_TRUE(done.empty());
    const auto none = ReminderGroup::forList({reminder(1, "x")}, uuid(71), calendar);
    EXPECT_TRUE(none.first.empty() && none.second.empty());
}

TEST(ReminderModelGrouping, MembershipAndTheUndatedCount) {
    const auto calendar = calendarIn("UTC");
    const feature::Date now = at(calendar, 2026, 12, 17, 10);
    Reminder done = reminder(1, "done", DateComponents::ymd(2026, 12, 17));
    done.completedAt = now;
    Reminder timeOnly = reminder(2, "time only", {}, DateComponents::hm(9, 0));
    Reminder future = reminder(3, "future", DateComponents::ymd(2026, 12, 20));
    future.listID = uuid(70);
    using K = ReminderList::Kind;
    for (K kind : {K::today, K::scheduled, K::all, K::suggestions}) {
        EXPECT_FALSE(Reminders::includes(ReminderList::of(kind), done, now, calendar));
        EXPECT_FALSE(Reminders::includes(ReminderList::of(K::suggestions), future, now, calendar));
    }
    EXPECT_TRUE(Reminders::includes(ReminderList::of(K::all), timeOnly, now, calendar));
    EXPECT_FALSE(Reminders::includes(ReminderList::of(K::today), future, now, calendar));
    EXPECT_TRUE(Reminders::includes(ReminderList::of(K::scheduled), future, now, calendar));
    EXPECT_TRUE(Reminders::includes(ReminderList::userList(uuid(70)), future, now, calendar));
    EXPECT_FALSE(Reminders::includes(ReminderList::userList(uuid(70)), timeOnly, now, calendar));
    EXPECT_EQ(Reminders::undatedOpenCount({done, timeOnly, future}), 1);
}

TEST(ReminderModelGrouping, NoticesOfOneMomentGoByIdText) {
    const ScheduledReminder::Candidate a{reminder(2, "a"), {}, feature::Date{10}};
    const ScheduledReminder::Candidate b{reminder(1, "b"), {}, feature::Date{10}};
    const ScheduledReminder::Candidate early{reminder(3, "c"), {}, feature::Date{5}};
    EXPECT_TRUE(ScheduledReminder::areInFireOrder(b, a));
    EXPECT_FALSE(ScheduledReminder::areInFireOrder(a, b));
    EXPECT_FALSE(ScheduledReminder::areInFireOrder(a, a));
    EXPECT_TRUE(ScheduledReminder::areInFireOrder(early, b));
}

}  // namespace
