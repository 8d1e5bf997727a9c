// The reminders feature's case tables, the equality of its state, what a change of the state tells its
// readers, and its cancellation identifiers.
#include "ReminderFixtures.hpp"

#include "Reminders/RemindersReducer.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace fixtures;
using Feature = RemindersFeature;
using State = RemindersFeature::State;
using Delegate = RemindersFeature::Delegate;
using CaseRef = RemindersReducer::CaseRef;

namespace {

TEST(RemindersCases, ActionsAndRequestsAreListedInDeclarationOrder) {
    const auto& actions = RemindersReducer::actionCases();
    ASSERT_EQ(actions.size(), 66u);
    EXPECT_EQ(actions.front().name(), "newReminderTapped");
    EXPECT_EQ(actions[20].name(), "selectionMoved");
    EXPECT_EQ(actions[59].name(), "nameColor");
    EXPECT_EQ(actions.back().name(), "delegate");
    const auto& requests = RemindersReducer::delegateCases();
    ASSERT_EQ(requests.size(), 15u);
    EXPECT_EQ(requests.front().name(), "save");
    EXPECT_EQ(requests[6].name(), "restore");
    EXPECT_EQ(requests.back().name(), "dismissMoves");

    std::unordered_set<CaseRef> distinct(actions.begin(), actions.end());
    distinct.insert(requests.begin(), requests.end());
    EXPECT_EQ(distinct.size(), 81u);
}

TEST(RemindersCases, TheCaseOfAValueIsTheOneItHolds) {
    const struct {
        Feature::Action action;
        const char* name;
    } cases[] = {
        {Feature::NewReminderTapped{}, "newReminderTapped"},
        {Feature::DueDateChanged{std::nullopt}, "dueDateChanged"},
        {Feature::ToastExpired{}, "toastExpired"},
        {Feature::ToastHovered{true}, "toastHovered"},
        {Feature::ListMoved{{1}, 0}, "listMoved"},
        {Feature::ReminderDropped{uuid(1), uuid(2)}, "reminderDropped"},
        {Feature::Delegate{Delegate::Restore{}}, "delegate"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemindersReducer::caseOf(c.action).name(), c.name);
    EXPECT_NE(RemindersReducer::caseOf(Feature::ToastExpired{}),
              RemindersReducer::caseOf(Feature::ToastHovered{false}));
    const CaseRef a = RemindersReducer::caseOf(Feature::ListMoved{{0}, 2}),
                  b = RemindersReducer::caseOf(Feature::ListMoved{{}, 0});
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<CaseRef>{}(a), std::hash<CaseRef>{}(b));
    EXPECT_EQ(RemindersReducer::caseOf(Delegate::Request(Delegate::Restore{})).name(), "restore");
    EXPECT_NE(RemindersReducer::caseOf(Delegate::Request(Delegate::Restore{})),
              RemindersReducer::caseOf(Feature::Action(Feature::RowTapped{})));  // index 6 of the other table
}

TEST(RemindersCases, ExtractingGivesThePayloadOnlyForItsOwnCase) {
    const Delegate::Request hide = Delegate::Hide{uuid(1)};
    EXPECT_EQ(std::get_if<Delegate::Delete>(&hide), nullptr);
    const Delegate::Request restore = Delegate::Restore{};
    EXPECT_NE(std::get_if<Delegate::Restore>(&restore), nullptr);

    const Feature::Action undated = Feature::DueDateChanged{std::nullopt};
    const auto* date = std::get_if<Feature::DueDateChanged>(&undated);
    ASSERT_NE(date, nullptr);  // an absent date of this case ...
    EXPECT_FALSE(date->date);
    const Feature::Action other = Feature::DueTimeChanged{std::nullopt};
    EXPECT_EQ(std::get_if<Feature::DueDateChanged>(&other), nullptr);  // ... is not the nothing of another

    const Feature::Action dropped = Feature::ReminderDropped{uuid(1), uuid(2)};
    const auto* drop = std::get_if<Feature::ReminderDropped>(&dropped);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->onList, uuid(2));
    EXPECT_EQ(drop->reminderID, uuid(1));
}

TEST(RemindersCases, StatesCompareByEveryFieldInOrderButNotByIdentity) {
    State a, b;
    a.reminders = {reminder(1, "a"), reminder(2, "b")};
    b.reminders = {reminder(1, "a"), reminder(2, "b")};
    EXPECT_EQ(a, b);
    b.reminders = {reminder(2, "b"), reminder(1, "a")};
    EXPECT_NE(a, b);  // the order counts

    State c = a;
    c.hovered = ReminderHover::row(uuid(1));
    EXPECT_NE(a, c);

    State sheetA = a, sheetB = a;
    sheetA.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "Home", 0x2F3E9E);
    EXPECT_NE(sheetA, a);
    sheetB.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "Home", 0x2F3E9E);
    EXPECT_EQ(sheetA, sheetB);  // other identities, equal sheets
    EXPECT_NE(sheetA.nameColor.identity(), sheetB.nameColor.identity());
    sheetB.nameColor->name = "Work";
    EXPECT_NE(sheetA, sheetB);

    EXPECT_EQ((ListAcceptance{uuid(1), uuid(2), "L", ListColor::ouro}),
              (ListAcceptance{uuid(1), uuid(2), "L", ListColor::ouro}));
    EXPECT_NE((ListAcceptance{uuid(1), uuid(2), "L", ListColor::ouro}),
              (ListAcceptance{uuid(1), uuid(2), "L", ListColor::verde}));
}

// Which fields a view that read them would redraw for: the per-field change set after a batch.
TEST(RemindersCases, AnEqualWriteRedrawsNothingAndAChangedFieldOnlyItsReaders) {
    auto fieldOf = [](auto member) { return feature::fieldIndex<State>(member); };
    State before;
    before.timeText = "9:00";
    before.editing = ReminderEdit(reminder(1, "a"));
    before.pins[uuid(1)] = PinReason::done();

    State same = before;
    same.timeText = std::string("9:00");
    same.selected = std::nullopt;
    same.pins = {{uuid(1), PinReason::done()}};
    same.editing = ReminderEdit(reminder(1, "a"));
    EXPECT_TRUE(feature::changes(before, same).none());

    State typed = before;
    typed.timeText = "9:3";
    auto changed = feature::changes(before, typed);
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_TRUE(changed.test(fieldOf(&State::timeText)));

    State edited = before;
    edited.editing->title = "b";
    changed = feature::changes(before, edited);
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_TRUE(changed.test(fieldOf(&State::editing)));
    EXPECT_TRUE(feature::changes(*before.editing, *edited.editing)
                    .test(feature::fieldIndex<ReminderEdit>(&ReminderEdit::title)));
    EXPECT_EQ(feature::changes(*before.editing, *edited.editing).count(), 1u);

    State sheet = before;
    sheet.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "", 0x2F3E9E);
    State resheet = sheet;
    resheet.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "", 0x2F3E9E);
    EXPECT_TRUE(feature::changes(sheet, resheet).test(fieldOf(&State::nameColor)));  // a new sheet
    State renamed = sheet;
    renamed.nameColor->name = "Home";
    EXPECT_FALSE(feature::changes(sheet, renamed).test(fieldOf(&State::nameColor)));  // the same sheet

    State shared = before;
    shared.reminders = before.reminders;  // one storage: nothing to compare
    EXPECT_TRUE(feature::changes(before, shared).none());
}

TEST(RemindersCases, CancelIdentifiersAreDistinctByCaseAndByType) {
    using ID = Feature::CancelID;
    enum class Other { pins };
    EXPECT_NE(feature::CancelId(ID::pins), feature::CancelId(ID::toast));
    EXPECT_EQ(feature::CancelId(ID::saved), feature::CancelId(ID::saved));
    EXPECT_NE(feature::CancelId(ID::pins), feature::CancelId(Other::pins));
    const ID all[] = {ID::pins, ID::toast, ID::autosave, ID::saved, ID::highlight};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(all[i]), i);
        for (std::size_t j = i + 1; j < 5; ++j)
            EXPECT_NE(feature::CancelId(all[i]), feature::CancelId(all[j]));
    }
}

TEST(RemindersCases, ListsOrderByPositionStably) {
    auto list = [](int id, double position) {
        return ReminderListModel{uuid(id), "L", ListColor::ouro, position, 0};
    };
    const auto ordered = Feature::listsByPosition({list(1, 2.0), list(2, 1.0), list(3, 1.0)});
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].id, uuid(2));
    EXPECT_EQ(ordered[1].id, uuid(3));
    EXPECT_EQ(ordered[2].id, uuid(1));
    EXPECT_TRUE(Feature::listsByPosition({}).empty());
}

}  // namespace
