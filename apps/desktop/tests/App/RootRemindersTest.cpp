// The root's reminder data and the reminder screen's requests, through the exhaustive test store with an
// in-memory reminder store and a test clock; and the ordered writes through the live reminder store client on
// a real core store.
#include "RootRemindersFixture.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "Base/Log.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Reminders/RemindersReducer.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/Identifiers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace reminderfixture;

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
