// The reminders feature's reducer on the exhaustive test store and the test clock: every state change and
// every request it sends is asserted. Thursday 17 December 2026, 10:00 UTC.
#include "ReminderFixtures.hpp"

#include "Reminders/RemindersReducer.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace fixtures;
using namespace std::chrono_literals;
using Feature = RemindersFeature;
using State = RemindersFeature::State;
using Delegate = RemindersFeature::Delegate;
using Kind = ReminderList::Kind;

namespace {

const QUuid kTeam = uuid(900);
const QUuid kOtherTeam = uuid(901);
const QUuid kList = uuid(70);
const DateComponents kToday = DateComponents::ymd(2026, 12, 17);
const DateComponents kTomorrow = DateComponents::ymd(2026, 12, 18);
const DateComponents kNextWeek = DateComponents::ymd(2026, 12, 24);
const DateComponents kYesterday = DateComponents::ymd(2026, 12, 16);

ReminderList today() {
    return ReminderList::of(Kind::today);
}

ReminderListModel userList(const QUuid& id, double position, ListColor color = ListColor::jacinto) {
    return ReminderListModel{id, "List " + Identifiers::lower(id).substr(34), color, position, 0};
}

class RemindersFeatureTest : public ::testing::Test {
  protected:
    feature::Calendar utc = calendarIn("UTC");
    feature::Date now = at(utc, 2026, 12, 17, 10);
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    std::shared_ptr<int> nextID = std::make_shared<int>(500);
    feature::Locale locale{"en_US"};  // the interface's

    std::unique_ptr<feature::TestStore<Feature>> store(State state) {
        return std::make_unique<feature::TestStore<Feature>>(
            std::move(state), Feature{}, [this](feature::DependencyValues& d) {
                d.clock = clock;
                d.calendar = utc;
                d.locale = locale;
                d.now = [n = now] { return n; };
                d.uuid = [ids = nextID] { return Identifiers::lower(uuid((*ids)++)); };
            });
    }

    // A state with the reminders, the personal team and the list shown.
    static State with(std::vector<Reminder> reminders, ReminderList list = today()) {
        State s;
        s.reminders = feature::IdentifiedArray<Reminder>(std::move(reminders));
        s.personalTeamID = kTeam;
        s.list = list;
        return s;
    }
    // The same with `open` on its page, as rowTapped leaves it.
    static State opened(std::vector<Reminder> reminders, const Reminder& open, ReminderList list = today()) {
        State s = with(std::move(reminders), list);
        s.expanded = open.id;
        s.editing = ReminderEdit(open);
        s.placed[open.id] = open;
        s.selected = open.id;
        return s;
    }

    static std::function<bool(const Delegate&)> is(Delegate::Request request) {
        return [request](const Delegate& d) { return d.action == request; };
    }
    static Delegate::Request save(Reminder r) { return Delegate::Save{std::move(r)}; }
};

Reminder dueToday(int id, std::string title, double position = 1) {
    return reminder(id, std::move(title), kToday, std::nullopt, std::nullopt, position);
}

// ----- Frame and timers -----

TEST_F(RemindersFeatureTest, TypingPushesTheAutosaveBackToSixTenthsAfterTheLastKeystroke) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::TitleChanged{"Call A"}, [](State& s) { s.editing->title = "Call A"; });
    clock->advance(300ms);
    test->send(Feature::TitleChanged{"Call Ana"}, [](State& s) { s.editing->title = "Call Ana"; });
    clock->advance(599ms);
    test->send(Feature::DoneToggled{}, [](State& s) { s.showsDone = true; });  // nothing arrived yet
    clock->advance(1ms);
    test->receive<Feature::AutosaveFired>();
    Reminder saved = r;
    saved.title = "Call Ana";
    test->receive<Delegate>(is(save(saved)));
}

TEST_F(RemindersFeatureTest, ANewComposerCancelsThePendingAutosaveAndSavesThePageAtOnce) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::TitleChanged{"Call Ana"}, [](State& s) { s.editing->title = "Call Ana"; });
    test->send(Feature::NewReminderTapped{}, [&](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();  // still on Today: no pin, the row settles
        s.composer = ReminderEdit::composing(uuid(500), kTeam, kToday);
    });
    Reminder saved = r;
    saved.title = "Call Ana";
    test->receive<Delegate>(is(save(saved)));
    clock->advance(5s);  // no autosaveFired arrives
}

TEST_F(RemindersFeatureTest, LeavingTheSavedMarkEarlyStopsItsTimerButNotTheHighlight) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::WriteConfirmed{uuid(2)});  // not the open reminder
    test->send(Feature::WriteConfirmed{r.id}, [&](State& s) { s.saved = r.id; });
    clock->advance(500ms);
    test->send(Feature::BackTapped{}, [&](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
        s.saved.reset();
        s.highlighted = r.id;
    });
    clock->advance(600ms);
    test->receive<Feature::HighlightExpired>([](State& s) { s.highlighted.reset(); });
    clock->advance(2s);  // no savedExpired
}

TEST_F(RemindersFeatureTest, WithAClockThatNeverMovesNoTimerSendsAndDueEditsWithoutAPageAreQuiet) {
    State s = with({dueToday(1, "a")});
    s.composer = ReminderEdit::composing(uuid(400), kTeam, kToday);
    auto test = store(s);
    test->send(Feature::DueTimeChanged{DateComponents::hm(9, 0)}, [](State& s) {
        s.composer->dueTime = DateComponents::hm(9, 0);
        s.composerDateRemoved = true;
    });
    test->send(Feature::TimeTextChanged{"10"}, [](State& s) {
        s.timeText = "10";
        s.composer->dueTime = DateComponents::hm(10, 0);
    });
    EXPECT_EQ(test->runningEffects(), 0u);  // no page open: no autosave
    test->send(Feature::CircleTapped{uuid(1)}, [&](State& s) {
        s.pins[uuid(1)] = PinReason::done();
        s.placed[uuid(1)] = dueToday(1, "a");
        s.toast = ReminderToast{ReminderToast::Completed{"a", uuid(1)}};
    });
    Reminder done = dueToday(1, "a");
    done.completedAt = now;
    test->receive<Delegate>(is(save(done)));
    EXPECT_EQ(test->runningEffects(), 2u);  // pins and toast, waiting on the clock
    test->skipInFlightEffects();
}

// ----- Composer -----

TEST_F(RemindersFeatureTest, SubmittingTheComposerSavesTheTitleWithoutItsPhrase) {
    using D = std::optional<DateComponents>;
    const struct {
        ReminderList list;
        const char* typed;
        std::optional<std::string> phrase;
        D due, time;
        const char* saved;
        std::optional<ReminderList> toast;  // the list a created toast names
    } cases[] = {
        {today(), "Pay rent", {}, kToday, {}, "Pay rent", {}},
        {today(),
         "Pay rent tomorrow",
         "tomorrow",
         kTomorrow,
         {},
         "Pay rent",
         ReminderList::of(Kind::scheduled)},
        {today(), "  Pay  rent  ", {}, kToday, {}, "Pay rent", {}},
        {today(),
         "call tomorrow and confirm tomorrow",
         "tomorrow",
         kTomorrow,
         {},
         "call tomorrow and confirm",
         ReminderList::of(Kind::scheduled)},
        {ReminderList::of(Kind::all), "Pay rent", {}, {}, {}, "Pay rent", {}},
        {ReminderList::of(Kind::all),
         "Call Ana tomorrow at 3pm",
         "tomorrow at 3pm",
         kTomorrow,
         DateComponents::hm(15, 0),
         "Call Ana",
         {}},
        {ReminderList::of(Kind::scheduled), "Pay rent", {}, kToday, {}, "Pay rent", {}},
        {ReminderList::userList(kList), "Pay rent tomorrow", "tomorrow", kTomorrow, {}, "Pay rent", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        *nextID = 500;
        State s = with({reminder(1, "x", {}, {}, {}, 6)}, c.list);
        const D defaultDue =
            c.list == today() || c.list == ReminderList::of(Kind::scheduled) ? D(kToday) : D();
        s.composer = ReminderEdit::composing(uuid(400), kOtherTeam, defaultDue);
        auto test = store(s);
        test->send(Feature::ComposerTitleChanged{c.typed}, [&](State& s) {
            s.composer->title = c.typed;
            if (c.phrase) {
                s.composer->dueDate = c.due;
                s.composer->dueTime = c.time;
                s.composerPhrase = c.phrase;
            }
        });
        test->send(Feature::ComposerSubmitted{}, [&](State& s) {
            s.composer = ReminderEdit::composing(uuid(500), kOtherTeam, defaultDue);  // the same team
            s.composerPhrase.reset();
            if (c.toast) s.toast = ReminderToast{ReminderToast::Created{c.due, c.time, *c.toast}};
        });
        Reminder made;
        made.id = uuid(400);
        made.teamID = kOtherTeam;
        made.title = c.saved;
        made.dueDate = c.due;
        made.dueTime = c.time;
        made.position = 7;
        if (c.list.kind == Kind::list) made.listID = kList;
        test->receive<Delegate>(is(save(made)));
        if (c.toast) {
            clock->advance(8s);
            test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
        }
    }
}

TEST_F(RemindersFeatureTest, APhraseFoundLostOrRemovedDecidesTheComposersDate) {
    State s = with({});
    s.composer = ReminderEdit::composing(uuid(400), kTeam, kToday);
    auto test = store(s);
    test->send(Feature::ComposerTitleChanged{"Lunch tomorrow"}, [](State& s) {
        s.composer->title = "Lunch tomorrow";
        s.composer->dueDate = kTomorrow;
        s.composerPhrase = "tomorrow";
    });
    test->send(Feature::ComposerTitleChanged{"Lunch "}, [](State& s) {
        s.composer->title = "Lunch ";
        s.composer->dueDate = kToday;  // back to the page's default
        s.composerPhrase.reset();
    });
    test->send(Feature::ComposerTitleChanged{"Lunch"}, [](State& s) { s.composer->title = "Lunch"; });
    test->send(Feature::ComposerDateRemoved{}, [](State& s) {
        s.composer->dueDate.reset();
        s.composerDateRemoved = true;
    });
    test->send(Feature::ComposerTitleChanged{"Lunch tomorrow"},
               [](State& s) { s.composer->title = "Lunch tomorrow"; });  // read no more
    test->send(Feature::ComposerTeamPicked{kOtherTeam}, [](State& s) { s.composer->teamID = kOtherTeam; });
    test->send(Feature::ComposerSubmitted{}, [](State& s) {
        s.composer = ReminderEdit::composing(uuid(500), kOtherTeam, kToday);
        s.composerDateRemoved = false;
        s.toast = ReminderToast{ReminderToast::Created{{}, {}, ReminderList::of(Kind::all)}};
    });
    Reminder made;
    made.id = uuid(400);
    made.teamID = kOtherTeam;
    made.title = "Lunch tomorrow";
    made.position = 1;
    test->receive<Delegate>(is(save(made)));
    test->skipInFlightEffects();
}

// The composer reads dates in the interface's language, which the locale dependency names.
TEST_F(RemindersFeatureTest, TheComposerReadsTheInterfacesLanguage) {
    State s = with({});
    s.composer = ReminderEdit::composing(uuid(400), kTeam, kToday);
    auto english = store(s);
    english->send(Feature::ComposerTitleChanged{"Zahnarzt Freitag 15:30"},
                  [](State& s) { s.composer->title = "Zahnarzt Freitag 15:30"; });  // nor today at 15:30
    locale = feature::Locale{"de_US"};
    auto german = store(s);
    german->send(Feature::ComposerTitleChanged{"Zahnarzt Freitag 15:30"}, [](State& s) {
        s.composer->title = "Zahnarzt Freitag 15:30";
        s.composer->dueDate = kTomorrow;  // Friday
        s.composer->dueTime = DateComponents::hm(15, 30);
        s.composerPhrase = "Freitag 15:30";
    });
}

TEST_F(RemindersFeatureTest, AComposerHoldingOnlyItsPhraseClosesAndSavesNothing) {
    State s = with({});
    s.composer = ReminderEdit::composing(uuid(400), kTeam, kToday);
    s.isDatePickerOpen = true;
    auto test = store(s);
    test->send(Feature::ComposerTitleChanged{"tomorrow"}, [](State& s) {
        s.composer->title = "tomorrow";
        s.composer->dueDate = kTomorrow;
        s.composerPhrase = "tomorrow";
    });
    test->send(Feature::ComposerSubmitted{}, [](State& s) {
        s.composer.reset();
        s.composerPhrase.reset();
        s.isDatePickerOpen = false;
    });
    test->send(Feature::ComposerSubmitted{});  // no composer: nothing
}

TEST_F(RemindersFeatureTest, ANewComposerSavesTheTypedReminderFirstThenThePage) {
    const Reminder r = dueToday(1, "Call");
    State s = opened({r}, r);
    s.composer = ReminderEdit::composing(uuid(400), kOtherTeam, kToday);
    s.composer->title = "Buy milk";
    s.editing->note = "changed";
    s.editingSuggestion = uuid(3);
    s.suggestionDraft = ReminderEdit();
    auto test = store(s);
    test->send(Feature::NewReminderTapped{}, [&](State& s) {
        s.editingSuggestion.reset();
        s.suggestionDraft.reset();
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
        s.composer = ReminderEdit::composing(uuid(500), kTeam, kToday);  // the personal team
    });
    Reminder typed;
    typed.id = uuid(400);
    typed.teamID = kOtherTeam;
    typed.title = "Buy milk";
    typed.dueDate = kToday;
    typed.position = 2;
    test->receive<Delegate>(is(save(typed)));
    Reminder edited = r;
    edited.note = "changed";
    test->receive<Delegate>(is(save(edited)));
}

TEST_F(RemindersFeatureTest, SelectionStepsWithinTheOrderAndHoverKeepsTheNewerElement) {
    const std::vector<QUuid> order{uuid(1), uuid(2), uuid(3)};
    auto test = store(with({}));
    test->send(Feature::SelectionMoved{1, {}});
    test->send(Feature::SelectionMoved{1, order}, [](State& s) { s.selected = uuid(1); });
    test->send(Feature::SelectionMoved{-5, order});
    test->send(Feature::SelectionMoved{2, order}, [](State& s) { s.selected = uuid(3); });
    test->send(Feature::SelectionMoved{1, order});
    test->send(Feature::SelectionMoved{-5, order}, [](State& s) { s.selected = uuid(1); });
    test->send(Feature::SelectionMoved{1, {uuid(7)}}, [](State& s) { s.selected = uuid(7); });
    test->send(Feature::SelectionMoved{-1, order}, [](State& s) { s.selected = uuid(3); });

    test->send(Feature::HoverChanged{ReminderHover::row(uuid(1)), true},
               [](State& s) { s.hovered = ReminderHover::row(uuid(1)); });
    test->send(Feature::HoverChanged{ReminderHover::circle(uuid(1)), true},
               [](State& s) { s.hovered = ReminderHover::circle(uuid(1)); });
    test->send(Feature::HoverChanged{ReminderHover::row(uuid(1)), false});  // a late leave
    test->send(Feature::HoverChanged{ReminderHover::circle(uuid(1)), false},
               [](State& s) { s.hovered.reset(); });
}

// ----- Due date and time -----

TEST_F(RemindersFeatureTest, TypedTimesSetTheTimeOnlyWhenTheyReadAsOne) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    const struct {
        const char* typed;
        std::optional<DateComponents> time;  // the page's time after typing
    } steps[] = {
        {"9", DateComponents::hm(9, 0)},    {"9:", DateComponents::hm(9, 0)},
        {"9:3", DateComponents::hm(9, 0)},  {"9:30", DateComponents::hm(9, 30)},
        {"2pm", DateComponents::hm(14, 0)}, {" 12a\t", DateComponents::hm(0, 0)},
        {"25", DateComponents::hm(0, 0)},   {"", std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        test->send(Feature::TimeTextChanged{step.typed}, [&](State& s) {
            s.timeText = step.typed;
            s.editing->dueTime = step.time;
        });
    }
    test->send(Feature::TimeTextChanged{"9"}, [](State& s) {
        s.timeText = "9";
        s.editing->dueTime = DateComponents::hm(9, 0);
    });
    test->send(Feature::TimeTextChanged{"9:3"}, [](State& s) { s.timeText = "9:3"; });
    test->send(Feature::TimeSubmitted{}, [](State& s) { s.timeText = "9:00"; });
    test->send(Feature::TimePresetTapped{DateComponents::hm(15, 0)}, [](State& s) {
        s.timeText = "15:00";
        s.editing->dueTime = DateComponents::hm(15, 0);
    });
    clock->advance(600ms);
    test->receive<Feature::AutosaveFired>();
    Reminder saved = r;
    saved.dueTime = DateComponents::hm(15, 0);
    test->receive<Delegate>(is(save(saved)));
}

TEST_F(RemindersFeatureTest, ThePickerOpensOnTheBuffersMonthAndStepsAcrossYears) {
    State s = with({});
    s.composer = ReminderEdit::composing(uuid(400), kTeam, DateComponents::ymd(2027, 1, 9));
    auto test = store(s);
    test->send(Feature::PickerMonthStepped{1});  // never opened: nothing
    DateComponents january;
    january.year = 2027;
    january.month = 1;
    test->send(Feature::DatePickerPresented{true}, [&](State& s) {
        s.isDatePickerOpen = true;
        s.pickerMonth = january;
    });
    DateComponents december;
    december.year = 2026;
    december.month = 12;
    test->send(Feature::PickerMonthStepped{-1}, [&](State& s) { s.pickerMonth = december; });
    DateComponents february;
    february.year = 2028;
    february.month = 2;
    test->send(Feature::PickerMonthStepped{14}, [&](State& s) { s.pickerMonth = february; });
    test->send(Feature::DatePickerPresented{false}, [](State& s) { s.isDatePickerOpen = false; });

    // The same day as the phrase's keeps the phrase; another day ends the link; removing closes the picker.
    test->send(Feature::ComposerTitleChanged{"a tomorrow"}, [](State& s) {
        s.composer->title = "a tomorrow";
        s.composer->dueDate = kTomorrow;
        s.composerPhrase = "tomorrow";
    });
    test->send(Feature::DueDateChanged{kTomorrow});
    test->send(Feature::DueDateChanged{kNextWeek}, [](State& s) {
        s.composer->dueDate = kNextWeek;
        s.composerPhrase.reset();
        s.composerDateRemoved = true;
    });
    test->send(Feature::DatePickerPresented{true}, [&](State& s) {
        s.isDatePickerOpen = true;
        DateComponents shown;
        shown.year = 2026;
        shown.month = 12;
        s.pickerMonth = shown;
    });
    test->send(Feature::DueDateChanged{std::nullopt}, [](State& s) {
        s.composer->dueDate.reset();
        s.isDatePickerOpen = false;
    });
    test->send(Feature::ComposerSubmitted{}, [](State& s) {
        s.composer = ReminderEdit::composing(uuid(500), kTeam, kToday);
        s.composerDateRemoved = false;
        s.toast = ReminderToast{ReminderToast::Created{{}, {}, ReminderList::of(Kind::all)}};
    });
    Reminder made;
    made.id = uuid(400);
    made.teamID = kTeam;
    made.title = "a tomorrow";
    made.position = 1;
    test->receive<Delegate>(is(save(made)));
    test->skipInFlightEffects();
}

TEST_F(RemindersFeatureTest, RemovingThePagesDateKeepsThePickerOpenAndTheComposerUntouched) {
    Reminder r = dueToday(1, "Call");
    r.dueTime = DateComponents::hm(9, 0);
    State s = opened({r}, r);
    s.composer = ReminderEdit::composing(uuid(400), kTeam, kToday);
    s.isDatePickerOpen = true;
    s.timeText = "9:00";
    auto test = store(s);
    test->send(Feature::DueDateChanged{std::nullopt}, [](State& s) {
        s.editing->dueDate.reset();
        s.editing->dueTime.reset();
        s.timeText.clear();
    });
    test->send(Feature::TimeSubmitted{}, [](State& s) { s.isDatePickerOpen = false; });
    test->send(Feature::BackTapped{}, [&](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.highlighted = r.id;
        s.pins[r.id] = PinReason::moved(ReminderList::of(Kind::all), {}, {});
    });
    Reminder saved = r;
    saved.dueDate.reset();
    saved.dueTime.reset();
    test->receive<Delegate>(is(save(saved)));
    clock->advance(600ms);
    test->receive<Feature::HighlightExpired>([](State& s) { s.highlighted.reset(); });
    clock->advance(1900ms);
    test->receive<Feature::PinsExpired>([&](State& s) {
        s.pins.clear();
        s.placed.clear();
    });
}

// ----- Editor -----

TEST_F(RemindersFeatureTest, PickersSaveAtOnceOnlyWhenTheReminderChanges) {
    Reminder r = dueToday(1, "Call");
    r.urgency = Urgency::high;
    r.urgencyReason = "asked twice";
    State s = opened({r}, r);
    s.lists = {userList(kList, 1)};
    auto test = store(s);
    test->send(Feature::TeamPicked{kTeam});  // the same team
    test->send(Feature::UrgencyPicked{Urgency::high}, [](State& s) { s.editing->urgencyReason.clear(); });
    Reminder saved = r;
    saved.urgencyReason.clear();
    test->receive<Delegate>(is(save(saved)));
    test->send(Feature::ListPicked{kList}, [](State& s) { s.editing->listID = kList; });
    saved.listID = kList;
    test->receive<Delegate>(is(save(saved)));
    test->send(Feature::AutosaveFired{});  // the root has not taken the saves in: it saves again
    test->receive<Delegate>(is(save(saved)));
}

TEST_F(RemindersFeatureTest, TappingRowsOpensClosesAndSwitchesPages) {
    const Reminder a = dueToday(1, "A"), b = dueToday(2, "B", 2);
    auto test = store(with({a, b}));
    test->send(Feature::RowTapped{a.id}, [&](State& s) {
        s.selected = a.id;
        s.expanded = a.id;
        s.editing = ReminderEdit(a);
        s.placed[a.id] = a;
    });
    test->send(Feature::TitleChanged{"  A2  "}, [](State& s) { s.editing->title = "  A2  "; });
    test->send(Feature::RowTapped{b.id}, [&](State& s) {
        s.selected = b.id;
        s.expanded = b.id;
        s.editing = ReminderEdit(b);
        s.placed.erase(a.id);
        s.placed[b.id] = b;
    });
    Reminder a2 = a;
    a2.title = "A2";
    test->receive<Delegate>(is(save(a2)));
    test->send(Feature::RowTapped{b.id}, [&](State& s) {  // the open row closes it
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
    });
    test->send(Feature::RowTapped{uuid(9)}, [](State& s) { s.selected = uuid(9); });  // gone: nothing opens
}

TEST_F(RemindersFeatureTest, ABlankTitleKeepsTheOldOneAndSendsNothing) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::TitleChanged{"   "}, [](State& s) { s.editing->title = "   "; });
    test->send(Feature::EditingEnded{}, [](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
    });
}

TEST_F(RemindersFeatureTest, OpeningTheSourceSavesThePendingEditFirst) {
    Reminder r = dueToday(1, "Call");
    r.sourceMeetingID = uuid(40);
    r.sourceKeys = {"q1", "q2"};
    auto test = store(opened({r}, r));
    test->send(Feature::NoteChanged{"more"}, [](State& s) { s.editing->note = "more"; });
    test->send(Feature::SourceTapped{}, [](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
    });
    Reminder saved = r;
    saved.note = "more";
    test->receive<Delegate>(is(save(saved)));
    test->receive<Delegate>(is(Delegate::OpenSource{uuid(40), {"q1", "q2"}}));

    Suggestion quoted;
    quoted.id = uuid(3);
    quoted.sourceMeetingID = uuid(41);
    quoted.sourceKeys = {"k"};
    State s = with({});
    s.suggestions = {quoted};
    auto quotes = store(s);
    quotes->send(Feature::QuoteTapped{uuid(4)});
    quotes->send(Feature::QuoteTapped{uuid(3)});
    quotes->receive<Delegate>(is(Delegate::OpenSource{uuid(41), {"k"}}));
}

// ----- Deleting and the toast -----

TEST_F(RemindersFeatureTest, DeletingThePageHoldsItsEditsAndUndoingSavesThem) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::TitleChanged{"Call Ana"}, [](State& s) { s.editing->title = "Call Ana"; });
    Reminder edited = r;
    edited.title = "Call Ana";
    test->send(Feature::SelectedDeleted{}, [](State& s) { s.selected.reset(); });  // the open one
    test->receive<Feature::DeleteTapped>([&](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.placed.clear();
        s.toast = ReminderToast{ReminderToast::Deleted{edited}};
    });
    test->send(Feature::ToastActionTapped{}, [](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(save(edited)));
    clock->advance(10s);  // no delete, no expiry
}

TEST_F(RemindersFeatureTest, EveryToastKindCommitsItsHeldWriteWhenItEnds) {
    Suggestion suggestion;
    suggestion.id = uuid(3);
    const ReminderListModel list = userList(kList, 1);
    const ListSuggestion offered{uuid(4), "Errands", ListColor::ouro, 2};
    const std::vector<QUuid> moves{uuid(10)};
    const struct {
        const char* name;
        ReminderToast::Kind kind;
        std::optional<Delegate::Request> held;  // sent when the toast ends
        std::optional<Delegate::Request> undo;  // sent by its button
    } cases[] = {
        {"completed", ReminderToast::Completed{"a", uuid(1)}, {}, save(reminder(1, "a"))},
        {"deleted", ReminderToast::Deleted{reminder(2, "b")}, Delegate::Delete{uuid(2)},
         save(reminder(2, "b"))},
        {"created",
         ReminderToast::Created{kTomorrow, {}, ReminderList::of(Kind::scheduled)},
         {},
         Delegate::OpenList{ReminderList::of(Kind::scheduled)}},
        {"accepted",
         ReminderToast::Accepted{ReminderList::userList(kList)},
         {},
         Delegate::OpenList{ReminderList::userList(kList)}},
        {"dismissed", ReminderToast::Dismissed{suggestion}, Delegate::Dismiss{uuid(3)}, Delegate::Restore{}},
        {"listDeleted", ReminderToast::ListDeleted{list}, Delegate::DeleteList{kList}, {}},
        {"listSuggestionDismissed",
         ReminderToast::ListSuggestionDismissed{offered},
         Delegate::DismissListSuggestion{uuid(4)},
         {}},
        {"movesAccepted", ReminderToast::MovesAccepted{list, moves}, Delegate::AcceptMoves{moves}, {}},
        {"movesDismissed", ReminderToast::MovesDismissed{list, moves}, Delegate::DismissMoves{moves}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reminder completed = reminder(1, "a");
        completed.completedAt = now;
        State s = with({completed});  // reminder 2 is gone: undoing its deletion saves it
        s.toast = ReminderToast{c.kind};

        // Expired.
        auto expired = store(s);
        expired->send(Feature::ToastHovered{false});  // a fresh 8 s, as when the pointer leaves
        clock->advance(8s);
        expired->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
        if (c.held) expired->receive<Delegate>(is(*c.held));

        // At quit.
        auto quit = store(s);
        quit->send(Feature::Quitting{}, [](State& s) { s.toast.reset(); });
        if (c.held) quit->receive<Delegate>(is(*c.held));

        // Replaced by another toast: the earlier write goes first.
        State ss = s;
        ss.lists = {userList(uuid(71), 2)};
        auto replacing = store(ss);
        replacing->send(Feature::DeleteListConfirmed{uuid(71)}, [&](State& s) {
            s.toast = ReminderToast{ReminderToast::ListDeleted{userList(uuid(71), 2)}};
        });
        if (c.held) replacing->receive<Delegate>(is(*c.held));
        replacing->skipInFlightEffects();

        // Undone: the held write is dropped; the button does what the kind says.
        auto undone = store(s);
        undone->send(Feature::ToastActionTapped{}, [&](State& s) { s.toast.reset(); });
        if (c.undo) undone->receive<Delegate>(is(*c.undo));
        undone->send(Feature::ToastActionTapped{});  // no toast: nothing
    }
}

TEST_F(RemindersFeatureTest, HoveringHoldsTheToastAndLeavingGivesItEightSecondsMore) {
    const Reminder a = dueToday(1, "a"), b = dueToday(2, "b", 2);
    State s = with({a, b});
    s.selected = a.id;
    auto test = store(s);
    test->send(Feature::SelectedDeleted{}, [&](State& s) {
        s.selected.reset();
        s.toast = ReminderToast{ReminderToast::Deleted{a}};
    });
    clock->advance(5s);
    test->send(Feature::ToastHovered{true});
    clock->advance(20s);
    test->send(Feature::ToastHovered{false});
    clock->advance(7999ms);
    test->send(Feature::DoneToggled{}, [](State& s) { s.showsDone = true; });
    clock->advance(1ms);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Delete{a.id}));
    test->send(Feature::ToastHovered{true});  // no toast: nothing

    // A second deletion within 8 s sends the first one's delete and restarts the count.
    State two = with({a, b});
    two.selected = a.id;
    auto again = store(two);
    again->send(Feature::SelectedDeleted{}, [&](State& s) {
        s.selected.reset();
        s.toast = ReminderToast{ReminderToast::Deleted{a}};
    });
    clock->advance(5s);
    again->send(Feature::SelectionMoved{1, {b.id}}, [&](State& s) { s.selected = b.id; });
    again->send(Feature::SelectedDeleted{}, [&](State& s) {
        s.selected.reset();
        s.toast = ReminderToast{ReminderToast::Deleted{b}};
    });
    again->receive<Delegate>(is(Delegate::Delete{a.id}));
    clock->advance(7s);
    again->send(Feature::DoneToggled{}, [](State& s) { s.showsDone = true; });
    clock->advance(1s);
    again->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    again->receive<Delegate>(is(Delegate::Delete{b.id}));
}

TEST_F(RemindersFeatureTest, QuittingHandsOverTheHeldWriteAndThenThePagesTyping) {
    const Reminder a = dueToday(1, "a"), b = dueToday(2, "b", 2);
    State s = opened({a, b}, b);
    s.toast = ReminderToast{ReminderToast::Deleted{a}};
    auto test = store(s);
    test->send(Feature::TitleChanged{"b2"}, [](State& s) { s.editing->title = "b2"; });
    test->send(Feature::Quitting{}, [](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::Delete{a.id}));
    Reminder typed = b;
    typed.title = "b2";
    test->receive<Delegate>(is(save(typed)));
    clock->advance(5s);  // the autosave was cancelled with the handover
}

// ----- Completion and pins -----

TEST_F(RemindersFeatureTest, CompletingPinsTheRowAndASecondClickTakesItBack) {
    const Reminder a = dueToday(1, "a"), b = dueToday(2, "b", 2);
    auto test = store(with({a, b}));
    Reminder doneA = a;
    doneA.completedAt = now;
    test->send(Feature::CircleTapped{a.id}, [&](State& s) {
        s.placed[a.id] = a;
        s.pins[a.id] = PinReason::done();
        s.toast = ReminderToast{ReminderToast::Completed{"a", a.id}};
    });
    test->receive<Delegate>(is(save(doneA)));
    clock->advance(1s);
    test->send(Feature::CircleTapped{a.id}, [&](State& s) {
        s.placed.clear();
        s.pins.clear();
        s.toast.reset();
    });
    test->receive<Delegate>(is(save(a)));

    // Two completions 1 s apart stay pinned until 2.5 s after the second.
    test->send(Feature::CircleTapped{a.id}, [&](State& s) {
        s.placed[a.id] = a;
        s.pins[a.id] = PinReason::done();
        s.toast = ReminderToast{ReminderToast::Completed{"a", a.id}};
    });
    test->receive<Delegate>(is(save(doneA)));
    clock->advance(1s);
    Reminder doneB = b;
    doneB.completedAt = now;
    test->send(Feature::CircleTapped{b.id}, [&](State& s) {
        s.placed[b.id] = b;
        s.pins[b.id] = PinReason::done();
        s.toast = ReminderToast{ReminderToast::Completed{"b", b.id}};
    });
    test->receive<Delegate>(is(save(doneB)));
    clock->advance(2499ms);
    test->send(Feature::DoneToggled{}, [](State& s) { s.showsDone = true; });
    clock->advance(1ms);
    test->receive<Feature::PinsExpired>([](State& s) {
        s.pins.clear();
        s.placed.clear();
    });
    clock->advance(6s);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
}

TEST_F(RemindersFeatureTest, CompletingTheOpenPageSavesItsEditWithTheCompletion) {
    const Reminder r = dueToday(1, "Call");
    auto test = store(opened({r}, r));
    test->send(Feature::TitleChanged{"Call Ana"}, [](State& s) { s.editing->title = "Call Ana"; });
    test->send(Feature::CompleteToggled{});
    Reminder done = r;
    done.title = "Call Ana";
    done.completedAt = now;
    test->receive<Feature::CircleTapped>([&](State& s) {
        s.expanded.reset();
        s.editing.reset();
        s.pins[r.id] = PinReason::done();
        s.toast = ReminderToast{ReminderToast::Completed{"Call Ana", r.id}};
    });
    test->receive<Delegate>(is(save(done)));
    test->skipInFlightEffects();
}

TEST_F(RemindersFeatureTest, ClosingThePageRecordsWhyTheRowStays) {
    const Reminder r = dueToday(1, "Call", 1);
    const struct {
        const char* name;
        ReminderList list;
        std::function<void(ReminderEdit&)> edit;
        std::optional<PinReason> pin;
    } cases[] = {
        {"moved to next week", today(), [](ReminderEdit& e) { e.dueDate = kNextWeek; },
         PinReason::moved(ReminderList::of(Kind::scheduled), kNextWeek, {})},
        {"date removed", today(), [](ReminderEdit& e) { e.dueDate.reset(); },
         PinReason::moved(ReminderList::of(Kind::all), {}, {})},
        {"moved to yesterday", ReminderList::of(Kind::scheduled),
         [](ReminderEdit& e) { e.dueDate = kYesterday; }, std::nullopt},
        {"team in All", ReminderList::of(Kind::all), [](ReminderEdit& e) { e.teamID = kOtherTeam; },
         PinReason::toTeam(kOtherTeam)},
        {"team in Today", today(), [](ReminderEdit& e) { e.teamID = kOtherTeam; }, std::nullopt},
        {"into a list", ReminderList::of(Kind::all), [](ReminderEdit& e) { e.listID = kList; }, std::nullopt},
        {"out of the list", ReminderList::userList(kList), [](ReminderEdit& e) { e.listID.reset(); },
         PinReason::moved(today(), kToday, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reminder stored = r;
        if (c.list.kind == Kind::list) stored.listID = kList;
        State s = opened({stored}, stored, c.list);
        c.edit(*s.editing);
        Reminder changed = s.editing->applied(stored);
        auto test = store(s);
        test->send(Feature::EditingEnded{}, [&](State& s) {
            s.expanded.reset();
            s.editing.reset();
            if (c.pin) {
                s.pins[r.id] = *c.pin;
            } else {
                s.placed.clear();
            }
        });
        test->receive<Delegate>(is(save(changed)));
        if (c.pin) {
            if (c.pin->kind == PinReason::Kind::moved) {
                test->send(Feature::PinDestinationTapped{r.id});
                test->receive<Delegate>(is(Delegate::OpenList{c.pin->to}));
            } else {
                test->send(Feature::PinDestinationTapped{r.id});  // only a move links somewhere
            }
            clock->advance(2500ms);
            test->receive<Feature::PinsExpired>([](State& s) {
                s.pins.clear();
                s.placed.clear();
            });
        }
    }
}

TEST_F(RemindersFeatureTest, AReopenedDoneReminderAndOneWithoutAHeldPlaceAreNeverPinned) {
    Reminder done = dueToday(1, "done");
    done.completedAt = now;
    auto test = store(with({done}));
    test->send(Feature::CircleTapped{done.id});  // Today does not show it: no pin, no toast
    test->receive<Delegate>(is(save(dueToday(1, "done"))));

    State s = with({dueToday(2, "b")});
    RemindersReducer::pinAfterChange(s, uuid(2), dueToday(2, "b"), now, utc);
    EXPECT_TRUE(s.pins.empty());
}

TEST_F(RemindersFeatureTest, LeavingTheListKeepsOnlyTheOpenPagesPlace) {
    const Reminder a = dueToday(1, "a"), b = dueToday(2, "b", 2);
    State s = opened({a, b}, a);
    s.placed[b.id] = b;
    s.pins[b.id] = PinReason::done();
    s.hovered = ReminderHover::row(b.id);
    auto test = store(s);
    test->send(Feature::ListLeft{}, [&](State& s) {
        s.selected.reset();
        s.hovered.reset();
        s.pins.clear();
        s.placed.erase(b.id);
    });
    test->send(Feature::PinsExpired{});
}

// ----- Suggestions -----

TEST_F(RemindersFeatureTest, AcceptingAllPlacesTheRemindersAfterTheLastInOrder) {
    auto suggestionOf = [](int id, std::optional<QUuid> list = std::nullopt) {
        Suggestion s;
        s.id = uuid(id);
        s.teamID = kTeam;
        s.title = "s" + std::to_string(id);
        s.listID = list;
        return s;
    };
    State s = with({reminder(1, "a", {}, {}, {}, 7)});
    s.suggestions = {suggestionOf(11), suggestionOf(12), suggestionOf(13, kList)};
    s.editingSuggestion = uuid(12);
    s.suggestionDraft = ReminderEdit::draft(suggestionOf(12));
    s.suggestionDraft->title = "  edited  ";
    s.pickedLists[uuid(13)] = std::nullopt;
    auto test = store(s);
    test->send(Feature::AcceptAllTapped{{uuid(13), uuid(99), uuid(11), uuid(12)}}, [](State& s) {
        s.editingSuggestion.reset();
        s.suggestionDraft.reset();
        s.toast = ReminderToast{ReminderToast::Accepted{ReminderList::of(Kind::all)}};
    });
    const int ids[] = {13, 11, 12};
    const char* titles[] = {"s13", "s11", "edited"};
    for (int i = 0; i < 3; ++i) {
        test->receive<Delegate>([&](const Delegate& d) {
            const auto* accept = std::get_if<Delegate::Accept>(&d.action);
            return accept && accept->suggestionID == uuid(ids[i]) && accept->reminder.position == 8 + i &&
                   accept->reminder.title == titles[i] && accept->reminder.id == uuid(500 + i) &&
                   !accept->reminder.listID;
        });
    }
    test->send(Feature::AcceptAllTapped{{uuid(98)}});
    clock->advance(8s);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
}

TEST_F(RemindersFeatureTest, ReviewingOneSuggestion) {
    Suggestion sug;
    sug.id = uuid(11);
    sug.teamID = kTeam;
    sug.title = "Send deck";
    sug.dueDate = kTomorrow;
    sug.dueTime = DateComponents::hm(9, 0);
    sug.listID = kList;
    State s = with({});
    s.suggestions = {sug};
    auto test = store(s);
    test->send(Feature::SuggestionTapped{uuid(99)});
    test->send(Feature::SuggestionTapped{sug.id}, [&](State& s) {
        s.editingSuggestion = sug.id;
        s.suggestionDraft = ReminderEdit::draft(sug);
    });
    test->send(Feature::SuggestionTitleChanged{"Send the deck"},
               [](State& s) { s.suggestionDraft->title = "Send the deck"; });
    test->send(Feature::SuggestionTapped{sug.id});  // the open one keeps its edit
    test->send(Feature::SuggestionTeamPicked{kOtherTeam},
               [](State& s) { s.suggestionDraft->teamID = kOtherTeam; });
    test->send(Feature::DueDateChanged{std::nullopt}, [](State& s) {
        s.suggestionDraft->dueDate.reset();
        s.suggestionDraft->dueTime.reset();
    });
    test->send(Feature::SuggestionAcceptTapped{sug.id}, [](State& s) {
        s.editingSuggestion.reset();
        s.suggestionDraft.reset();
        s.toast = ReminderToast{ReminderToast::Accepted{ReminderList::userList(kList)}};
    });
    Reminder made;
    made.id = uuid(500);
    made.teamID = kOtherTeam;
    made.title = "Send the deck";
    made.position = 1;
    made.listID = kList;
    test->receive<Delegate>(is(Delegate::Accept{sug.id, made}));
    test->send(Feature::OpenNoteTapped{uuid(40)});
    test->receive<Delegate>(is(Delegate::OpenMeeting{uuid(40)}));
    test->skipInFlightEffects();
}

TEST_F(RemindersFeatureTest, DismissingSendsTheEarlierDismissalBeforeTheNewHide) {
    Suggestion a, b;
    a.id = uuid(11);
    b.id = uuid(12);
    State s = with({});
    s.suggestions = {a, b};
    s.editingSuggestion = b.id;
    s.suggestionDraft = ReminderEdit::draft(b);
    auto test = store(s);
    test->send(Feature::SuggestionDismissTapped{a.id},
               [&](State& s) { s.toast = ReminderToast{ReminderToast::Dismissed{a}}; });
    test->receive<Delegate>(is(Delegate::Hide{a.id}));
    test->send(Feature::SuggestionDismissTapped{b.id}, [&](State& s) {
        s.editingSuggestion.reset();
        s.suggestionDraft.reset();
        s.toast = ReminderToast{ReminderToast::Dismissed{b}};
    });
    test->receive<Delegate>(is(Delegate::Dismiss{a.id}));
    test->receive<Delegate>(is(Delegate::Hide{b.id}));
    test->send(Feature::SuggestionListPicked{uuid(77), std::nullopt},
               [](State& s) { s.pickedLists[uuid(77)] = std::nullopt; });
    test->send(Feature::SuggestionCancelTapped{});
    test->skipInFlightEffects();
}

// ----- Lists -----

TEST_F(RemindersFeatureTest, ANewListTakesTheLeastUsedColour) {
    using C = ListColor;
    const struct {
        std::vector<C> used;
        C expected;
    } cases[] = {
        {{}, C::jacinto},
        {{C::jacinto, C::jacinto, C::verde}, C::ouro},
        {{C::jacinto, C::verde, C::ouro, C::barro, C::grafite}, C::jacinto},
        {{C::jacinto, C::verde, C::ouro, C::barro, C::grafite, C::jacinto, C::ouro}, C::verde},
    };
    for (const auto& c : cases) {
        std::vector<ReminderListModel> lists;
        for (std::size_t i = 0; i < c.used.size(); ++i)
            lists.push_back(userList(uuid(70 + static_cast<int>(i)), static_cast<double>(i), c.used[i]));
        EXPECT_EQ(RemindersReducer::leastUsedColor(lists), c.expected) << c.used.size();
    }
}

TEST_F(RemindersFeatureTest, TheNamingSheetSavesOpensAndShowsFailures) {
    State s = with({});
    s.lists = {userList(kList, 3, ListColor::jacinto)};
    auto test = store(s);
    test->send(Feature::NewListTapped{}, [](State& s) {
        s.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "", 0x2E7D66);
    });
    using Sheet = feature::PresentationAction<NameColorFeature::Action>;
    test->send(
        Feature::NameColor{Sheet(NameColorFeature::Binding{NameColorFeature::Binding::SetName{" Home "}})},
        [](State& s) { s.nameColor->name = " Home "; });
    test->send(Feature::NameColor{Sheet(NameColorFeature::ColorPicked{0x123456})},
               [](State& s) { s.nameColor->color = 0x123456; });
    test->send(Feature::NameColor{Sheet(NameColorFeature::SubmitTapped{})},
               [](State& s) { s.nameColor->isSubmitting = true; });
    test->receive<Feature::NameColor>();
    const ReminderListModel made{uuid(500), "Home", ListColor::jacinto, 4, 0};  // an unknown colour
    test->receive<Delegate>(is(Delegate::SaveList{made}));
    test->send(Feature::ListSaveFailed{ListWriteFailure::nameTaken()});
    test->receive<Feature::NameColor>([](State& s) {
        s.nameColor->isSubmitting = false;
        s.nameColor->error = "Another list already has this name.";
    });
    test->send(Feature::ListSaved{made}, [](State& s) { s.nameColor.reset(); });
    test->receive<Delegate>(is(Delegate::OpenList{ReminderList::userList(uuid(500))}));

    test->send(Feature::EditListTapped{uuid(99)});
    test->send(Feature::EditListTapped{kList}, [](State& s) {
        s.nameColor = NameColorFeature::State(NameColorFeature::Kind::listEdit(kList), "List 70", 0x2F3E9E);
    });
    test->send(Feature::NameColor{
        Sheet(NameColorFeature::Delegate{NameColorFeature::Delegate::Submitted{"Work", 0xC2553A}})});
    ReminderListModel renamed = userList(kList, 3);
    renamed.name = "Work";
    renamed.color = ListColor::barro;
    test->receive<Delegate>(is(Delegate::SaveList{renamed}));
    test->send(
        Feature::ListSaveFailed{ListWriteFailure::storage(StorageFailure(StorageFailure::Case::corrupted))});
    test->receive<Feature::NameColor>(
        [](State& s) { s.nameColor->error = "Couldn't save the list. Try again."; });
    test->send(Feature::ListSaved{renamed}, [](State& s) { s.nameColor.reset(); });  // an edit opens nothing
}

TEST_F(RemindersFeatureTest, DraggingAListSavesOnlyItsNewPosition) {
    const struct {
        std::vector<int> from;
        int to;
        std::optional<std::pair<int, double>> saved;  // list number and position
    } cases[] = {
        {{1}, 0, std::pair{2, 0.0}},
        {{0}, 3, std::pair{1, 4.0}},
        {{2}, 1, std::pair{3, 1.5}},
        {{1}, 1, {}},
        {{1}, 2, {}},
        {{}, 0, {}},
        {{5}, 0, {}},
        {{-1}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        State s = with({});
        s.lists = {userList(uuid(3), 3), userList(uuid(1), 1), userList(uuid(2), 2)};  // sorted by position
        auto test = store(s);
        test->send(Feature::ListMoved{c.from, c.to});
        if (c.saved) {
            ReminderListModel moved = userList(uuid(c.saved->first), c.saved->first);
            moved.position = c.saved->second;
            test->receive<Delegate>(is(Delegate::SaveList{moved}));
        }
    }
    State single = with({});
    single.lists = {userList(uuid(1), 1)};
    auto one = store(single);
    one->send(Feature::ListMoved{{0}, 1});
    one->send(Feature::ListMoved{{0}, 0});
}

TEST_F(RemindersFeatureTest, DeletingTheShownListReturnsToToday) {
    State s = with({}, ReminderList::userList(kList));
    s.lists = {userList(kList, 1), userList(uuid(71), 2)};
    auto test = store(s);
    test->send(Feature::DeleteListConfirmed{kList},
               [](State& s) { s.toast = ReminderToast{ReminderToast::ListDeleted{userList(kList, 1)}}; });
    test->receive<Delegate>(is(Delegate::OpenList{today()}));
    test->send(Feature::ListMoved{{0}, 0});  // the held list is not among the ordered ones
    test->send(Feature::ListTapped{uuid(71)});
    test->receive<Delegate>(is(Delegate::OpenList{ReminderList::userList(uuid(71))}));
    test->send(Feature::DeleteListConfirmed{uuid(71)},
               [](State& s) { s.toast = ReminderToast{ReminderToast::ListDeleted{userList(uuid(71), 2)}}; });
    test->receive<Delegate>(is(Delegate::DeleteList{kList}));
    test->skipInFlightEffects();
}

TEST_F(RemindersFeatureTest, ListSuggestionsAreAcceptedAtOnceAndDismissedUnderTheToast) {
    const ListSuggestion offered{uuid(4), "Errands", ListColor::ouro, 2};
    State s = with({});
    s.listSuggestions = {offered};
    auto test = store(s);
    test->send(Feature::AcceptListSuggestion{uuid(5)});
    test->send(Feature::AcceptListSuggestion{uuid(4)});
    test->receive<Delegate>(
        is(Delegate::AcceptListSuggestion{ListAcceptance{uuid(4), uuid(500), "Errands", ListColor::ouro}}));
    test->send(Feature::DismissListSuggestion{uuid(4)},
               [&](State& s) { s.toast = ReminderToast{ReminderToast::ListSuggestionDismissed{offered}}; });
    EXPECT_TRUE(test->state().visibleListSuggestions().empty());
    clock->advance(8s);
    test->receive<Feature::ToastExpired>([](State& s) { s.toast.reset(); });
    test->receive<Delegate>(is(Delegate::DismissListSuggestion{uuid(4)}));
}

// ----- Moves and drops -----

TEST_F(RemindersFeatureTest, PendingMovesLeaveOutKeptAndHeldOnes) {
    const ReminderListModel a = userList(kList, 1), b = userList(uuid(71), 2);
    State s = with({});
    s.lists = {a, b};
    s.moveSuggestions = {MoveSuggestion{uuid(10), uuid(1), kList}, MoveSuggestion{uuid(11), uuid(2), kList},
                         MoveSuggestion{uuid(12), uuid(3), kList},
                         MoveSuggestion{uuid(13), uuid(4), uuid(71)}};
    auto test = store(s);
    test->send(Feature::KeepReminder{uuid(10)}, [](State& s) { s.kept.insert(uuid(10)); });
    test->receive<Delegate>(is(Delegate::DismissMoves{{uuid(10)}}));
    test->send(Feature::AcceptMoves{uuid(71)}, [&](State& s) {
        s.toast = ReminderToast{ReminderToast::MovesAccepted{b, {uuid(13)}}};
    });
    EXPECT_EQ(RemindersReducer::moveCount(test->state(), uuid(71)), 1);  // the banner still counts held ones
    EXPECT_TRUE(RemindersReducer::pendingMoves(test->state(), uuid(71)).empty());
    test->send(Feature::AcceptMoves{uuid(71)});  // nothing pending
    test->send(Feature::AcceptMoves{uuid(72)});  // no such list
    test->send(Feature::DismissMoves{kList}, [&](State& s) {
        s.toast = ReminderToast{ReminderToast::MovesDismissed{a, {uuid(11), uuid(12)}}};
    });
    test->receive<Delegate>(is(Delegate::AcceptMoves{{uuid(13)}}));
    EXPECT_EQ(RemindersReducer::moveCount(test->state(), kList), 3);
    test->send(Feature::ToastActionTapped{}, [](State& s) { s.toast.reset(); });
    EXPECT_EQ(Feature::moveSuggestionIDs(RemindersReducer::pendingMoves(test->state(), kList)),
              (std::vector<QUuid>{uuid(11), uuid(12)}));
    test->send(Feature::MovesBannerTapped{});
    test->receive<Delegate>(is(Delegate::OpenList{ReminderList::of(Kind::suggestions)}));
}

TEST_F(RemindersFeatureTest, DroppingOnAListMovesTheReminderOnlyWhenItChanges) {
    Reminder r = reminder(1, "a", {}, {}, {}, 3);
    State s = with({r});
    s.lists = {userList(kList, 1)};
    auto test = store(s);
    test->send(Feature::DropTargeted{kList}, [](State& s) { s.dropTarget = kList; });
    test->send(Feature::ReminderDropped{r.id, kList}, [](State& s) { s.dropTarget.reset(); });
    r.listID = kList;
    test->receive<Delegate>(is(save(r)));
    State inList = with({r});
    inList.lists = {userList(kList, 1)};
    inList.dropTarget = kList;
    auto again = store(inList);
    again->send(Feature::ReminderDropped{r.id, kList}, [](State& s) { s.dropTarget.reset(); });
    again->send(Feature::ReminderDropped{r.id, uuid(71)});  // no such list
    again->send(Feature::ReminderDropped{uuid(9), kList});
    again->send(Feature::Delegate{Delegate::Restore{}});
}

// ----- Views without the toast's item -----

TEST_F(RemindersFeatureTest, PlacedRemindersShowTheHeldCopiesWithoutTheDeletedOne) {
    const Reminder a = dueToday(1, "a"), b = dueToday(2, "b");
    Reminder moved = b;
    moved.dueDate = kNextWeek;
    State s = with({a, moved});
    s.placed[b.id] = b;
    EXPECT_EQ(RemindersReducer::placedReminders(s, {a, moved}), (std::vector<Reminder>{a, b}));
    s.toast = ReminderToast{ReminderToast::Deleted{a}};
    EXPECT_EQ(RemindersReducer::placedReminders(s, {a, moved}), (std::vector<Reminder>{b}));
    s.toast = ReminderToast{ReminderToast::Completed{"a", a.id}};
    EXPECT_EQ(s.hidingDeletedReminder({a, moved}).size(), 2u);
    EXPECT_NE(ReminderHover::row(a.id), ReminderHover::circle(a.id));
}

}  // namespace
