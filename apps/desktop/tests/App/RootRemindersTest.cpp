// The root's reminder data, the reminder clock, and the answers to notices, calls and the menu-bar panel,
// through the exhaustive test store with an in-memory reminder store and a test clock; and the ordered
// writes through the live reminder store client on a real core store.
#include "RootRemindersFixture.hpp"

#include "App/Log.hpp"
#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Reminders/DueTexts.hpp"
#include "Reminders/RemindersReducer.hpp"

#include <gtest/gtest.h>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <filesystem>

using namespace reminderfixture;

namespace {

using Delegate = RemindersFeature::Delegate;

bool posts(const AppFeature::Notices& n, const BarNotice& expected) {
    const auto* posted = std::get_if<NoticesFeature::Posted>(&n.action);
    return posted && posted->notice == expected;
}

bool withdraws(const AppFeature::Notices& n, const std::string& id) {
    const auto* withdrawn = std::get_if<NoticesFeature::Withdrawn>(&n.action);
    return withdrawn && withdrawn->id == id;
}

// The root posts `expected` and the notices feature shows it.
void receivePosted(Store& store, const BarNotice& expected) {
    store.receive<AppFeature::Notices>([&](const AppFeature::Notices& n) { return posts(n, expected); },
                                       [&](State& s) { s.notices.stack.append(expected); });
}

// The root posts some notice, shown as posted; returns it.
BarNotice receiveAnyPosted(Store& store) {
    auto notice = std::make_shared<std::optional<BarNotice>>();
    store.receive<AppFeature::Notices>(
        [notice](const AppFeature::Notices& n) {
            const auto* posted = std::get_if<NoticesFeature::Posted>(&n.action);
            if (posted) *notice = posted->notice;
            return posted != nullptr;
        },
        [notice](State& s) { s.notices.stack.append(**notice); });
    return **notice;
}

// The root withdraws the notice `id` and the notices feature takes it away.
void receiveWithdrawn(Store& store, const std::string& id) {
    store.receive<AppFeature::Notices>([id](const AppFeature::Notices& n) { return withdraws(n, id); },
                                       [id](State& s) {
                                           if (s.notices.stack.contains(id)) s.notices.stack.remove(id);
                                       });
}

CallInput call(std::int32_t pid, const char* app) {
    CallInput c;
    c.pid = pid;
    c.appName = app;
    return c;
}

// What ICU itself writes for a time of day in en_US with the pattern generator's "jmm".
std::string icuTime(Date moment) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale("en_US"), status));
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("jmm"), status);
    icu::SimpleDateFormat format(pattern, icu::Locale("en_US"), status);
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(moment.seconds * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    EXPECT_TRUE(U_SUCCESS(status));
    return text;
}

const DateComponents kToday = DateComponents::ymd(2026, 12, 17);
const DateComponents kTomorrow = DateComponents::ymd(2026, 12, 18);

}  // namespace

// MARK: loading

TEST(RootReminders, LoadKeepsTheFirstOfARepeatedIdHoldsTheDismissedSuggestionAndPrunesQuotes) {
    ReminderWorld world;
    Reminder first = reminder(kR1, "Call Ana");
    Reminder repeated = reminder(kR1, "Call Ana again");
    Suggestion kept = suggestion(kS1, kMeetingA);
    Suggestion dismissed = suggestion(kS2, kMeetingA);
    State initial;
    initial.remindersUI.toast = ReminderToast{ReminderToast::Dismissed{dismissed}};
    initial.quotes = {{kS1, {}}, {kS2, {}}, {kR2, {}}};
    Store store(initial, {}, world.deps());
    store.send(AppFeature::RemindersLoaded{{first, repeated}, {kept, dismissed}, {}, {}, {}}, [&](State& s) {
        s.reminders = array<Reminder>({first});
        s.suggestions = array<Suggestion>({kept});
        s.countsDate = *world.now;
        s.quotes = {{kS1, {}}};
    });
}

TEST(RootReminders, TheClockStartsAtTheLastCheckClampedToToday) {
    ReminderWorld world;  // now: 2026-12-17 10:00
    struct Case {
        const char* name;
        std::optional<Date> checked;
        bool posts;  // the 08:00 reminder of today
    };
    const std::vector<Case> cases = {
        {"never checked", std::nullopt, true},
        {"checked yesterday", world.at(2026, 12, 16, 22, 0), true},
        {"checked earlier today", world.at(2026, 12, 17, 7, 0), true},
        {"checked after the fire time", world.at(2026, 12, 17, 9, 0), false},
        {"checked in the future", world.at(2026, 12, 17, 11, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld w;
        w.shelf->clockCheckedAt = c.checked;
        const Reminder due = reminder(kR1, "Water the plants", kToday, DateComponents::hm(8, 0));
        Store store(signedIn(), {}, w.deps());
        store.send(AppFeature::RemindersLoaded{{due}, {}, {}, {}, {}}, [&](State& s) {
            s.reminders = array<Reminder>({due});
            s.countsDate = *w.now;
            s.reminderClockSince = *w.now;
        });
        if (c.posts) {
            const std::string body = "Today, " + icuTime(w.at(2026, 12, 17, 8, 0)) + " · Personal";
            const BarNotice notice = reminderNotice(kR1, "Water the plants", body, w.at(2026, 12, 17, 8, 0));
            receivePosted(store, notice);
        }
        EXPECT_EQ(w.shelf->checks, std::vector<Date>{*w.now});
    }
}

TEST(RootReminders, RemindersChangedAnnouncesEachNamedMeetingOnce) {
    struct Case {
        const char* name;
        std::vector<QUuid> ids;
        bool notices;
        std::vector<Suggestion> stored;
        std::optional<BarNotice> announced;
    };
    const std::vector<Case> cases = {
        {"no meetings", {}, true, {suggestion(kS1, kMeetingA)}, std::nullopt},
        {"notices off", {kMeetingA}, false, {suggestion(kS1, kMeetingA)}, std::nullopt},
        {"one titled meeting, repeated",
         {kMeetingA, kMeetingB, kMeetingA},
         true,
         {suggestion(kS1, kMeetingA), suggestion(kS2, kMeetingA)},
         BarNotice{"suggestions." + Identifiers::upper(kMeetingA),
                   BarNotice::Suggestions{kMeetingA, 2, "Standup"}}},
        {"a meeting that is not loaded",
         {kMeetingB},
         true,
         {suggestion(kS1, kMeetingB)},
         BarNotice{"suggestions." + Identifiers::upper(kMeetingB),
                   BarNotice::Suggestions{kMeetingB, 1, "New note"}}},
        {"two meetings",
         {kMeetingA, kMeetingB, kMeetingA},
         true,
         {suggestion(kS1, kMeetingA), suggestion(kS2, kMeetingB)},
         BarNotice{"suggestions.several", BarNotice::SuggestionsFromMeetings{2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        world.suggestionNotices = c.notices;
        world.shelf->suggestions = c.stored;
        State initial;
        Meeting standup;
        standup.id = kMeetingA;
        standup.title = "Standup";
        initial.meetings = array<Meeting>({standup});
        Store store(initial, {}, world.deps());
        store.send(AppFeature::RemindersChanged{c.ids});
        store.receive<AppFeature::RemindersLoaded>([&](State& s) {
            s.suggestions = array<Suggestion>(c.stored);
            s.countsDate = *world.now;
        });
        if (c.announced) {
            receivePosted(store, *c.announced);
            store.skipInFlightEffects();  // the notice's own expiry
        }
    }
}

TEST(RootReminders, AFailedReadSendsNothingAndKeepsTheState) {
    ReminderWorld world;
    world.shelf->readsFail = StorageFailure(StorageFailure::Case::diskFull);
    Log::Capture log;
    State initial;
    initial.reminders = array<Reminder>({reminder(kR1, "Kept")});
    Store store(initial, {}, world.deps());
    store.send(request(Delegate::Restore{}));
    EXPECT_TRUE(log.contains("account", "the reminders were not loaded: diskFull"));
}

// MARK: the screen's requests

TEST(RootReminders, EachRequestChangesTheStateWritesInTurnAndReloads) {
    const Reminder r1 = reminder(kR1, "Call Ana", std::nullopt, std::nullopt, 1);
    Reminder filed = reminder(kR2, "Buy tiles", std::nullopt, std::nullopt, 2);
    filed.listID = kList;
    const ReminderListModel list{kList, "Casa", ListColor::verde, 1, 1};
    const MoveSuggestion move{kMove, kR1, kList};
    const ListSuggestion offer{kS2, "Kitchen", ListColor::ouro, 2};
    struct Case {
        const char* name;
        Delegate::Request request;
        std::function<void(State&)> change;
        std::vector<std::string> calls;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"save",
         Delegate::Save{reminder(kR1, "Call Ana today")},
         [](State& s) { s.reminders.append(reminder(kR1, "Call Ana today")); },
         {"save Call Ana today"},
         "reminder 11111111-1111-4111-8111-111111111111 saved"},
        {"delete",
         Delegate::Delete{kR1},
         [](State& s) { s.reminders.remove(kR1); },
         {"delete 11111111-1111-4111-8111-111111111111"},
         "reminder 11111111-1111-4111-8111-111111111111 deleted"},
        {"dismiss",
         Delegate::Dismiss{kS1},
         [](State&) {},
         {"dismiss 33333333-3333-4333-8333-333333333333"},
         "suggestion 33333333-3333-4333-8333-333333333333 dismissed"},
        {"delete a list: its reminders leave it and its offers go",
         Delegate::DeleteList{kList},
         [&](State& s) {
             s.lists = {};
             s.moveSuggestions = {};
             Reminder unfiled = filed;
             unfiled.listID.reset();
             s.reminders.append(unfiled);
         },
         {"deleteList 55555555-5555-4555-8555-555555555555"},
         "list 55555555-5555-4555-8555-555555555555 deleted"},
        {"dismiss a list suggestion",
         Delegate::DismissListSuggestion{kS2},
         [](State& s) { s.listSuggestions = {}; },
         {"dismissListSuggestion 44444444-4444-4444-8444-444444444444"},
         "list suggestion 44444444-4444-4444-8444-444444444444 dismissed"},
        {"accept a move, also one no longer offered",
         Delegate::AcceptMoves{{kMove, kS1}},
         [&](State& s) {
             s.moveSuggestions = {};
             Reminder moved = r1;
             moved.listID = kList;
             s.reminders.append(moved);
         },
         {"acceptMove 66666666-6666-4666-8666-666666666666",
          "acceptMove 33333333-3333-4333-8333-333333333333"},
         "move 66666666-6666-4666-8666-666666666666 accepted"},
        {"dismiss moves",
         Delegate::DismissMoves{{kMove}},
         [](State& s) { s.moveSuggestions = {}; },
         {"dismissMove 66666666-6666-4666-8666-666666666666"},
         "move 66666666-6666-4666-8666-666666666666 dismissed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        world.shelf->reminders = {r1};  // what every reload reads back
        Log::Capture log;
        State initial;
        initial.reminders = array<Reminder>({r1, filed});
        initial.lists = array<ReminderListModel>({list});
        initial.moveSuggestions = array<MoveSuggestion>({move});
        initial.listSuggestions = array<ListSuggestion>({offer});
        Store store(initial, {}, world.deps());
        store.send(request(c.request), c.change);
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            store.receive<AppFeature::RemindersLoaded>([&](State& s) {
                s.reminders = array<Reminder>(world.shelf->reminders);
                s.lists = {};
                s.moveSuggestions = {};
                s.listSuggestions = {};
                s.countsDate = *world.now;
            });
        }
        EXPECT_EQ(world.shelf->calls, c.calls);
        EXPECT_EQ(world.shelf->syncs, static_cast<int>(c.calls.size()));
        EXPECT_TRUE(log.contains("account", c.logged));
    }
}

TEST(RootReminders, TheExpandedReminderIsConfirmedOnlyAfterItsSaveSucceeded) {
    struct Case {
        const char* name;
        std::optional<QUuid> expanded;
        bool fails;
        bool confirmed;
    };
    const std::vector<Case> cases = {
        {"expanded, stored", kR1, false, true},
        {"expanded, refused", kR1, true, false},
        {"another reminder expanded", kR2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        if (c.fails) world.shelf->writesFail = StorageFailure(StorageFailure::Case::diskFull);
        Log::Capture log;
        State initial;
        initial.remindersUI.expanded = c.expanded;
        Store store(initial, {}, world.deps());
        const Reminder edited = reminder(kR1, "Call Ana");
        store.send(request(Delegate::Save{edited}),
                   [&](State& s) { s.reminders = array<Reminder>({edited}); });
        if (c.confirmed) {
            store.receive<AppFeature::RemindersScreen>(
                [](const AppFeature::RemindersScreen& a) {
                    return std::holds_alternative<RemindersFeature::WriteConfirmed>(a.action);
                },
                [](State& s) { s.remindersUI.saved = kR1; });
        }
        // The reload after a refused write puts back what the store holds.
        store.receive<AppFeature::RemindersLoaded>([&](State& s) {
            s.reminders = array<Reminder>(world.shelf->reminders);
            s.countsDate = *world.now;
        });
        if (c.confirmed) {  // the page's "saved" mark goes after its second
            world.advance(RemindersReducer::savedSeconds);
            store.receive<AppFeature::RemindersScreen>(
                [](const AppFeature::RemindersScreen& a) {
                    return std::holds_alternative<RemindersFeature::SavedExpired>(a.action);
                },
                [](State& s) { s.remindersUI.saved.reset(); });
        }
        EXPECT_EQ(world.shelf->syncs, c.fails ? 0 : 1);
        EXPECT_EQ(
            log.contains("account", "reminder 11111111-1111-4111-8111-111111111111 was not saved: diskFull"),
            c.fails);
    }
}

TEST(RootReminders, SavingAMovedReminderWithdrawsItsOldNotice) {
    ReminderWorld world;
    const Date old = world.at(2026, 12, 17, 9, 0);
    State initial;
    initial.reminders = array<Reminder>({reminder(kR1, "Call Ana", kToday, DateComponents::hm(9, 0))});
    initial.notices.stack = NoticesFeature::Notices{reminderNotice(kR1, "Call Ana", "Today", old),
                                                    BarNotice{"call.7", BarNotice::CallStarted{"Zoom", 7}}};
    world.shelf->reminders = {reminder(kR1, "Call Ana", kToday, DateComponents::hm(11, 0))};
    Store store(initial, {}, world.deps());
    store.send(request(Delegate::Save{world.shelf->reminders.front()}),
               [&](State& s) { s.reminders = array<Reminder>(world.shelf->reminders); });
    receiveWithdrawn(store, RootReminders::reminderNoticeID(kR1));
    store.receive<AppFeature::RemindersLoaded>([&](State& s) { s.countsDate = *world.now; });
}

TEST(RootReminders, ListSavesAndAcceptancesRunAtOnce) {
    ReminderWorld world;
    const ReminderListModel list{kList, "Casa", ListColor::verde, 2, 0};
    {
        Store store(State{}, {}, world.deps());
        store.send(request(Delegate::SaveList{list}));
        ReminderListModel stored = list;
        stored.openCount = 4;
        store.receive<AppFeature::ListSaved>([&](State& s) { s.lists = array<ReminderListModel>({stored}); });
        store.receive<AppFeature::RemindersScreen>([&](const AppFeature::RemindersScreen& a) {
            const auto* saved = std::get_if<RemindersFeature::ListSaved>(&a.action);
            return saved && saved->list == stored;
        });
    }
    {
        world.shelf->listsFail = ListWriteFailure::nameTaken();
        Log::Capture log;
        State initial;
        initial.remindersUI.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "Casa",
                                                                ListColors::rgb(ListColor::verde));
        initial.remindersUI.nameColor->isSubmitting = true;
        Store store(initial, {}, world.deps());
        store.send(request(Delegate::SaveList{list}));
        store.receive<AppFeature::RemindersScreen>([](const AppFeature::RemindersScreen& a) {
            const auto* failed = std::get_if<RemindersFeature::ListSaveFailed>(&a.action);
            return failed && failed->failure == ListWriteFailure::nameTaken();
        });
        // The list sheet stays open with the text of the failure.
        store.receive<AppFeature::RemindersScreen>(
            [](const AppFeature::RemindersScreen& a) {
                return std::holds_alternative<RemindersFeature::NameColor>(a.action);
            },
            [](State& s) {
                s.remindersUI.nameColor->isSubmitting = false;
                s.remindersUI.nameColor->error = "Another list already has this name.";
            });
        EXPECT_TRUE(
            log.contains("account", "list 55555555-5555-4555-8555-555555555555 not saved: nameTaken"));
    }
    {
        world.shelf->listsFail = ListWriteFailure::storage(StorageFailure(StorageFailure::Case::diskFull));
        Log::Capture log;
        State initial;
        initial.listSuggestions = array<ListSuggestion>({ListSuggestion{kS2, "Casa", ListColor::verde, 2}});
        Store store(initial, {}, world.deps());
        // A failed acceptance sends nothing: the offer stays.
        store.send(
            request(Delegate::AcceptListSuggestion{ListAcceptance{kS2, kList, "Casa", ListColor::verde}}));
        EXPECT_TRUE(log.contains("account",
                                 "list suggestion 44444444-4444-4444-8444-444444444444 not accepted: "
                                 "storage(diskFull)"));
    }
}

TEST(RootReminders, OpenSourceGoesToTheRecordingOrPushesAPageOrOnlyLogs) {
    ReminderWorld world;
    Meeting stored;
    stored.id = kMeetingB;
    stored.title = "Review";
    const std::vector<std::string> keys = {"them:3"};
    {
        State initial;
        initial.recording = RecordingFeature::State(kMeetingA, *world.now, kPersonal);
        Store store(initial, {}, world.deps());
        store.exhaustivity =
            feature::Exhaustivity::off;  // the recording and the page relay answer on their own
        store.send(request(Delegate::OpenSource{kMeetingA, keys}));
        store.receive<AppFeature::MeetingTapped>(
            [](const AppFeature::MeetingTapped& a) { return a.meeting == kMeetingA; });
        store.receive<AppFeature::Recording>();
    }
    {
        State initial;
        initial.meetings = array<Meeting>({stored});
        Store store(initial, {}, world.deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(request(Delegate::OpenSource{kMeetingB, keys}));
        EXPECT_EQ(store.state().path.size(), 1u);
        store.receive<AppFeature::PathAction>();
    }
    {
        Log::Capture log;
        Store store(State{}, {}, world.deps());
        store.send(request(Delegate::OpenSource{kMeetingB, keys}));
        EXPECT_TRUE(log.contains(
            "account", "the source meeting 88888888-8888-4888-8888-888888888888 is not here to open"));
    }
}

TEST(RootReminders, NewReminderOpensTheComposerOnAReminderListOrTodayFirst) {
    struct Case {
        const char* name;
        SidebarItem item;
        bool showsRecording;
        bool selectsToday;
        std::optional<DateComponents> due;  // the composer's default due day on the page it opens on
    };
    const std::vector<Case> cases = {
        {"today", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)), false, false,
         kToday},
        {"a user list", SidebarItem::remindersOf(ReminderList::userList(kList)), false, false, std::nullopt},
        {"suggestions", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions)), false,
         true, kToday},
        {"a team", SidebarItem::team(kTeam), false, true, kToday},
        {"home", SidebarItem::home(), false, true, kToday},
        {"recording in front", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all)), true,
         true, kToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderWorld world;
        State initial;
        initial.sidebarSelection = c.item;
        initial.showsRecording = c.showsRecording;
        Store store(initial, {}, world.deps());
        store.send(AppFeature::NewReminderTapped{});
        if (c.selectsToday) {
            store.receive<AppFeature::SidebarItemSelected>(
                [](const AppFeature::SidebarItemSelected& a) {
                    return a.item == SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
                },
                [](State& s) {
                    s.sidebarSelection =
                        SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
                    s.showsRecording = false;
                });
        }
        store.receive<AppFeature::RemindersScreen>(
            [](const AppFeature::RemindersScreen& a) {
                return std::holds_alternative<RemindersFeature::NewReminderTapped>(a.action);
            },
            [&](State& s) {
                s.remindersUI.composer = ReminderEdit::composing(kComposed, personalTeamID(s), c.due);
            });
    }
}

TEST(RootReminders, OnTheSuggestionsPageALoadReadsTheQuotesOfSuggestionsWithAMeetingAndKeys) {
    ReminderWorld world;
    auto line = [](Speaker speaker, std::uint64_t seq) {
        TranscriptEntry e;
        e.speaker = speaker;
        e.lineSeq = seq;
        e.text = std::to_string(seq);
        return e;
    };
    world.shelf->transcripts[kMeetingA] = {line(Speaker::me, 7), line(Speaker::them, 3),
                                           line(Speaker::them, 7)};
    const std::vector<Suggestion> suggestions = {
        suggestion(kS1, kMeetingA, {"them:7", "me:7", "me:007", "me:x", "me:18446744073709551616"}),
        suggestion(kS2, kMeetingB, {"me:1"}),     // its transcript does not read
        suggestion(kR1, std::nullopt, {"me:1"}),  // no meeting
        suggestion(kR2, kMeetingA, {}),           // no keys
    };
    Log::Capture log;
    State initial;
    initial.sidebarSelection = SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions));
    Store store(initial, {}, world.deps());
    store.send(AppFeature::RemindersLoaded{{}, suggestions, {}, {}, {}}, [&](State& s) {
        s.suggestions = array<Suggestion>(suggestions);
        s.countsDate = *world.now;
    });
    store.exhaustivity = feature::Exhaustivity::off;  // the quotes are stored by the meeting handlers
    store.receive<AppFeature::QuotesLoaded>([&](const AppFeature::QuotesLoaded& a) {
        return a.quotes.size() == 1 &&
               a.quotes.at(kS1) == std::vector<TranscriptEntry>{line(Speaker::me, 7), line(Speaker::them, 7)};
    });
    EXPECT_TRUE(log.contains(
        "account", "the quotes of meeting 88888888-8888-4888-8888-888888888888 were not read: corrupted"));
    EXPECT_EQ(world.shelf->calls.size(), 2u);
}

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

// MARK: the live store

namespace {

class RootRemindersLiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/pelmoset-root-reminders-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        provider_ = MeetingStoreClient::makeStoreProvider(&MeetingStoreClient::applicationSupportDirectory);
        const auto core = provider_();
        core->adopt({"0190a1b2-c3d4-7e5f-8a6b-0000000000ff", "Ana", "ana@example.org", 0,
                     Identifiers::lower(kTeamID)});
        core->replaceTeams({{Identifiers::lower(kTeamID), "Personal", 0, true, true}});
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(root_);
    }

    const QUuid kTeamID = QUuid::fromString(QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b"));
    const QUuid kID = QUuid::fromString(QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-000000000001"));
    std::filesystem::path root_;
    StoreProvider provider_;
};

}  // namespace

TEST_F(RootRemindersLiveTest, ASaveThenADeleteReachTheStoreInActionOrderEachFollowedByItsReload) {
    ReminderWorld world;
    auto live = ReminderStoreClient::live(provider_);
    auto clock = world.clock;
    auto held = live;
    // The save waits a minute before it reaches the store; the delete must still come after it.
    held.save = [live, clock](Reminder r) -> feature::Task<Reminder> {
        co_await clock->sleep(feature::seconds(60));
        co_return co_await live.save(r);
    };
    auto deps = [world, held](feature::DependencyValues& d) {
        world.apply(d);
        d.set<ReminderStoreClient>(held);
    };
    Log::Capture log;
    Store store(State{}, {}, deps);
    store.exhaustivity = feature::Exhaustivity::off;  // each reload reads whatever the store holds then
    Reminder r;
    r.id = kID;
    r.teamID = kTeamID;
    r.title = "Call Ana";
    r.position = 1;
    store.send(request(Delegate::Save{r}), [&](State& s) { s.reminders = array<Reminder>({r}); });
    store.send(request(Delegate::Delete{kID}), [](State& s) { s.reminders = {}; });
    EXPECT_TRUE(log.messages("account").empty());
    world.advance(60);
    store.receive<AppFeature::RemindersLoaded>();
    store.receive<AppFeature::RemindersLoaded>([](State& s) { s.reminders = {}; });
    const std::vector<std::string> lines = log.messages("account");
    const auto saved =
        std::find(lines.begin(), lines.end(), "reminder 0190A1B2-C3D4-7E5F-8A6B-000000000001 saved");
    const auto deleted =
        std::find(lines.begin(), lines.end(), "reminder 0190A1B2-C3D4-7E5F-8A6B-000000000001 deleted");
    ASSERT_NE(saved, lines.end());
    ASSERT_NE(deleted, lines.end());
    EXPECT_LT(saved, deleted);
    EXPECT_TRUE(provider_()->reminders().empty());
    EXPECT_EQ(world.shelf->syncs, 2);
}
