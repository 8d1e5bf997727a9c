#include "ReminderFixtures.hpp"
#include "Reminders/SuggestionGroups.hpp"
#include "Shared/TeamOrder.hpp"
#include "Shared/TranscriptItem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixtures::uuid;

namespace {

QUuid id(const char* text) {
    return QUuid::fromString(QString::fromLatin1(text));
}

Meeting meeting(const QUuid& meetingID, double startedAt) {
    Meeting m;
    m.id = meetingID;
    m.startedAt = feature::Date{startedAt};
    return m;
}

Suggestion suggestion(int n, std::optional<QUuid> meetingID) {
    Suggestion s;
    s.id = uuid(n);
    s.title = "s" + std::to_string(n);
    s.sourceMeetingID = meetingID;
    return s;
}

std::vector<std::string> titles(const SuggestionGroup& group) {
    std::vector<std::string> out;
    for (const auto& s : group.suggestions) out.push_back(s.title);
    return out;
}

TEST(Suggestions, groupsNewestFirstAndTheGroupWithoutAMeetingLast) {
    const auto nine = uuid(109), ten = uuid(110), eleven = uuid(111), gone = uuid(999);
    const std::vector<Meeting> meetings{meeting(nine, 9 * 3600), meeting(eleven, 11 * 3600),
                                        meeting(ten, 10 * 3600), meeting(uuid(500), 0)};
    const auto groups =
        suggestionGroups({suggestion(1, nine), suggestion(2, std::nullopt), suggestion(3, eleven),
                          suggestion(4, gone), suggestion(5, nine), suggestion(6, ten)},
                         meetings);
    ASSERT_EQ(groups.size(), 4u);  // the meeting without suggestions has none
    EXPECT_EQ(groups[0].id, eleven);
    EXPECT_EQ(groups[1].id, ten);
    EXPECT_EQ(groups[2].id, nine);
    EXPECT_EQ(titles(groups[2]), (std::vector<std::string>{"s1", "s5"}));
    EXPECT_FALSE(groups[3].id);
    EXPECT_FALSE(groups[3].meeting);
    EXPECT_EQ(titles(groups[3]), (std::vector<std::string>{"s2", "s4"}));

    EXPECT_TRUE(suggestionGroups({}, meetings).empty());
    const auto alone = suggestionGroups({suggestion(1, std::nullopt), suggestion(2, std::nullopt)}, {});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(titles(alone[0]), (std::vector<std::string>{"s1", "s2"}));
}

TEST(Suggestions, equalStartsOrderByUpperCaseIdentifierText) {
    // Bytes 0x0A… and 0xA0…: "0A…" < "A0…" as text.
    const auto small = id("0a000000-0000-0000-0000-000000000000");
    const auto large = id("a0000000-0000-0000-0000-000000000000");
    const auto groups = suggestionGroups({suggestion(1, large), suggestion(2, small), suggestion(3, large)},
                                         {meeting(large, 100), meeting(small, 100), meeting(small, 5000)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, small);  // the first of two meetings with one id counts
    EXPECT_EQ(groups[0].meeting->startedAt, feature::Date{100});
    EXPECT_EQ(titles(groups[1]), (std::vector<std::string>{"s1", "s3"}));
}

ListSuggestion listSuggestion(int n, const char* name, std::int64_t count) {
    return {uuid(n), name, ListColor::jacinto, count};
}

TEST(Suggestions, cardsOrderNewListsByCountThenCodePointsThenMovesByList) {
    ReminderListModel errands{uuid(50), "Errands", ListColor::jacinto, 0, 0};
    ReminderListModel work{uuid(51), "Work", ListColor::jacinto, 1, 0};
    ReminderListModel empty{uuid(52), "Empty", ListColor::jacinto, 2, 0};
    Reminder a;
    a.id = uuid(70);
    Reminder b;
    b.id = uuid(71);
    const std::vector<MoveSuggestion> moves{{uuid(80), uuid(70), uuid(51)},
                                            {uuid(81), uuid(71), uuid(50)},
                                            {uuid(82), uuid(70), uuid(50)},
                                            {uuid(83), uuid(99), uuid(52)},
                                            {uuid(84), uuid(70), uuid(98)}};
    const auto cards = suggestionCards(
        {listSuggestion(1, "three", 3), listSuggestion(2, "alpha", 4), listSuggestion(3, "Zeta", 4),
         listSuggestion(4, "five", 5), listSuggestion(5, "alpha", 4)},
        moves, {errands, work, empty}, {a, b});
    std::vector<QUuid> ids;
    for (const auto& card : cards) ids.push_back(card.id());
    EXPECT_EQ(ids, (std::vector<QUuid>{uuid(4), uuid(3), uuid(2), uuid(5), uuid(1), uuid(50), uuid(51)}));
    const auto& errandsCard = std::get<SuggestionCard::Moves>(cards[5].value);
    ASSERT_EQ(errandsCard.items.size(), 2u);
    EXPECT_EQ(errandsCard.items[0].id(), uuid(81));
    EXPECT_EQ(errandsCard.items[0].reminder, b);
    EXPECT_EQ(errandsCard.items[1].id(), uuid(82));
}

TEST(Suggestions, noteLine) {
    struct Case {
        const char* note;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"## Budget\n- call the bank", "Budget"},
        {"\n   \n* \nfirst real line", "first real line"},
        {"***", std::nullopt},
        {"", std::nullopt},
        {"a - b", "a - b"},
        {"**bold** note", "bold** note"},
        {"> quoted\r\nnext", "quoted"},
        {"\t#\u2028\u00a0 second \u2029third", "second"},
        {"- café -", "café"},
    };
    for (const auto& c : cases) {
        MoveItem item;
        item.reminder.note = c.note;
        EXPECT_EQ(item.noteLine(), c.line) << c.note;
    }
}

Team team(int n, const char* name, bool personal = false) {
    Team t;
    t.id = uuid(n);
    t.name = name;
    t.isPersonal = personal;
    return t;
}

std::vector<std::string> names(const std::vector<Team>& teams) {
    std::vector<std::string> out;
    for (const auto& t : teams) out.push_back(t.name + "#" + std::to_string(t.id.data4[7]));
    return out;
}

TEST(Suggestions, teamOrder) {
    const feature::Locale en{"en_US"};
    std::vector<Team> none;
    TeamOrder::sortForDisplay(none, en);
    EXPECT_TRUE(none.empty());

    std::vector<Team> teams{team(1, "beta"),   team(2, "Zulu", true), team(3, "Alpha"), team(4, "Team 10"),
                            team(5, "team 9"), team(7, "alpha"),      team(6, "Alpha")};
    TeamOrder::sortForDisplay(teams, en);
    // Personal first; case only breaks the tie of the alphas, then the identifier does; numbers by value.
    EXPECT_EQ(names(teams), (std::vector<std::string>{"Zulu#2", "alpha#7", "Alpha#3", "Alpha#6", "beta#1",
                                                      "team 9#5", "Team 10#4"}));

    std::vector<Team> twice{team(9, "Same"), team(8, "Other"), team(9, "Same")};
    twice[2].color = 1;  // tell the two copies apart
    TeamOrder::sortForDisplay(twice, en);
    EXPECT_EQ(twice[1].color, 0u);
    EXPECT_EQ(twice[2].color, 1u);

    std::vector<Team> german{team(1, "Zebra"), team(2, "Äpfel"), team(3, "Birnen")};
    TeamOrder::sortForDisplay(german, feature::Locale{"de_DE"});
    EXPECT_EQ(german[0].name, "Äpfel");
}

TEST(Suggestions, quoteTimes) {
    EXPECT_EQ(transcriptTimestamp(59.9), "0:59");
    EXPECT_EQ(transcriptTimestamp(3600), "1:00:00");
    EXPECT_EQ(transcriptTimestamp(-4), "0:00");
    EXPECT_EQ(transcriptTimestamp(3599.99), "59:59");
}

}  // namespace
