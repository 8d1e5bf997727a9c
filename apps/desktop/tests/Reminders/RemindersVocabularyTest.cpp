// The reminders feature's vocabulary: the state's emptied form and editors, the editing buffer's rules, the
// date found in a title against a fixed `now`, its removal, and the toast operations on the test clock.
#include "ReminderFixtures.hpp"

#include "Shared/DateInTitle.hpp"
#include "Reminders/RemindersFeature.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>

using namespace fixtures;
using namespace std::chrono_literals;
using Feature = RemindersFeature;
using State = RemindersFeature::State;
using Delegate = RemindersFeature::Delegate;

namespace {

const QUuid kList = uuid(70);

ReminderListModel userList(const QUuid& id, double position) {
    return ReminderListModel{id, "List", ListColor::verde, position, 0};
}

// ----- State -----

TEST(RemindersVocabularyState, EmptiedDropsTheDataAndKeepsWhatIsOpen) {
    State state;
    state.list = ReminderList::userList(kList);
    state.reminders = {reminder(1, "a")};
    state.suggestions = {Suggestion{}};
    state.lists = {userList(kList, 1)};
    state.listSuggestions = {ListSuggestion{uuid(2), "L", ListColor::ouro, 1}};
    state.moveSuggestions = {MoveSuggestion{uuid(3), uuid(1), kList}};
    state.personalTeamID = uuid(900);
    state.composer = ReminderEdit::composing(uuid(4), uuid(900), std::nullopt);
    state.toast = ReminderToast{ReminderToast::Completed{"a", uuid(1)}};

    State expected;
    expected.composer = state.composer;
    expected.toast = state.toast;
    EXPECT_EQ(state.emptied(), expected);
    EXPECT_EQ(State(), State());
}

TEST(RemindersVocabularyState, HeldIdsComeOnlyFromTheirOwnToast) {
    State state;
    EXPECT_FALSE(state.deletedListID() || state.dismissedSuggestionID() || state.deletedReminderID());
    state.toast = ReminderToast{ReminderToast::ListDeleted{userList(kList, 1)}};
    EXPECT_EQ(state.deletedListID(), kList);
    EXPECT_FALSE(state.dismissedSuggestionID());
    Suggestion s;
    s.id = uuid(5);
    state.toast = ReminderToast{ReminderToast::Dismissed{s}};
    EXPECT_EQ(state.dismissedSuggestionID(), uuid(5));
    EXPECT_FALSE(state.deletedListID());
    state.toast = ReminderToast{ReminderToast::Deleted{reminder(1, "a")}};
    EXPECT_EQ(state.hidingDeletedReminder({reminder(2, "b"), reminder(1, "a")}),
              std::vector<Reminder>{reminder(2, "b")});
}

TEST(RemindersVocabularyState, FinishEditingClosesEveryEditorAndReturnsTheNewReminderFirst) {
    State nothing;
    nothing.isDatePickerOpen = true;
    EXPECT_TRUE(nothing.finishEditing().empty());
    EXPECT_EQ(nothing, State());

    State state;
    const Reminder stored = reminder(1, "stored", {}, {}, {}, 4);
    state.reminders = {stored};
    state.expanded = stored.id;
    state.editing = ReminderEdit(stored);
    state.editing->note = "edited";
    state.composer = ReminderEdit::composing(uuid(2), uuid(900), std::nullopt);
    state.composer->title = "  buy milk ";
    state.editingSuggestion = uuid(3);
    state.suggestionDraft = ReminderEdit();
    state.isDatePickerOpen = true;
    const auto written = state.finishEditing();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].title, "buy milk");
    EXPECT_EQ(written[0].position, 5);
    EXPECT_EQ(written[1].note, "edited");
    EXPECT_FALSE(state.composer || state.editing || state.expanded || state.suggestionDraft ||
                 state.editingSuggestion || state.isDatePickerOpen);

    // An unchanged page, a page whose reminder is gone, and a composer holding only its date phrase.
    state.expanded = stored.id;
    state.editing = ReminderEdit(stored);
    state.composer = ReminderEdit::composing(uuid(2), uuid(900), std::nullopt);
    state.composer->title = "tomorrow";
    state.composerPhrase = "tomorrow";
    state.composerDateRemoved = true;
    EXPECT_TRUE(state.finishEditing().empty());
    EXPECT_FALSE(state.composer || state.composerPhrase || state.composerDateRemoved);
    state.editing = ReminderEdit(reminder(9, "gone"));
    state.editing->title = "changed";
    EXPECT_TRUE(state.finishEditing().empty());
    EXPECT_FALSE(state.editing);
}

TEST(RemindersVocabularyState, SupportOperations) {
    State state;
    Suggestion a, b;
    a.id = uuid(1);
    b.id = uuid(2);
    state.suggestions = {a, b};
    EXPECT_EQ(state.suggestionsWithIDs({uuid(2), uuid(7), uuid(1)}), (std::vector<Suggestion>{b, a}));

    const auto ordered =
        Feature::listsByPosition({userList(uuid(1), 2), userList(uuid(2), 1), userList(uuid(3), 1)});
    EXPECT_EQ(ordered[0].id, uuid(2));
    EXPECT_EQ(ordered[1].id, uuid(3));
    EXPECT_EQ(ordered[2].id, uuid(1));
    EXPECT_TRUE(Feature::listsByPosition({}).empty());
    EXPECT_FALSE(Feature::listColor(0x010203));
    EXPECT_EQ(Feature::listColor(0x2F3E9E), ListColor::jacinto);

    state.moveSuggestions = {MoveSuggestion{uuid(10), uuid(1), kList},
                             MoveSuggestion{uuid(11), uuid(2), kList},
                             MoveSuggestion{uuid(12), uuid(3), uuid(71)}};
    state.kept = {uuid(10)};
    EXPECT_EQ(Feature::moveSuggestionIDs(state.openMoves(kList)), std::vector<QUuid>{uuid(11)});
    state.toast = ReminderToast{ReminderToast::MovesDismissed{userList(kList, 1), {uuid(11)}}};
    EXPECT_TRUE(state.openMoves(kList).empty());
}

// ----- The editing buffer -----

TEST(RemindersVocabularyBuffer, ApplyingKeepsWhatTheBufferDoesNotCarry) {
    Reminder stored = reminder(1, "Call Ana", DateComponents::ymd(2026, 12, 18), DateComponents::hm(9, 0));
    stored.sourceKeys = {"k"};
    stored.completedAt = feature::Date{5};
    ReminderEdit edit(stored);
    EXPECT_EQ(edit.applied(stored), stored);

    edit.title = " \t\n ";
    edit.dueDate.reset();
    const Reminder applied = edit.applied(stored);
    EXPECT_EQ(applied.title, "Call Ana");
    EXPECT_FALSE(applied.dueDate || applied.dueTime);
    EXPECT_EQ(applied.sourceKeys, stored.sourceKeys);
    EXPECT_EQ(applied.completedAt, stored.completedAt);

    edit.title = "  Call Bea\n";
    EXPECT_EQ(edit.applied(stored).title, "Call Bea");
    EXPECT_EQ(ReminderEdit(stored), ReminderEdit(stored));
}

TEST(RemindersVocabularyBuffer, AComposedReminderTakesTheListShownAndTheNextPosition) {
    const struct {
        ReminderList shown;
        std::optional<QUuid> list;
    } cases[] = {
        {ReminderList::userList(kList), kList},
        {ReminderList::of(ReminderList::Kind::today), std::nullopt},
        {ReminderList::of(ReminderList::Kind::all), std::nullopt},
    };
    for (const auto& c : cases) {
        State state;
        state.list = c.shown;
        state.reminders = {reminder(1, "a", {}, {}, {}, 7), reminder(2, "b", {}, {}, {}, -3)};
        state.composer = ReminderEdit::composing(uuid(5), uuid(900), DateComponents::ymd(2026, 12, 18));
        state.composer->title = "call Ana tomorrow at 3pm";
        state.composer->listID = uuid(99);
        state.composer->urgency = Urgency::high;
        state.composerPhrase = "tomorrow at 3pm";
        state.isDatePickerOpen = true;
        const auto made = state.takeComposedReminder();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->title, "call Ana");
        EXPECT_EQ(made->listID, c.list) << c.shown.key();
        EXPECT_EQ(made->position, 8);
        EXPECT_FALSE(made->urgency);
        EXPECT_EQ(made->dueDate, DateComponents::ymd(2026, 12, 18));
        EXPECT_FALSE(state.isDatePickerOpen);
    }
}

TEST(RemindersVocabularyBuffer, AcceptedSuggestionsHonourTheDraftAndAnExplicitNoList) {
    Suggestion s;
    s.id = uuid(1);
    s.teamID = uuid(900);
    s.title = "Send the deck";
    s.note = "from the meeting";
    s.dueDate = DateComponents::ymd(2026, 12, 20);
    s.dueTime = DateComponents::hm(10, 0);
    s.sourceMeetingID = uuid(40);
    s.sourceKeys = {"q1"};
    s.listID = kList;
    s.urgency = Urgency::medium;
    s.urgencyReason = "asked twice";

    State state;
    state.reminders = {reminder(7, "x", {}, {}, {}, 2)};
    Reminder plain = state.acceptedReminder(s, std::nullopt, uuid(50), 1);
    EXPECT_EQ(plain.listID, kList);
    EXPECT_EQ(plain.position, 4);
    EXPECT_EQ(plain.dueTime, DateComponents::hm(10, 0));
    EXPECT_EQ(plain.urgencyReason, "asked twice");

    state.pickedLists[s.id] = std::nullopt;
    ReminderEdit draft = ReminderEdit::draft(s);
    draft.title = "   ";
    draft.dueDate.reset();
    const Reminder withDraft = state.acceptedReminder(s, draft, uuid(51), 0);
    EXPECT_FALSE(withDraft.listID);
    EXPECT_EQ(withDraft.title, "Send the deck");
    EXPECT_FALSE(withDraft.dueDate || withDraft.dueTime);
    EXPECT_EQ(withDraft.sourceMeetingID, uuid(40));
    EXPECT_EQ(withDraft.id, uuid(51));
}

// ----- The date found in a title -----

class RemindersVocabularyDates : public ::testing::Test {
  protected:
    // Thursday 17 December 2026, 10:00 in UTC.
    feature::Calendar utc = calendarIn("UTC");
    feature::Locale english{"en_US"};
    feature::Date now = at(utc, 2026, 12, 17, 10);
};

TEST_F(RemindersVocabularyDates, PhrasesResolveAgainstTheGivenNow) {
    using T = std::optional<DateComponents>;
    const struct {
        const char* title;
        const char* phrase;
        DateComponents date;
        T time;
    } cases[] = {
        {"call Ana tomorrow at 3pm", "tomorrow at 3pm", DateComponents::ymd(2026, 12, 18),
         DateComponents::hm(15, 0)},
        {"call Ana tomorrow", "tomorrow", DateComponents::ymd(2026, 12, 18), {}},
        {"Pay rent Today", "Today", DateComponents::ymd(2026, 12, 17), {}},
        {"dentist at 3:30pm friday", "at 3:30pm friday", DateComponents::ymd(2026, 12, 18),
         DateComponents::hm(15, 30)},
        {"standup 15:00", "15:00", DateComponents::ymd(2026, 12, 17), DateComponents::hm(15, 0)},
        {"lunch at noon", "at noon", DateComponents::ymd(2026, 12, 17), DateComponents::hm(12, 0)},
        {"call at 12am", "at 12am", DateComponents::ymd(2026, 12, 17), DateComponents::hm(0, 0)},
        {"review this thursday", "this thursday", DateComponents::ymd(2026, 12, 17), {}},
        {"review next monday", "next monday", DateComponents::ymd(2026, 12, 21), {}},
        {"review on Mon at 9am", "on Mon at 9am", DateComponents::ymd(2026, 12, 21),
         DateComponents::hm(9, 0)},
        {"ship it in 3 days", "in 3 days", DateComponents::ymd(2026, 12, 20), {}},
        {"retro in a week", "in a week", DateComponents::ymd(2026, 12, 24), {}},
        {"taxes March 7", "March 7", DateComponents::ymd(2027, 3, 7), {}},
        {"party on 24th of December", "on 24th of December", DateComponents::ymd(2026, 12, 24), {}},
        {"trip dec 31st, 2027 at 9:15am", "dec 31st, 2027 at 9:15am", DateComponents::ymd(2027, 12, 31),
         DateComponents::hm(9, 15)},
        {"flight 2027-01-05 at 9am", "2027-01-05 at 9am", DateComponents::ymd(2027, 1, 5),
         DateComponents::hm(9, 0)},
        {"invoice 1/5", "1/5", DateComponents::ymd(2027, 1, 5), {}},
        {"today or tomorrow", "today", DateComponents::ymd(2026, 12, 17), {}},
    };
    for (const auto& c : cases) {
        const auto found = DateInTitle::find(c.title, utc, english, now);
        ASSERT_TRUE(found) << c.title;
        EXPECT_EQ(*found, (DateInTitle::Found{c.phrase, c.date, c.time}))
            << c.title << " → " << describe(*found);
    }
}

TEST_F(RemindersVocabularyDates, OtherWordsAndLanguagesFindNothing) {
    const char* titles[] = {"",      "   ",          "Anna morgen anrufen", "llamar mañana", "enjoy the sun",
                            "may I", "weigh 3.5 kg", "A320 at gate 4",      "room 12:30:00", "at 3",
                            "1/35",  "2026-02-30"};
    for (const char* title : titles) {
        const auto found = DateInTitle::find(title, utc, english, now);
        EXPECT_FALSE(found) << title << " → " << describe(*found);
    }
}

TEST_F(RemindersVocabularyDates, NumericDatesFollowTheLocaleAndDaysTheTimeZone) {
    EXPECT_EQ(DateInTitle::find("invoice 1/5", utc, feature::Locale{"en_GB"}, now)->date,
              DateComponents::ymd(2027, 5, 1));
    EXPECT_EQ(DateInTitle::find("renew 31.12.2026", utc, feature::Locale{"de_DE"}, now)->date,
              DateComponents::ymd(2026, 12, 31));
    const feature::Date late = at(utc, 2026, 12, 17, 23, 30);
    EXPECT_EQ(DateInTitle::find("tomorrow at 8am", utc, english, late)->date,
              DateComponents::ymd(2026, 12, 18));
    EXPECT_EQ(DateInTitle::find("tomorrow at 8am", calendarIn("Asia/Tokyo"), english, late)->date,
              DateComponents::ymd(2026, 12, 19));
}

TEST(RemindersVocabularyRemoval, TheLastOccurrenceGoesAndSpacesAreTidied) {
    const struct {
        std::optional<std::string> phrase;
        const char* title;
        const char* result;
    } cases[] = {
        {"tomorrow at 3pm", "call Ana tomorrow at 3pm", "call Ana"},
        {"3pm", "move 3pm slot to 3pm", "move 3pm slot to"},
        {"Tomorrow", "call Ana tomorrow", "call Ana tomorrow"},
        {"tomorrow", "tomorrow", ""},
        {"tomorrow", "  buy   milk tomorrow ", "buy milk"},
        {"today", "buy\tmilk\n\u00A0today", "buy milk"},
        {"tomorrow", "call Ana tomorrow!", "call Ana !"},
        {"caf\u00E9", "pay cafe\u0301 bill", "pay bill"},
        {std::nullopt, "   ", ""},
        {"absent", "  a  b ", "a b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateInTitle::removingPhrase(c.phrase, c.title), c.result) << c.title;
    }
}

// ----- Toast operations on the test clock -----

// A stand-in reducer that raises and ends toasts the way the reminders screen does, so the toast
// operations run with their effects.
struct ToastHarness {
    using State = RemindersFeature::State;
    using Action = RemindersFeature::Action;
    using Effect = feature::Effect<Action>;

    Effect reduce(State& state, const Action& action) {
        if (const auto* deleted = std::get_if<Feature::CircleTapped>(&action)) {
            return state.raiseToast(ReminderToast::Deleted{*state.reminders.find(deleted->reminderID)});
        }
        if (const auto* dismissed = std::get_if<Feature::SuggestionDismissTapped>(&action)) {
            return state.raiseToast(
                ReminderToast::Dismissed{*state.suggestions.find(dismissed->suggestionID)});
        }
        if (std::holds_alternative<Feature::ComposerSubmitted>(action)) {
            return state.createdToast(state.takeComposedReminder());
        }
        if (std::holds_alternative<Feature::ToastExpired>(action)) {
            Effect held = state.finishToast();
            state.toast.reset();
            return held;
        }
        if (const auto* hovered = std::get_if<Feature::ToastHovered>(&action)) {
            if (!state.toast) return Effect::none();
            return hovered->hovering ? Effect::cancel(Feature::CancelID::toast) : Feature::toastTimer();
        }
        if (std::holds_alternative<Feature::DoneToggled>(action)) return Effect::none();
        if (std::holds_alternative<Feature::Quitting>(action)) {
            Effect held = state.finishToast();
            state.toast.reset();
            return Effect::merge(Effect::cancel(Feature::CancelID::toast), std::move(held));
        }
        return Effect::none();
    }
};

class RemindersVocabularyToast : public ::testing::Test {
  protected:
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    feature::Calendar utc = calendarIn("UTC");
    feature::Date now = at(utc, 2026, 12, 17, 10);

    State initial() const {
        State state;
        state.reminders = {reminder(1, "first"), reminder(2, "second")};
        Suggestion s;
        s.id = uuid(3);
        state.suggestions = {s};
        return state;
    }
    std::unique_ptr<feature::TestStore<ToastHarness>> store(State state) {
        return std::make_unique<feature::TestStore<ToastHarness>>(std::move(state), ToastHarness{},
                                                                  [this](feature::DependencyValues& d) {
                                                                      d.clock = clock;
                                                                      d.calendar = utc;
                                                                      d.now = [now = now] { return now; };
                                                                  });
    }
    static std::function<bool(const Delegate&)> is(Delegate::Request request) {
        return [request](const Delegate& d) { return d.action == request; };
    }
};

TEST_F(RemindersVocabularyToast, ItEndsAtEightSecondsAndSendsTheHeldDeletion) {
    auto test = store(initial());
    test->send(Feature::CircleTapped{uuid(1)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::Deleted{reminder(1, "first")}}; });
    clock->advance(7999ms);
    test->send(Feature::DoneToggled{});  // nothing may have arrived yet
    clock->advance(1ms);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Delete{uuid(1)}));
}

TEST_F(RemindersVocabularyToast, AReplacingToastSendsTheHeldWriteFirstAndLivesItsOwnEightSeconds) {
    auto test = store(initial());
    test->send(Feature::CircleTapped{uuid(1)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::Deleted{reminder(1, "first")}}; });
    clock->advance(7s);
    test->send(Feature::CircleTapped{uuid(2)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::Deleted{reminder(2, "second")}}; });
    test->receive<Delegate>(is(Delegate::Delete{uuid(1)}));
    clock->advance(7s);
    test->send(Feature::DoneToggled{});
    clock->advance(1s);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Delete{uuid(2)}));
}

TEST_F(RemindersVocabularyToast, ADismissalSendsTheHeldWriteThenHides) {
    auto test = store(initial());
    test->send(Feature::CircleTapped{uuid(1)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::Deleted{reminder(1, "first")}}; });
    Suggestion s3;
    s3.id = uuid(3);
    test->send(Feature::SuggestionDismissTapped{uuid(3)},
               [&](State& s) { s.toast = ReminderToast{ReminderToast::Dismissed{s3}}; });
    test->receive<Delegate>(is(Delegate::Delete{uuid(1)}));
    test->receive<Delegate>(is(Delegate::Hide{uuid(3)}));
    test->send(Feature::Quitting{}, [](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Dismiss{uuid(3)}));
}

TEST_F(RemindersVocabularyToast, APointerOnTheToastHoldsItAndLeavingGivesAFreshEightSeconds) {
    auto test = store(initial());
    test->send(Feature::CircleTapped{uuid(1)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::Deleted{reminder(1, "first")}}; });
    clock->advance(5s);
    test->send(Feature::ToastHovered{true});
    clock->advance(60s);
    test->send(Feature::ToastHovered{false});
    clock->advance(7s);
    test->send(Feature::DoneToggled{});
    clock->advance(1s);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Delete{uuid(1)}));
    test->send(Feature::ToastHovered{false});
    test->send(Feature::ToastExpired{});
}

TEST_F(RemindersVocabularyToast, ACreatedToastShowsOnlyWhenTheListShownDoesNotShowTheReminder) {
    State onToday = initial();
    onToday.composer = ReminderEdit::composing(uuid(5), uuid(900), std::nullopt);
    onToday.composer->title = "no date";
    auto test = store(onToday);
    test->send(Feature::ComposerSubmitted{}, [](State& s) {
        s.composer.reset();
        s.toast = ReminderToast{
            ReminderToast::Created{std::nullopt, std::nullopt, ReminderList::of(ReminderList::Kind::all)}};
    });
    test->send(Feature::Quitting{}, [](State& s) { s.toast.reset(); });

    State onList = initial();
    onList.list = ReminderList::userList(kList);
    onList.composer = ReminderEdit::composing(uuid(6), uuid(900), std::nullopt);
    onList.composer->title = "in the list";
    auto quiet = store(onList);
    quiet->send(Feature::ComposerSubmitted{}, [](State& s) { s.composer.reset(); });
}

}  // namespace
