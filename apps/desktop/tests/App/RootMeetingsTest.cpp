// The root's meeting list, new notes, the stop of a recording and the sidebar's closing of the stack through
// the exhaustive test store.
#include "RootMeetingsFixture.hpp"

using namespace rootmeetings;

TEST(RootMeetings, LoadedListMergesByVersionAndForgetsWhatVanished) {
    struct Case {
        const char* name;
        std::function<void(State&)> setup;
        AppFeature::MeetingsLoaded loaded;
        std::function<void(State&)> expected;
    };
    Meeting stored = meeting(kM1, 300);  // same version as listed, other words and placement
    stored.title = "Stored";
    stored.notes = "stored";
    stored.teamID = kDesign;
    stored.folderID = kFolderA;
    stored.recordedBy = Meeting::Recorder{kBea, "Bea", 0x112233};
    stored.lastEditedBy = "Bea";
    stored.lastEditedByID = kBea;
    Meeting retimed = meeting(kM1, 300);
    retimed.startedAt = feature::Date{100};
    retimed.endedAt = feature::Date{900};
    retimed.duration = 800;
    const QUuid low = id("10000000-0000-4000-8000-000000000000");
    const QUuid high = id("20000000-0000-4000-8000-000000000000");

    const std::vector<Case> cases = {
        {"equal version keeps the listed words and takes the placement",
         [](State& s) { pushPage(s, *s.meetings.find(kM1)); },
         {{stored}, std::nullopt, false, {}},
         [&](State& s) {
             s.meetings.modify(kM1, [&](Meeting& m) {
                 m.teamID = kDesign;
                 m.folderID = kFolderA;
                 m.recordedBy = stored.recordedBy;
                 m.lastEditedBy = "Bea";
                 m.lastEditedByID = kBea;
             });
             MeetingFeature::State& page = pageOf(s, s.path.ids().front());
             page.meeting = *s.meetings.find(kM1);
             page.teamName = "Design";
             page.folders = {folder(kFolderA, kDesign, "Specs")};
             page.folderID = kFolderA;
             page.otherTeams = {};  // someone else recorded it
             page.editedBy = "Bea";
         }},
        {"a change only in times changes nothing and refreshes no page",
         [](State& s) {
             auto page = pushPage(s, *s.meetings.find(kM1));
             pageOf(s, page).teamName = "stale";
             s.storageStatus = AppFeature::StorageStatus::loading();
         },
         {{retimed}, std::nullopt, false, {}},
         [](State& s) { s.storageStatus = AppFeature::StorageStatus::ready(); }},
        {"a changed meeting the store lost leaves with its page and the two above",
         [](State& s) {
             pushPage(s, *s.meetings.find(kM2));
             pushPage(s, *s.meetings.find(kM1));
             pushPage(s, *s.meetings.find(kM2));
             pushPage(s, *s.meetings.find(kM1));
             s.unsavedMeetings.insert_or_assign(kM1, StorageFailure(StorageFailure::Case::diskFull));
             s.hoveredMeetingID = kM1;
         },
         {{meeting(kM2, 200)}, std::nullopt, false, {kM1, kM2}},
         [](State& s) {
             s.meetings.remove(kM1);
             s.unsavedMeetings.clear();
             s.hoveredMeetingID.reset();
             s.path.popFrom(s.path.ids()[1]);
         }},
        {"folders of equal names order by id text; a repeated id keeps its first",
         [](State&) {},
         {{},
          std::vector<Folder>{folder(high, kDesign, "Notes"), folder(low, kDesign, "Notes"),
                              folder(kFolderA, kDesign, "Alpha"), folder(low, kDesign, "Zed")},
          true,
          {}},
         [&](State& s) {
             s.folders = feature::IdentifiedArray<Folder>{folder(kFolderA, kDesign, "Alpha"),
                                                          folder(low, kDesign, "Notes"),
                                                          folder(high, kDesign, "Notes")};
         }},
        {"a vanished selected folder selects home",
         [](State& s) { s.sidebarSelection = SidebarItem::folder(kFolderA); },
         {{}, std::vector<Folder>{}, false, {}},
         [](State& s) {
             s.folders = {};
             s.sidebarSelection = SidebarItem::home();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State initial = desk();
        c.setup(initial);
        Store store(initial, {}, Clients{}.deps());
        // A first load without meetings waits for the sync's first pass; one with meetings does not.
        const auto firstSync =
            c.loaded.meetings.empty() ? AppFeature::FirstSync::awaited : AppFeature::FirstSync::ended;
        store.send(c.loaded, [&](State& s) {
            c.expected(s);
            s.firstSync = firstSync;
        });
    }
}

// A list read again as it is listed leaves the root's array as it was, its buffer too, so that no view
// renders again; a list read out of order, or with a meeting new or changed, is listed newest first.
TEST(RootMeetings, LoadedListKeepsAnUnchangedListAndOrdersAChangedOne) {
    const QUuid m3 = id("a3000000-0000-4000-8000-000000000003");
    Store store(desk(), {}, Clients{}.deps());
    const feature::IdentifiedArray<Meeting> listed = store.state().meetings;
    store.send(AppFeature::MeetingsLoaded{{meeting(kM1, 300), meeting(kM2, 200)}, std::nullopt, false, {}},
               [](State& s) { s.firstSync = AppFeature::FirstSync::ended; });
    EXPECT_TRUE(store.state().meetings.sharesStorage(listed));
    store.send(AppFeature::MeetingsLoaded{{meeting(kM2, 200), meeting(kM1, 300)}, std::nullopt, false, {}});
    EXPECT_TRUE(store.state().meetings.sharesStorage(listed)) << "the store's order is the list's";

    Meeting moved = meeting(kM2, 200);
    moved.folderID = kFolderA;
    store.send(
        AppFeature::MeetingsLoaded{{meeting(m3, 250), moved, meeting(kM1, 300)}, std::nullopt, false, {}},
        [&](State& s) {
            s.meetings = feature::IdentifiedArray<Meeting>{meeting(kM1, 300), meeting(m3, 250), moved};
        });
    std::vector<QUuid> order;
    for (const Meeting& m : store.state().meetings) order.push_back(m.id);
    EXPECT_EQ(order, (std::vector<QUuid>{kM1, m3, kM2}));
}

TEST(RootMeetings, NewNoteIsRefusedOutsideItsConditions) {
    const std::vector<std::pair<const char*, std::function<void(State&)>>> cases = {
        {"no account", [](State& s) { s.account.reset(); }},
        {"a resume outstanding", [](State& s) { s.resumingMeeting = meeting(kM1, 300); }},
        {"the sign-in sheet",
         [](State& s) { s.signIn = SignInFeature::State(std::optional<std::string>()); }},
        {"a wipe under way", [](State& s) { s.isWipingLocalData = true; }},
    };
    for (const auto& [name, setup] : cases) {
        SCOPED_TRACE(name);
        State initial = desk();
        setup(initial);
        Clients clients;
        Store store(initial, {}, clients.deps());
        store.send(AppFeature::NewNoteStarted{NotePlace{kDesign, kFolderA}});
        EXPECT_TRUE(clients.calls->empty());
    }
}

TEST(RootMeetings, NewNoteBeginsInTheStoreThenAnnouncesEvenWhenTheBeginFails) {
    struct Case {
        const char* name;
        std::optional<StorageFailure> beginFails;
    };
    for (const Case& c :
         {Case{"begun", std::nullopt}, Case{"begin fails", StorageFailure::unexpected("io")}}) {
        SCOPED_TRACE(c.name);
        State initial = desk();
        const auto page = pushPage(initial, *initial.meetings.find(kM2));
        pageOf(initial, page).isResuming = true;
        initial.notices.stack = {BarNotice{"call.7", BarNotice::CallStarted{"Zoom", 7}}};
        Clients clients;
        clients.beginFails = c.beginFails;
        clients.startStatus = Status::Unavailable;
        Log::Capture capture;
        Store store(initial, {}, clients.deps());

        // An unknown team files the note in the personal team, without the folder the place named.
        store.send(
            AppFeature::NewNoteStarted{NotePlace{id("99999999-0000-4000-8000-000000000000"), kFolderA}},
            [&](State& s) {
                RecordingFeature::State r(kNew, feature::Date{10'000}, kPersonal);
                r.teamName = "Personal";
                r.otherTeams = {PlacementTeam{kDesign, "Design", {folder(kFolderA, kDesign, "Specs")}}};
                s.recording = r;
                s.showsRecording = true;
                pageOf(s, page).isRecording = true;
                pageOf(s, page).isResuming = false;
            });
        store.receive<AppFeature::Recording>();
        store.receive<AppFeature::Notices>([](const AppFeature::Notices& n) { return holds(n, true); },
                                           [](State& s) { s.notices.isHolding = true; });
        store.receive<AppFeature::Notices>(
            [](const AppFeature::Notices& n) {
                const auto* withdrawn = std::get_if<NoticesFeature::Withdrawn>(&n.action);
                return withdrawn && withdrawn->id == "call.7";
            },
            [](State& s) { s.notices.stack.remove("call.7"); });
        if (c.beginFails) {
            store.receive<AppFeature::MeetingSaveFailed>([&](State& s) {
                s.unsavedMeetings.insert_or_assign(kNew, *c.beginFails);
                s.refusedWritesRetryArmed = true;
            });
        } else {
            store.receive<AppFeature::RecordingBegun>([](State& s) { s.recording->hasBegun = true; });
        }
        store.receive<AppFeature::RemoteStatusChanged>(
            [](State& s) { s.remoteStatus = Status::Unavailable; });
        EXPECT_EQ(*clients.calls, (Calls{"sleep.delay", "store.begin " + upper(kNew) + " " + upper(kPersonal),
                                         "sync.start " + upper(kNew)}));
        EXPECT_EQ(*clients.captures, Calls{"capture.start"});
        EXPECT_EQ(
            capture.contains("account", "meeting " + upper(kNew) + " was not begun locally: unexpected"),
            c.beginFails.has_value());
        store.skipInFlightEffects();  // the recording's capture, and the retry of what the store refused
    }
}

TEST(RootMeetings, BegunRecordingIsMovedWhereItWasPlacedMeanwhile) {
    struct Case {
        const char* name;
        QUuid team;
        std::optional<QUuid> folder;
        Calls calls;
    };
    const std::vector<Case> cases = {
        {"moved to a folder of another team",
         kDesign,
         kFolderA,
         {"store.place " + upper(kNew) + " " + upper(kDesign) + " " + upper(kFolderA)}},
        {"where it was begun", kPersonal, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State initial = desk();
        RecordingFeature::State r(kNew, feature::Date{10'000}, c.team);
        r.folderID = c.folder;
        initial.recording = r;
        Clients clients;
        Store store(initial, {}, clients.deps());
        store.send(AppFeature::RecordingBegun{kNew, kPersonal},
                   [](State& s) { s.recording->hasBegun = true; });
        EXPECT_EQ(*clients.calls, c.calls);
    }
}

namespace {

// A recording of kNew started at 1,000 s in the personal team; two pages on the stack, the first with an
// edit.
struct Stopping {
    State initial = desk();
    feature::StackElementId edited;
    Stopping() {
        RecordingFeature::State r(kNew, feature::Date{1'000}, kPersonal);
        r.title = "  ";
        r.notes = "typed";
        r.notesVersion = 3;
        initial.recording = r;
        initial.showsRecording = true;
        edited = pushPage(initial, *initial.meetings.find(kM1));
        editPage(initial, edited, "edited");
        pushPage(initial, *initial.meetings.find(kM2));
    }
    static Meeting ended(double endedAt, double duration) {
        Meeting m;
        m.id = kNew;
        m.title = "New note";
        m.startedAt = feature::Date{1'000};
        m.endedAt = feature::Date{endedAt};
        m.duration = duration;
        m.notes = "typed";
        m.teamID = kPersonal;
        m.notesVersion = 3;
        return m;
    }
    // What every stop does to the state: the ended meeting first, the recording gone, its page alone.
    static void stopped(State& s, const Meeting& m) {
        s.meetings.insert(0, m);
        s.recording = std::nullopt;
        s.showsRecording = false;
        (void)takeUnsavedNoteEdits(s);
        s.path.assign(std::vector<AppPath::State>{AppPath::MeetingPage{meetingScreen(s, m)}});
    }
};

}  // namespace

TEST(RootMeetings, StopLeavesTheEndedMeetingsPageAloneAndSavesBeforeEnding) {
    Stopping stopping;
    Clients clients;
    *clients.now = feature::Date{1'003.9};
    Log::Capture capture;
    Store store(stopping.initial, {}, clients.deps());
    const Meeting ended = Stopping::ended(1'003.9, 1'003.9 - 1'000.0);
    store.send(fromRecording(RecordingFeature::Delegate{RecordingFeature::Delegate::StopRequested{}}),
               [&](State& s) { Stopping::stopped(s, ended); });
    EXPECT_EQ(store.state().path.size(), 1u);
    store.receive<AppFeature::Notices>([](const AppFeature::Notices& n) { return holds(n, false); });
    store.receive<AppFeature::RemoteStatusChanged>([](State& s) { s.remoteStatus = Status::Outdated; });
    // Sleep is held back until the stop is stored.
    EXPECT_EQ(*clients.calls, (Calls{"store.updateNotes " + upper(kM1) + " edited", "store.save " + upper(kNew),
                                     "sleep.allow", "sync.end " + upper(kNew)}));
    EXPECT_TRUE(capture.contains("account", "meeting " + upper(kNew) + " ended after 3 s"));
}

TEST(RootMeetings, StopOfAResumedRecordingCountsThePriorDuration) {
    struct Case {
        const char* name;
        double resumedAt;
        double duration;
    };
    const std::vector<Case> cases = {
        {"resumed 30 s before the stop", 1'970, 120},
        {"a clock set back before the resume", 2'050, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stopping stopping;
        stopping.initial.recording->resumed =
            RecordingFeature::Resumed{48'000, std::chrono::milliseconds(90'000), feature::Date{c.resumedAt}};
        Clients clients;
        *clients.now = feature::Date{2'000};
        Store store(stopping.initial, {}, clients.deps());
        store.send(fromRecording(RecordingFeature::Delegate{RecordingFeature::Delegate::StopRequested{}}),
                   [&](State& s) { Stopping::stopped(s, Stopping::ended(2'000, c.duration)); });
        store.receive<AppFeature::Notices>();
        store.receive<AppFeature::RemoteStatusChanged>([](State& s) { s.remoteStatus = Status::Outdated; });
        EXPECT_EQ(*clients.endedDurations, std::vector<double>{c.duration});
    }
}

TEST(RootMeetings, StopWhileTheStoreIsUnavailableSkipsTheSaveAndStillEnds) {
    Stopping stopping;
    stopping.initial.storageStatus =
        AppFeature::StorageStatus::unavailable(StorageFailure(StorageFailure::Case::diskFull));
    Clients clients;
    *clients.now = feature::Date{1'010};
    Log::Capture capture;
    Store store(stopping.initial, {}, clients.deps());
    store.send(fromRecording(RecordingFeature::Delegate{RecordingFeature::Delegate::StopRequested{}}),
               [&](State& s) {
                   Stopping::stopped(s, Stopping::ended(1'010, 10));
                   s.unsavedMeetings.insert_or_assign(kNew, StorageFailure(StorageFailure::Case::diskFull));
                   s.refusedWritesRetryArmed = true;
               });
    store.receive<AppFeature::Notices>();
    store.receive<AppFeature::RemoteStatusChanged>([](State& s) { s.remoteStatus = Status::Outdated; });
    EXPECT_EQ(*clients.calls,
              (Calls{"store.updateNotes " + upper(kM1) + " edited", "sleep.allow", "sync.end " + upper(kNew)}));
    std::vector<std::string> errors;
    for (const auto& record : capture.records()) {
        if (record.level == Log::Level::error) errors.push_back(record.message);
    }
    EXPECT_EQ(errors, (std::vector<std::string>{"meeting " + upper(kNew) +
                                                " not saved: the local database is unavailable"}));
    store.skipInFlightEffects();  // the retry of the refused writes
}

TEST(RootMeetings, SelectingTheSameItemStillClosesTheStackAndTakesItsEdits) {
    State state = desk();
    state.recording = RecordingFeature::State(kNew, feature::Date{1}, kPersonal);
    state.showsRecording = true;
    state.teamMenuOpen = TeamMenu{kDesign, TeamMenu::Place::sidebar};
    const auto first = pushPage(state, *state.meetings.find(kM1));
    editPage(state, first, "first");
    const State before = state;
    Clients clients;
    feature::withDependencies(clients.deps(), [&] {
        const auto effect =
            RootEffects::selectSidebarItem(state, AppFeature{}, SidebarItem::home(), std::nullopt);
        EXPECT_FALSE(effect.isNone());  // the taken edit's save
    });
    State expected = before;
    expected.showsRecording = false;
    expected.teamMenuOpen.reset();
    expected.meetings.modify(kM1, [](Meeting& m) { m.notes = "first"; });
    expected.path.removeAll();
    EXPECT_TRUE(state == expected) << feature::diff(expected, state);
    EXPECT_TRUE(state.recording);  // only hidden
}

// A refused save of a meeting the window does not show is told once in the end notice, with the note's
// title; one the window shows has its banner and no notice; every failure is kept in `unsavedMeetings`.
TEST(RootMeetings, AFailedSaveAwayFromItsPageIsToldOnce) {
    State initial = desk();
    initial.meetings.modify(kM1, [](Meeting& m) { m.title = "Planning"; });
    pushPage(initial, *initial.meetings.find(kM2));
    Clients clients;
    Store store(initial, {}, clients.deps());
    const StorageFailure full(StorageFailure::Case::diskFull);
    store.send(AppFeature::MeetingSaveFailed{kM1, full, std::nullopt, std::nullopt}, [&](State& s) {
        s.unsavedMeetings.insert_or_assign(kM1, full);
        s.endNotice = AppFeature::EndNotice::noteNotSaved("Planning", true);
        s.refusedWritesRetryArmed = true;
    });
    store.send(AppFeature::EndNoticeDismissed{}, [](State& s) { s.endNotice.reset(); });
    // The same meeting again: kept, not told again.
    const StorageFailure unavailable(StorageFailure::Case::storageUnavailable);
    store.send(AppFeature::MeetingSaveFailed{kM1, unavailable, std::nullopt, std::nullopt},
               [&](State& s) { s.unsavedMeetings.insert_or_assign(kM1, unavailable); });
    // The meeting on top of the stack: its page's banner shows it.
    store.send(AppFeature::MeetingSaveFailed{kM2, full, std::nullopt, std::nullopt},
               [&](State& s) { s.unsavedMeetings.insert_or_assign(kM2, full); });
    store.skipInFlightEffects();  // the retry of the refused writes
}

// A sync's batch merged into a long list changes the meetings it names and no other: each other meeting is
// the very element the earlier state holds (the batch costs its own meetings, not the account's), and the new
// ones stand at their places newest first, a new one of an equal start after the listed one.
TEST(RootMeetings, ABatchMergedIntoALongListLeavesTheOthersAsTheyWere) {
    const auto nth = [](int n) {
        return QUuid::fromString(QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    };
    State initial = desk();
    std::vector<Meeting> listed;
    for (int n = 0; n < 300; ++n) listed.push_back(meeting(nth(n), 10'000 - 10 * n));
    initial.meetings = feature::IdentifiedArray<Meeting>(listed);
    Store store(initial, {}, Clients{}.deps());
    const feature::IdentifiedArray<Meeting> before = store.state().meetings;

    Meeting newer = meeting(nth(10), 10'000 - 100, 2);  // a later version of a listed one
    newer.title = "Renamed";
    newer.notes = "newer";
    const std::vector<Meeting> batch{meeting(nth(1000), 5'005), newer, meeting(nth(1001), 20'000),
                                     meeting(nth(1002), 10'000 - 10 * 150), meeting(nth(1003), 1)};
    std::vector<Meeting> expected = listed;
    expected[10] = newer;
    for (const Meeting& m : batch)
        if (m.id != newer.id) expected.push_back(m);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Meeting& a, const Meeting& b) { return a.startedAt.seconds > b.startedAt.seconds; });
    store.send(AppFeature::MeetingsLoaded{batch, std::nullopt, false, {}, true}, [&](State& s) {
        s.meetings = feature::IdentifiedArray<Meeting>(expected);
        s.firstSync = AppFeature::FirstSync::ended;
    });
    const feature::IdentifiedArray<Meeting>& after = store.state().meetings;
    EXPECT_EQ(after.indexOf(nth(1002)), after.indexOf(nth(150)) + 1);
    for (int n = 0; n < 300; ++n)
        EXPECT_EQ(after.find(nth(n)) == before.find(nth(n)), n != 10) << n;
}
