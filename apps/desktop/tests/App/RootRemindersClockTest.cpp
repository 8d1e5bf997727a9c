// The root's reminder clock and its answers to notices, calls and the menu-bar panel, through the exhaustive
// test store with an in-memory reminder store and a test clock.
#include "Recording/SleepClient.hpp"
#include "RootRemindersFixture.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "Base/Log.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Reminders/RemindersReducer.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

using namespace reminderfixture;

// MARK: the reminder clock

TEST(RootReminders, AFireTimeAtSinceIsNotPostedOneAtNowIs) {
    struct Case {
        const char* name;
        Date since;
        bool posted;
    };
    ReminderWorld base;
    const std::vector<Case> cases = {
        {"fire time equals since", base.at(2026, 12, 17, 10, 0), false},
        {"fire time equals now", base.at(2026, 12, 17, 9, 59, 30), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        const Reminder due = reminder(kR1, "Stand up", kToday, DateComponents::hm(10, 0));
        State initial = signedIn(c.since);
        initial.reminders = array<Reminder>({due});
        Store store(initial, {}, world.deps());
        store.send(AppFeature::SystemDidWake{}, [&](State& s) {
            s.reminderClockSince = *world.now;
            s.countsDate = *world.now;
        });
        if (c.posted) {
            const BarNotice notice =
                reminderNotice(kR1, "Stand up", "Today, " + icuTime(*world.now) + " · Personal", *world.now);
            receivePosted(store, notice);
        }
        store.skipInFlightEffects();  // the overdue wake-up one second later
    }
}

TEST(RootReminders, AReminderWithoutATimeFallsDueAtTheNoticeTime) {
    ReminderWorld world;
    *world.now = world.at(2026, 12, 17, 9, 0);
    Reminder due = reminder(kR1, "Pay rent", kToday);
    due.teamID = kTeam;  // a team that is not loaded: the label alone
    State initial = signedIn(world.at(2026, 12, 17, 8, 0));
    initial.reminders = array<Reminder>({due, reminder(kR2, "Someday")});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::ReminderClockFired{}, [&](State& s) {
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    receivePosted(store, reminderNotice(kR1, "Pay rent", "Today", *world.now));
    store.skipInFlightEffects();
}

TEST(RootReminders, ASnoozeAndItsScheduledTimeInOneWindowGiveOneNotice) {
    ReminderWorld world;
    const Date fire = world.at(2026, 12, 17, 10, 0);
    const Reminder due = reminder(kR1, "Stand up", kToday, DateComponents::hm(10, 0));
    State initial = signedIn(world.at(2026, 12, 17, 9, 45));
    initial.reminders = array<Reminder>({due});
    initial.snoozes = {{kR1, world.at(2026, 12, 17, 9, 50)}};
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) {
        s.snoozes = {};
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    receivePosted(store, reminderNotice(kR1, "Stand up", "Today, " + icuTime(fire) + " · Personal", fire));
    store.skipInFlightEffects();
}

TEST(RootReminders, ASnoozeFallsDueWithTheScheduledTimeAndALabelOfItsOwnMoment) {
    ReminderWorld world;                             // 10:00
    const Date fire = world.at(2026, 12, 16, 8, 0);  // yesterday
    const Reminder due =
        reminder(kR1, "Stand up", DateComponents::ymd(2026, 12, 16), DateComponents::hm(8, 0));
    State initial = signedIn(world.at(2026, 12, 17, 9, 59));
    initial.reminders = array<Reminder>({due});
    initial.snoozes = {{kR1, *world.now}};
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) {
        s.snoozes = {};
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    receivePosted(store, reminderNotice(kR1, "Stand up", "Yesterday, " + icuTime(fire) + " · Personal", fire));
}

TEST(RootReminders, ADueTimeWakesTheClockThenOneSecondLaterForTheOverdueCount) {
    ReminderWorld world;
    *world.now = world.at(2026, 12, 17, 14, 59);
    const Reminder due = reminder(kR1, "Ship", kToday, DateComponents::hm(15, 0));
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({due});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) { s.countsDate = *world.now; });
    world.advance(59.999);
    store.settle();
    world.advance(0.001);  // 15:00
    store.receive<AppFeature::ReminderClockFired>([&](State& s) {
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    receiveAnyPosted(store);
    world.advance(1);  // 15:00:01: overdue now, nothing later
    store.receive<AppFeature::ReminderClockFired>([&](State& s) {
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    EXPECT_EQ(world.shelf->checks.size(), 3u);
}

TEST(RootReminders, AReminderDueTomorrowWakesTheClockAtMidnight) {
    ReminderWorld world;  // 10:00
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({reminder(kR1, "Later", kTomorrow)});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) { s.countsDate = *world.now; });
    world.advance(14 * 3600 - 0.001);
    store.settle();
    world.advance(0.001);
    store.receive<AppFeature::ReminderClockFired>([&](State& s) {
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    store.skipInFlightEffects();  // 09:00, its notice time
}

TEST(RootReminders, OneDstNightInBerlinLastsTwentyThreeHours) {
    ReminderWorld world;
    world.calendar =
        feature::Calendar(feature::Calendar::Options{"de_DE", "Europe/Berlin", std::nullopt, std::nullopt});
    *world.now = world.at(2027, 3, 28, 0, 30);  // the clocks go forward at 02:00
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({reminder(kR1, "Later", DateComponents::ymd(2027, 3, 29))});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) { s.countsDate = *world.now; });
    world.advance(22.5 * 3600 - 0.001);
    store.settle();
    world.advance(0.001);
    store.receive<AppFeature::ReminderClockFired>([&](State& s) {
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    EXPECT_EQ(world.calendar.components(*world.now).hour, 0);
    store.skipInFlightEffects();
}

TEST(RootReminders, NoRemindersCancelTheClockAndDropTheSnoozes) {
    ReminderWorld world;
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({reminder(kR1, "Later", kTomorrow)});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::SystemDidWake{}, [&](State& s) { s.countsDate = *world.now; });  // arms the clock
    store.send(AppFeature::RemindersLoaded{}, [&](State& s) {
        s.reminders = {};
        s.snoozes = {};
    });
    // No clock is left running: the store's end check would report it.
}

TEST(RootReminders, SnoozingForTomorrowLateAtNightGivesTheNoticeTimeNextDay) {
    ReminderWorld world;
    *world.now = world.at(2026, 12, 17, 23, 50);
    Log::Capture log;
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({reminder(kR1, "Late", kToday, DateComponents::hm(20, 0))});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::NoticeResponseAction{NoticeResponse::snoozeReminder(
                   kR1, NoticesFeature::Snooze::tomorrow)},
               [&](State& s) {
                   s.snoozes = {{kR1, world.at(2026, 12, 18, 9, 0)}};
                   s.countsDate = *world.now;
               });
    EXPECT_TRUE(log.contains("account", "reminder 11111111-1111-4111-8111-111111111111 snoozed"));
    world.advance(9 * 3600 + 10 * 60);
    store.receive<AppFeature::ReminderClockFired>([&](State& s) {
        s.snoozes = {};
        s.reminderClockSince = *world.now;
        s.countsDate = *world.now;
    });
    receiveAnyPosted(store);
}

TEST(RootReminders, WithoutAnAccountTheClockIsLeftAlone) {
    ReminderWorld world;
    State initial;
    initial.reminderClockSince = *world.now - 60;
    initial.reminders = array<Reminder>({reminder(kR1, "Due", kToday, DateComponents::hm(9, 59))});
    Store store(initial, {}, world.deps());
    store.send(AppFeature::ReminderClockFired{});
    EXPECT_TRUE(world.shelf->checks.empty());
}

TEST(RootReminders, StoppingTheNoticesForgetsTheClockAndTheSnoozes) {
    ReminderWorld world;
    State state = signedIn(*world.now);
    state.snoozes = {{kR1, *world.now + 60}};
    const AppFeature feature{};
    const auto effect = RootEffects::stopReminderNotices(state, feature);
    EXPECT_FALSE(effect.isNone());
    EXPECT_FALSE(state.reminderClockSince);
    EXPECT_TRUE(state.snoozes.empty());
}

// MARK: calls, notices and the menu bar

TEST(RootReminders, CallsAreAnnouncedWithdrawnWhenTheyEndAndAnnouncedAgain) {
    ReminderWorld world;
    const BarNotice notice{"call.10", BarNotice::CallStarted{"Zoom", 10}};
    {
        Store store(signedIn(), {}, world.deps());
        store.send(AppFeature::CallInputsChanged{{call(10, "Zoom")}}, [](State& s) {
            s.calls = {call(10, "Zoom")};
            s.alertedCallPIDs = {10};
        });
        receivePosted(store, notice);
    }
    {
        State shown = signedIn();
        shown.calls = {call(10, "Zoom"), call(11, "Meet")};
        shown.alertedCallPIDs = {10, 11};
        shown.notices.stack =
            NoticesFeature::Notices{notice, BarNotice{"call.11", BarNotice::CallStarted{"Meet", 11}}};
        Store store(shown, {}, world.deps());
        store.send(AppFeature::CallInputsChanged{{call(11, "Meet")}}, [](State& s) {
            s.calls = {call(11, "Meet")};
            s.alertedCallPIDs = {11};
        });
        receiveWithdrawn(store, "call.10");
        store.send(AppFeature::CallInputsChanged{{call(11, "Meet"), call(10, "Zoom")}}, [](State& s) {
            s.calls = {call(11, "Meet"), call(10, "Zoom")};
            s.alertedCallPIDs = {10, 11};
        });
        receivePosted(store, notice);
    }
}

TEST(RootReminders, RecordFromANoticeWhileRecordingBringsTheRecordingForward) {
    ReminderWorld world;
    State initial = signedIn();
    initial.recording = RecordingFeature::State(kMeetingA, *world.now, kPersonal);
    initial.calls = {call(10, "Zoom")};
    Store store(initial, {}, world.deps());
    store.send(AppFeature::NoticeResponseAction{NoticeResponse::record()}, [](State& s) {
        s.showsRecording = true;
        s.windowRequests = 1;
    });
    EXPECT_EQ(world.shelf->activations, 1);
}

TEST(RootReminders, RecordFromANoticeStartsAPersonalNoteOnlyWhileTheCallLasts) {
    ReminderWorld world;
    {
        Log::Capture log;
        Store store(signedIn(), {}, world.deps());
        store.send(AppFeature::NoticeResponseAction{NoticeResponse::record()});
        EXPECT_TRUE(
            log.contains("account", "record from a notice ignored: the call no longer uses the microphone"));
    }
    {
        State initial = signedIn();
        initial.calls = {call(10, "Zoom")};
        // The note's start as far as it goes here: begun in the store, a capture that ends at once.
        auto starting = [world](feature::DependencyValues& d) {
            world.apply(d);
            d.uuid = [] { return Identifiers::lower(kMeetingA); };
            auto sleep = d.get<SleepClient>();
            sleep.delaySleep = [] {};
            sleep.allowSleep = [] {};
            d.set<SleepClient>(sleep);
            auto prefs = d.get<RecordingPreferencesClient>();
            prefs.inputChoice = [] { return InputChoice::automatic(); };
            d.set<RecordingPreferencesClient>(prefs);
            auto meetings = d.get<MeetingStoreClient>();
            meetings.begin = [](QUuid, Date, QUuid) -> feature::Task<void> { co_return; };
            d.set<MeetingStoreClient>(meetings);
            auto sync = d.get<MeetingSyncClient>();
            sync.start = [](QUuid, Date, QUuid) -> feature::Task<client_core::RemoteStatus> {
                co_return client_core::RemoteStatus::Available;
            };
            sync.transcripts = [] { return feature::AsyncStream<TranscriptEntry>::finished(); };
            sync.liveStatuses = [] { return feature::AsyncStream<LiveStatusEntry>::finished(); };
            d.set<MeetingSyncClient>(sync);
            auto capture = AudioCaptureClient::testValue();
            capture.start = [](QUuid, std::uint64_t) { return CaptureEventStream::finished(); };
            d.set<AudioCaptureClient>(capture);
            auto devices = AudioDevicesClient::testValue();
            devices.inputs = [] { return feature::AsyncStream<std::vector<AudioInputDevice>>::finished(); };
            devices.callInputs = [] { return feature::AsyncStream<std::vector<CallInput>>::finished(); };
            d.set<AudioDevicesClient>(devices);
        };
        Store store(initial, {}, starting);
        store.exhaustivity = feature::Exhaustivity::off;  // the new note's own handling
        store.send(AppFeature::NoticeResponseAction{NoticeResponse::record()});
        store.receive<AppFeature::NewNoteStarted>([](const AppFeature::NewNoteStarted& a) {
            return a.place == NotePlace{kPersonal, std::nullopt};
        });
    }
}

TEST(RootReminders, OpeningAReminderFromANoticeTapsItsRowAndShowsDoneForACompletedOne) {
    using Kind = ReminderList::Kind;
    struct Case {
        const char* name;
        Reminder reminder;
        SidebarItem shown;  // the page before
        std::optional<QUuid> expanded;
        Kind opens;  // Today when the reminder is in one of its groups, else All
        bool showsDone;
        bool taps;
    };
    ReminderWorld base;
    Reminder done = reminder(kR1, "Done", kToday);
    done.completedAt = *base.now - 60;
    const SidebarItem all = SidebarItem::remindersOf(ReminderList::of(Kind::all));
    const std::vector<Case> cases = {
        {"due today", reminder(kR1, "Today", kToday), SidebarItem::home(), std::nullopt, Kind::today, false,
         true},
        {"completed", done, SidebarItem::home(), std::nullopt, Kind::all, true, true},
        {"already expanded on its page", reminder(kR1, "Open", std::nullopt), all, kR1, Kind::all, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        State initial = signedIn();
        initial.reminders = array<Reminder>({c.reminder});
        initial.sidebarSelection = c.shown;
        initial.remindersUI.expanded = c.expanded;
        if (c.expanded) initial.remindersUI.editing = ReminderEdit(c.reminder);
        Store store(initial, {}, world.deps());
        store.send(AppFeature::NoticeResponseAction{NoticeResponse::openReminder(kR1)}, [&](State& s) {
            s.windowRequests = 1;
            s.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(c.opens));
            s.remindersUI.showsDone = c.showsDone;
        });
        if (c.taps) {
            store.receive<AppFeature::RemindersScreen>(
                [](const AppFeature::RemindersScreen& a) {
                    const auto* tap = std::get_if<RemindersFeature::RowTapped>(&a.action);
                    return tap && tap->reminderID == kR1;
                },
                [&](State& s) {  // the row opens as the page's own tap opens it
                    s.remindersUI.selected = kR1;
                    s.remindersUI.expanded = kR1;
                    s.remindersUI.editing = ReminderEdit(c.reminder);
                    s.remindersUI.placed = {{kR1, c.reminder}};
                });
        }
        EXPECT_EQ(world.shelf->activations, 1);
    }
}

TEST(RootReminders, AMenuBarReminderGoesAfterEveryLoadedOne) {
    struct Case {
        const char* name;
        std::vector<Reminder> loaded;
        double position;
    };
    const std::vector<Case> cases = {
        {"none loaded", {}, 1},
        {"after 2 and 7.5", {reminder(kR1, "a", {}, {}, 7.5), reminder(kR2, "b", {}, {}, 2)}, 8.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        State initial = signedIn();
        initial.reminders = array<Reminder>(c.loaded);
        Store store(initial, {}, world.deps());
        Reminder composed = reminder(kS1, "From the panel");
        composed.teamID = kTeam;
        Reminder placed = composed;
        placed.teamID = kPersonal;
        placed.position = c.position;
        store.send(AppFeature::MenuBar{MenuBarFeature::Delegate{MenuBarFeature::Delegate::Create{composed}}});
        store.receive<AppFeature::RemindersScreen>(
            [&](const AppFeature::RemindersScreen& a) {
                const auto* d = std::get_if<Delegate>(&a.action);
                const auto* save = d ? std::get_if<Delegate::Save>(&d->action) : nullptr;
                return save && save->reminder == placed;
            },
            [&](State& s) { s.reminders.append(placed); });
        store.receive<AppFeature::RemindersLoaded>([&](State& s) {
            s.reminders = array<Reminder>(world.shelf->reminders);
            s.countsDate = *world.now;
            s.reminderClockSince = *world.now;  // the first load with an account starts the clock
        });
    }
}

TEST(RootReminders, SeeAllOpensAClosedPanelOnly) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        ReminderWorld world;
        State initial;
        initial.menuBar.isOpen = open;
        Store store(initial, {}, world.deps());
        store.send(AppFeature::Notices{NoticesFeature::Delegate{NoticesFeature::Delegate::SeeAll{}}});
        if (!open) store.receive<AppFeature::MenuBar>([](State& s) { s.menuBar.isOpen = true; });
    }
}

TEST(RootReminders, NoticeAnswersBecomeResponses) {
    const BarNotice reminderOne = reminderNotice(kR1, "t", "b", feature::Date{0});
    const BarNotice stopped{"stopped", BarNotice::Stopped{StopReason::callEnded, kMeetingA}};
    const BarNotice several{"suggestions.several", BarNotice::SuggestionsFromMeetings{3, 2}};
    const BarNotice callOne{"call.4", BarNotice::CallStarted{"Zoom", 4}};
    using Answer = NoticesFeature::Answer;
    struct Case {
        const char* name;
        BarNotice notice;
        Answer answer;
        std::optional<NoticeResponse> response;
    };
    const std::vector<Case> cases = {
        {"open a reminder", reminderOne, Answer::open(), NoticeResponse::openReminder(kR1)},
        {"open a stopped note", stopped, Answer::openNote(), NoticeResponse::openNote(kMeetingA)},
        {"review several", several, Answer::review(), NoticeResponse::openSuggestions(std::nullopt)},
        {"record a call", callOne, Answer::record(), NoticeResponse::record()},
        {"record on a reminder", reminderOne, Answer::record(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        Store store(State{}, {}, world.deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(AppFeature::Notices{
            NoticesFeature::Delegate{NoticesFeature::Delegate::Answered{c.notice, c.answer}}});
        if (c.response) {
            store.receive<AppFeature::NoticeResponseAction>(
                [&](const AppFeature::NoticeResponseAction& a) { return a.response == *c.response; });
        } else {
            store.settle();
            EXPECT_EQ(store.runningEffects(), 0u);
        }
        store.skipReceivedActions();
        store.skipInFlightEffects();
    }
}

TEST(RootReminders, CompletingFromTheMenuBarWritesOnceAndNotAnAlreadyCompletedOne) {
    ReminderWorld world;
    const Reminder open = reminder(kR1, "Open");
    world.shelf->reminders = {open};
    State initial;
    initial.reminders = array<Reminder>({open});
    Store store(initial, {}, world.deps());
    Reminder completed = open;
    completed.completedAt = *world.now;
    store.send(AppFeature::MenuBar{MenuBarFeature::Delegate{MenuBarFeature::Delegate::Complete{kR1}}},
               [&](State& s) { s.reminders = array<Reminder>({completed}); });
    store.receive<AppFeature::RemindersLoaded>([&](State& s) { s.countsDate = *world.now; });
    store.send(AppFeature::MenuBar{MenuBarFeature::Delegate{MenuBarFeature::Delegate::Complete{kR1}}});
    EXPECT_EQ(world.shelf->calls, std::vector<std::string>{"save Open"});
}

// A reminder notice shown before the time zone changed says its day as the new zone reads it once the
// clock fires for the change: late on the 17th in UTC is already the 18th in Athens.
TEST(RootReminders, AShownReminderNoticeFollowsTheTimeZone) {
    ReminderWorld world;
    *world.now = world.at(2026, 12, 17, 23, 45);
    const Date fire = world.at(2026, 12, 17, 23, 30);
    const Reminder due =
        reminder(kR1, "Stand up", DateComponents::ymd(2026, 12, 17), DateComponents::hm(23, 30));
    State initial = signedIn(*world.now);
    initial.reminders = array<Reminder>({due});
    initial.notices.stack.append(
        reminderNotice(kR1, "Stand up", "Today, " + icuTime(fire) + " · Personal", fire));
    world.calendar =
        feature::Calendar(feature::Calendar::Options{"en_US", "Europe/Athens", std::nullopt, std::nullopt});
    Store store(initial, {}, world.deps());
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(AppFeature::ReminderClockFired{});
    store.skipReceivedActions();
    ASSERT_EQ(store.state().notices.stack.size(), 1u);
    const auto* shown = std::get_if<BarNotice::Reminder>(&store.state().notices.stack[0].kind);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->body, "Yesterday, " + icuTime(fire) + " · Personal");
    store.skipInFlightEffects();
}
