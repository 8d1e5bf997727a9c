// The menu-bar panel's reducer on the exhaustive test store: every state change and every request to the
// root is asserted. Thursday 17 December 2026, 10:00 UTC.
#include "ReminderFixtures.hpp"

#include "MenuBar/MenuBarFeature.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace fixtures;
using Feature = MenuBarFeature;
using State = MenuBarFeature::State;
using Delegate = MenuBarFeature::Delegate;
using Kind = ReminderList::Kind;

namespace {

const DateComponents kToday = DateComponents::ymd(2026, 12, 17);
const DateComponents kTomorrow = DateComponents::ymd(2026, 12, 18);
const QUuid kList = uuid(70);

class MenuBarFeatureTest : public ::testing::Test {
  protected:
    feature::Calendar utc = calendarIn("UTC");
    feature::Date now = at(utc, 2026, 12, 17, 10);
    feature::Locale locale{"en_US"};  // the interface's

    std::unique_ptr<feature::TestStore<Feature>> store(State state = {}) {
        return std::make_unique<feature::TestStore<Feature>>(
            std::move(state), Feature{}, [this](feature::DependencyValues& d) {
                d.calendar = utc;
                d.locale = locale;
                d.now = [n = now] { return n; };
                d.uuid = [] { return Identifiers::lower(uuid(500)); };
            });
    }

    // A state with a composer open on `list`, as addTapped leaves it.
    static State composing(ReminderList list, std::optional<DateComponents> due) {
        State s;
        s.isOpen = true;
        s.list = list;
        s.composer = ReminderEdit::composing(uuid(500), Team::placeholderID(), due);
        return s;
    }

    static std::function<bool(const Delegate&)> is(decltype(Delegate::action) request) {
        return [request](const Delegate& d) { return d.action == request; };
    }
};

TEST_F(MenuBarFeatureTest, TheIconTogglesThePanelAndClosingKeepsTheComposer) {
    State start = composing(ReminderList::of(Kind::all), std::nullopt);
    start.isOpen = false;
    start.composer->title = "half typed";
    auto s = store(start);
    s->send(Feature::IconClicked{}, [](State& st) { st.isOpen = true; });
    s->send(Feature::ListPickerToggled{}, [](State& st) { st.isPickingList = true; });
    s->send(Feature::DatePickerPresented{true}, [](State& st) {
        st.isDatePickerOpen = true;
        st.pickerMonth = DateComponents{2026, 12, {}, {}, {}};
    });
    s->send(Feature::HoverChanged{MenuBarHover::circle(uuid(1))},
            [](State& st) { st.hovered = MenuBarHover::circle(uuid(1)); });
    s->send(Feature::IconClicked{}, [](State& st) {
        st.isOpen = false;
        st.isPickingList = false;
        st.isDatePickerOpen = false;
        st.hovered.reset();
    });
    // A close of a closed panel changes nothing.
    s->send(Feature::Closed{});
}

TEST_F(MenuBarFeatureTest, PickingAListLeavesTheComposerDueAndRefusesSuggestions) {
    State start = composing(ReminderList::of(Kind::today), kToday);
    start.isPickingList = true;
    auto s = store(start);
    s->send(Feature::ListPicked{ReminderList::of(Kind::suggestions)});
    s->send(Feature::ListPicked{ReminderList::userList(kList)}, [](State& st) {
        st.list = ReminderList::userList(kList);
        st.isPickingList = false;
    });
}

TEST_F(MenuBarFeatureTest, ANewComposerIsDueTodayOnlyForTodayAndScheduled) {
    const struct {
        ReminderList list;
        std::optional<DateComponents> due;
    } cases[] = {
        {ReminderList::of(Kind::today), kToday},
        {ReminderList::of(Kind::scheduled), kToday},
        {ReminderList::of(Kind::all), std::nullopt},
        {ReminderList::userList(kList), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.key());
        State start;
        start.list = c.list;
        auto s = store(start);
        s->send(Feature::AddTapped{}, [&](State& st) {
            st.composer = ReminderEdit::composing(uuid(500), Team::placeholderID(), c.due);
        });
        s->send(Feature::ComposerTitleChanged{"Buy milk"}, [](State& st) { st.composer->title = "Buy milk"; });
        // A second add keeps the half-typed buffer.
        s->send(Feature::AddTapped{});
    }
}

TEST_F(MenuBarFeatureTest, APhraseFoundThenDeletedClearsTheDue) {
    auto s = store(composing(ReminderList::of(Kind::all), std::nullopt));
    s->send(Feature::ComposerTitleChanged{"Call Ana tomorrow at 3pm"}, [](State& st) {
        st.composer->title = "Call Ana tomorrow at 3pm";
        st.composer->dueDate = kTomorrow;
        st.composer->dueTime = DateComponents::hm(15, 0);
        st.composerPhrase = "tomorrow at 3pm";
    });
    s->send(Feature::ComposerTitleChanged{"Call Ana "}, [](State& st) {
        st.composer->title = "Call Ana ";
        st.composer->dueDate.reset();
        st.composer->dueTime.reset();
        st.composerPhrase.reset();
    });
}

// The panel's composer reads dates in the interface's language too.
TEST_F(MenuBarFeatureTest, TheComposerReadsTheInterfacesLanguage) {
    locale = feature::Locale{"zh_Hans_US"};
    auto s = store(composing(ReminderList::of(Kind::all), std::nullopt));
    s->send(Feature::ComposerTitleChanged{"周五下午3点半 牙医"}, [](State& st) {
        st.composer->title = "周五下午3点半 牙医";
        st.composer->dueDate = kTomorrow;  // Friday
        st.composer->dueTime = DateComponents::hm(15, 30);
        st.composerPhrase = "周五下午3点半";
    });
}

TEST_F(MenuBarFeatureTest, AShortcutChoiceLocksTheDueAgainstPhrases) {
    auto s = store(composing(ReminderList::of(Kind::today), kToday));
    s->send(Feature::ComposerDueChanged{kTomorrow, std::nullopt}, [](State& st) {
        st.composer->dueDate = kTomorrow;
        st.composerDateRemoved = true;
    });
    s->send(Feature::ComposerTitleChanged{"Pay rent today at 9am"},
            [](State& st) { st.composer->title = "Pay rent today at 9am"; });
    // The same due again changes nothing but the time field.
    s->send(Feature::TimeTextChanged{"junk"}, [](State& st) { st.timeText = "junk"; });
    s->send(Feature::ComposerDueChanged{kTomorrow, std::nullopt}, [](State& st) { st.timeText = ""; });
    // No date with a time clears both and closes the picker.
    s->send(Feature::DatePickerPresented{true}, [](State& st) {
        st.isDatePickerOpen = true;
        st.pickerMonth = DateComponents{2026, 12, {}, {}, {}};
    });
    s->send(Feature::ComposerDueChanged{std::nullopt, DateComponents::hm(9, 0)}, [](State& st) {
        st.composer->dueDate.reset();
        st.isDatePickerOpen = false;
    });
}

TEST_F(MenuBarFeatureTest, ATypedTimeIsTakenTrimmedAndTheFieldKeepsWhatWasTyped) {
    auto s = store(composing(ReminderList::of(Kind::today), kToday));
    s->send(Feature::TimeTextChanged{" 9:30 "}, [](State& st) {
        st.timeText = " 9:30 ";
        st.composer->dueTime = DateComponents::hm(9, 30);
        st.composerDateRemoved = true;
    });
    s->send(Feature::TimeTextChanged{"25:00"}, [](State& st) { st.timeText = "25:00"; });
    s->send(Feature::TimeSubmitted{}, [](State& st) { st.timeText = "9:30"; });
    s->send(Feature::TimeTextChanged{"\t"}, [](State& st) {
        st.timeText = "\t";
        st.composer->dueTime.reset();
    });
}

TEST_F(MenuBarFeatureTest, AnUndatedComposerTakesNoTypedTime) {
    auto s = store(composing(ReminderList::of(Kind::all), std::nullopt));
    s->send(Feature::TimeTextChanged{"9:30"}, [](State& st) { st.timeText = "9:30"; });
    // Without a composer the picker stays shut.
    auto bare = store();
    bare->send(Feature::DatePickerPresented{true});
}

TEST_F(MenuBarFeatureTest, ThePickerMonthStepsAcrossTheYear) {
    State start = composing(ReminderList::of(Kind::all), DateComponents::ymd(2026, 12, 30));
    auto s = store(start);
    s->send(Feature::DatePickerPresented{true}, [](State& st) {
        st.isDatePickerOpen = true;
        st.pickerMonth = DateComponents{2026, 12, {}, {}, {}};
    });
    s->send(Feature::PickerMonthStepped{1}, [](State& st) { st.pickerMonth = DateComponents{2027, 1, {}, {}, {}}; });
    s->send(Feature::PickerMonthStepped{-1},
            [](State& st) { st.pickerMonth = DateComponents{2026, 12, {}, {}, {}}; });
    s->send(Feature::DatePickerPresented{false}, [](State& st) { st.isDatePickerOpen = false; });
}

TEST_F(MenuBarFeatureTest, SubmittingCutsTheLastPhraseAndAsksTheRootToStoreIt) {
    const struct {
        ReminderList list;
        std::string title;
        std::optional<std::string> phrase;
        std::string stored;
    } cases[] = {
        {ReminderList::of(Kind::today), "Pay rent tomorrow", "tomorrow", "Pay rent"},
        {ReminderList::of(Kind::today), "tomorrow  tomorrow", "tomorrow", "tomorrow"},
        {ReminderList::userList(kList), "  Water   plants ", std::nullopt, "Water plants"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        State start = composing(c.list, kToday);
        start.composer->title = c.title;
        start.composer->dueTime = DateComponents::hm(8, 0);
        start.composerPhrase = c.phrase;
        start.isDatePickerOpen = true;
        Reminder expected;
        expected.id = uuid(500);
        expected.teamID = Team::placeholderID();
        expected.title = c.stored;
        expected.dueDate = kToday;
        expected.dueTime = DateComponents::hm(8, 0);
        if (c.list.kind == Kind::list) expected.listID = kList;
        auto s = store(start);
        s->send(Feature::ComposerSubmitted{}, [](State& st) {
            st.composer.reset();
            st.composerPhrase.reset();
            st.isDatePickerOpen = false;
        });
        s->receive<Delegate>(is(Delegate::Create{expected}));
    }
    EXPECT_EQ(Team::placeholderID().toString(QUuid::WithoutBraces), "00000000-0000-0000-0000-000000000001");
}

TEST_F(MenuBarFeatureTest, ABlankTitleStoresNothingAndStillClearsTheComposer) {
    State start = composing(ReminderList::of(Kind::today), kToday);
    start.composer->title = "   ";
    start.composerDateRemoved = true;
    auto s = store(start);
    s->send(Feature::ComposerSubmitted{}, [](State& st) {
        st.composer.reset();
        st.composerDateRemoved = false;
    });
    s->send(Feature::ComposerSubmitted{});
}

TEST_F(MenuBarFeatureTest, TapsThatLeaveThePanelCloseItBeforeTheirRequest) {
    State open;
    open.isOpen = true;
    open.list = ReminderList::of(Kind::scheduled);
    open.hovered = MenuBarHover::row(uuid(1));
    auto closed = [](State& st) {
        st.isOpen = false;
        st.hovered.reset();
    };
    {
        auto s = store(open);
        s->send(Feature::CircleTapped{uuid(1)});
        s->receive<Delegate>(is(Delegate::Complete{uuid(1)}));
        s->send(Feature::RowTapped{uuid(1)}, closed);
        s->receive<Delegate>(is(Delegate::OpenReminder{uuid(1)}));
    }
    {
        auto s = store(open);
        s->send(Feature::MeetingTapped{uuid(2)}, closed);
        s->receive<Delegate>(is(Delegate::OpenMeeting{uuid(2)}));
    }
    {
        auto s = store(open);
        s->send(Feature::OpenAppTapped{}, closed);
        s->receive<Delegate>(is(Delegate::OpenList{ReminderList::of(Kind::scheduled)}));
    }
    {
        auto s = store(open);
        s->send(Feature::SignInTapped{}, closed);
        s->receive<Delegate>(is(Delegate::OpenSignIn{}));
    }
    {
        auto s = store(open);
        s->send(Feature::SuggestionsTapped{}, closed);
        s->receive<Delegate>(is(Delegate::OpenSuggestions{}));
    }
}

TEST(MenuBarFeatureValues, RequestsAndHoversCompareByCaseAndIdentifier) {
    EXPECT_EQ(Delegate{Delegate::OpenList{ReminderList::userList(uuid(1))}},
              Delegate{Delegate::OpenList{ReminderList::userList(uuid(1))}});
    EXPECT_NE(Delegate{Delegate::OpenList{ReminderList::userList(uuid(1))}},
              Delegate{Delegate::OpenList{ReminderList::userList(uuid(2))}});
    EXPECT_NE(Delegate{Delegate::OpenList{ReminderList::userList(uuid(1))}},
              Delegate{Delegate::OpenList{ReminderList::of(Kind::today)}});
    State a, b;
    a.hovered = MenuBarHover::row(uuid(1));
    b.hovered = MenuBarHover::circle(uuid(1));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(State{} == State{});
}

}  // namespace

namespace {

// The composer's due helpers as the feature's own, outside a reduce.
TEST_F(MenuBarFeatureTest, TheDueHelpersGiveTheListsDayAndMarkHandEdits) {
    const std::pair<ReminderList, std::optional<DateComponents>> lists[] = {
        {ReminderList::of(Kind::today), kToday},       {ReminderList::of(Kind::scheduled), kToday},
        {ReminderList::of(Kind::all), std::nullopt},   {ReminderList::of(Kind::suggestions), std::nullopt},
        {ReminderList::userList(kList), std::nullopt},
    };
    for (const auto& [list, due] : lists) EXPECT_EQ(Feature::defaultDue(list, now, utc), due);

    State s = composing(ReminderList::of(Kind::today), kToday);
    s.composerPhrase = "tomorrow";
    State unchanged = s;
    Feature::applyTypedTime(s, "");
    EXPECT_EQ(s, unchanged) << "a change that leaves the buffer as it was keeps the phrase";
    Feature::applyTypedTime(s, "9:30");
    ASSERT_TRUE(s.composer->dueTime);
    EXPECT_FALSE(s.composerPhrase);
    EXPECT_TRUE(s.composerDateRemoved);

    State none;
    Feature::editComposerDue(none, [](ReminderEdit& e) { e.dueDate = kTomorrow; });
    EXPECT_EQ(none, State{});
}

}  // namespace
