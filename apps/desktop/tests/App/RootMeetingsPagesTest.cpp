// The root's answers about resuming and deleting meetings and the relays of remote changes to every open
// page of a meeting, through the exhaustive test store.
#include "Base/AppActivationClient.hpp"
#include "RootMeetingsFixture.hpp"
#include "Shared/ReminderPreferencesClient.hpp"

using namespace rootmeetings;
TEST(RootMeetings, ResumedMeetingTakesThePagesNotesAndSavesEveryPagesEdit) {
    State initial = desk();
    initial.meetings.modify(kM1, [](Meeting& m) { m.title = "New note"; });
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    pageOf(initial, page).meeting.notesVersion = 4;
    editPage(initial, page, "page notes");
    const auto other = pushPage(initial, *initial.meetings.find(kM2));
    editPage(initial, other, "other notes");
    initial.resumingMeeting = *initial.meetings.find(kM1);
    Clients clients;
    clients.notesFail.insert_or_assign(kM1, StorageFailure(StorageFailure::Case::diskFull));
    Log::Capture capture;
    Store store(initial, {}, clients.deps());
    store.send(AppFeature::MeetingResumed{kM1, client_core::Resumption{48'000, 90'000}}, [&](State& s) {
        s.resumingMeeting.reset();
        RecordingFeature::State r(kM1, feature::Date{300}, kPersonal);
        r.title = "";  // the default title is no title of its own
        r.notes = "page notes";
        r.notesVersion = 4;
        r.teamName = "Personal";
        r.otherTeams = {PlacementTeam{kDesign, "Design", {folder(kFolderA, kDesign, "Specs")}}};
        r.hasBegun = true;
        r.resumed =
            RecordingFeature::Resumed{48'000, std::chrono::milliseconds(90'000), feature::Date{10'000}};
        r.autoStop = AutoStop(autoStopDate(10'000));
        s.recording = r;
        s.showsRecording = true;
        s.meetings.remove(kM1);
        s.meetings.modify(kM2, [](Meeting& m) { m.notes = "other notes"; });
        s.path.removeAll();
    });
    store.receive<AppFeature::Recording>();
    store.receive<AppFeature::Notices>([](State& s) { s.notices.isHolding = true; });
    // Every page's edit is saved with one edit time; the failed first does not stop the second.
    store.receive<AppFeature::MeetingSaveFailed>([](State& s) {
        s.unsavedMeetings.insert_or_assign(kM1, StorageFailure(StorageFailure::Case::diskFull));
        s.refusedWritesRetryArmed = true;
    });
    // The resumed recording captures again and restores its stored lines and resume marks.
    store.receive<AppFeature::Recording>([](State& s) {
        s.recording->resumptions = {ResumptionMarker{feature::Date{500}, 60}};
    });
    EXPECT_EQ(*clients.calls,
              (Calls{"store.updateNotes " + upper(kM1) + " page notes",
                     "store.updateNotes " + upper(kM2) + " other notes", "store.transcript"}));
    EXPECT_EQ(*clients.captures, Calls{"capture.start"});
    EXPECT_EQ(*clients.editTimes, (std::vector<double>{10'000, 10'000}));
    EXPECT_TRUE(capture.contains("meetings", "notes of meeting " + upper(kM1) + " not saved: diskFull"));
    store.skipInFlightEffects();  // the recording's capture, and the retry of the refused write
}

TEST(RootMeetings, ResumeRequestsThatCannotBeHonouredFailAtOnce) {
    const std::vector<std::pair<const char*, std::function<void(State&)>>> cases = {
        {"a recording runs",
         [](State& s) { s.recording = RecordingFeature::State(kNew, feature::Date{1}, kPersonal); }},
        {"another resume is outstanding", [](State& s) { s.resumingMeeting = meeting(kM2, 200); }},
        {"the sign-in sheet is up",
         [](State& s) { s.signIn = SignInFeature::State(std::optional<std::string>()); }},
        {"the meeting is not listed", [](State& s) { s.meetings.remove(kM1); }},
        {"someone else recorded it",
         [](State& s) { s.meetings.modify(kM1, [](Meeting& m) { m.recordedBy = Meeting::Recorder{}; }); }},
    };
    for (const auto& [name, setup] : cases) {
        SCOPED_TRACE(name);
        Log::Capture log;
        State initial = desk();
        const auto page = pushPage(initial, *initial.meetings.find(kM1));
        pageOf(initial, page).isResuming = true;
        setup(initial);
        Store store(initial, {}, Clients{}.deps());
        store.send(toPage(page, MeetingFeature::Delegate{MeetingFeature::Delegate::ResumeRequested{kM1}}));
        store.receive<AppFeature::MeetingResumeFailed>([](const AppFeature::MeetingResumeFailed& f) {
            return f.meeting == kM1 && f.error == client_core::ResumeError::Failed;
        });
        store.receive<AppFeature::PathAction>([&](State& s) {
            pageOf(s, page).isResuming = false;
            pageOf(s, page).resumeProblem = true;
        });
        EXPECT_TRUE(
            log.contains("account", "meeting A1000000-0000-4000-8000-000000000001 not resumed: Failed"));
    }
}

TEST(RootMeetings, DeleteFailuresReachEveryOpenPageOrTheEndNotice) {
    struct Case {
        const char* name;
        AccountError error;
        int pages;
        DeleteProblem problem;
    };
    const std::vector<Case> cases = {
        {"409 to both pages", AccountError::rejected(409), 2, DeleteProblem::recording},
        {"409 as the notice", AccountError::rejected(409), 0, DeleteProblem::recording},
        {"403 to both pages", AccountError::rejected(403), 2, DeleteProblem::refused},
        {"403 as the notice", AccountError::rejected(403), 0, DeleteProblem::refused},
        {"limited to both pages", AccountError::limited(30), 2, DeleteProblem::failed},
        {"limited as the notice", AccountError::limited(30), 0, DeleteProblem::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State initial = desk();
        std::vector<feature::StackElementId> pages;
        for (int i = 0; i < c.pages; ++i) {
            pages.push_back(pushPage(initial, *initial.meetings.find(kM1)));
            pageOf(initial, pages.back()).isDeleting = true;
        }
        Store store(initial, {}, Clients{}.deps());
        store.send(AppFeature::MeetingDeleteFailed{kM1, c.error}, [&](State& s) {
            if (pages.empty()) s.endNotice = AppFeature::EndNotice::noteNotDeleted(c.problem);
        });
        for (const auto page : pages) {  // bottom first
            store.receive<AppFeature::PathAction>(
                [&](const AppFeature::PathAction& a) {
                    return std::get<feature::StackElement<AppPath::Action>>(a.action).id == page;
                },
                [&](State& s) {
                    pageOf(s, page).isDeleting = false;
                    pageOf(s, page).deleteProblem = c.problem;
                });
        }
    }
}

TEST(RootMeetings, EndedSessionAnswerSetsNoNotice) {
    Store store(desk(), {}, Clients{}.deps());
    store.send(
        AppFeature::MeetingDeleteFailed{kM1, AccountError::unauthorized(client_core::EndReason::Ended)},
        [](State& s) { s.accountStatus = AppFeature::AccountStatus::sessionEnded; });
}

TEST(RootMeetings, DeletingAMeetingBeingReopenedIsAnsweredAsStillRecording) {
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    pageOf(initial, page).isDeleting = true;
    initial.resumingMeeting = *initial.meetings.find(kM1);
    Clients clients;
    Log::Capture capture;
    Store store(initial, {}, clients.deps());
    store.send(toPage(page, MeetingFeature::Delegate{MeetingFeature::Delegate::DeleteRequested{kM1}}));
    store.receive<AppFeature::MeetingDeleteFailed>(
        [](const AppFeature::MeetingDeleteFailed& f) { return f.error == AccountError::rejected(409); });
    store.receive<AppFeature::PathAction>([&](State& s) {
        pageOf(s, page).isDeleting = false;
        pageOf(s, page).deleteProblem = DeleteProblem::recording;
    });
    EXPECT_TRUE(capture.contains("account", "meeting " + upper(kM1) + " not deleted: it is being reopened"));
    EXPECT_TRUE(clients.calls->empty());
}

TEST(RootMeetings, ConfirmedDeleteGoesToTheServerAndForgetsTheMeeting) {
    State initial = desk();
    initial.meetingPendingDeletion = kM1;
    pushPage(initial, *initial.meetings.find(kM2));
    pushPage(initial, *initial.meetings.find(kM1));
    Clients clients;
    Log::Capture capture;
    Store store(initial, {}, clients.deps());
    store.send(AppFeature::MeetingDeleteConfirmed{}, [](State& s) { s.meetingPendingDeletion.reset(); });
    store.receive<AppFeature::MeetingDeleted>([](State& s) {
        s.meetings.remove(kM1);
        s.path.popLast();
    });
    EXPECT_EQ(*clients.calls, (Calls{"account.deleteMeeting " + upper(kM1)}));
    EXPECT_TRUE(capture.contains("account", "meeting " + upper(kM1) + " deleted"));
}

TEST(RootMeetings, ReplacedTranscriptReachesEveryPageOfTheMeetingBottomFirst) {
    State initial = desk();
    const auto bottom = pushPage(initial, *initial.meetings.find(kM1));
    pushPage(initial, *initial.meetings.find(kM2));
    const auto top = pushPage(initial, *initial.meetings.find(kM1));
    TranscriptEntry line;
    line.id = TranscriptEntry::makeID(AudioChannel::Mic, 1);
    line.text = "hello";
    line.lineSeq = 1;
    Clients clients;
    clients.transcript = {line};
    Store store(initial, {}, clients.deps());
    store.send(AppFeature::TranscriptReplaced{kM1});
    for (const auto page : {bottom, top}) {
        store.receive<AppFeature::PathAction>(
            [&](const AppFeature::PathAction& a) {
                return std::get<feature::StackElement<AppPath::Action>>(a.action).id == page;
            },
            [&](State& s) {
                pageOf(s, page).transcript = feature::IdentifiedArray<TranscriptEntry>{line};
                pageOf(s, page).resumptions = {ResumptionMarker{feature::Date{500}, 60}};
            });
    }
    EXPECT_EQ(*clients.calls, (Calls{"store.transcript"}));
    // No page of the meeting: the store is not asked.
    store.send(AppFeature::TranscriptReplaced{id("c0000000-0000-4000-8000-000000000000")});
}

// The account page's new notice time: taken at once; with the reminder clock running, the due notices are
// worked out again at once for the new time.
TEST(RootMeetings, ANewNoticeTimeIsTakenAndTheDueNoticesWorkedOutAgain) {
    auto noticeTimeChanged = [](feature::StackElementId page) {
        return AppFeature::Action(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
            page, AppPath::AccountAction{AccountFeature::Action(AccountFeature::Delegate{
                      AccountFeature::Delegate::NoticeTimeChanged{DateComponents::hm(7, 30)}})}}});
    };
    State initial = desk();
    const auto page = initial.path.push(
        AppPath::AccountPage{AccountFeature::State(initial.account->person, kSession, {}, false)});
    Clients clients;
    {
        Store store(initial, {}, clients.deps());
        store.send(noticeTimeChanged(page), [](State& s) { s.noticeTime = DateComponents::hm(7, 30); });
    }
    // With the reminder clock running, the notices are worked out again from now, and the check is kept.
    initial.reminderClockSince = feature::Date{9'000};
    auto checks = std::make_shared<std::vector<feature::Date>>();
    auto deps = [base = clients.deps(), checks](feature::DependencyValues& d) {
        base(d);
        auto prefs = ReminderPreferencesClient::testValue();
        prefs.setClockCheckedAt = [checks](feature::Date date) { checks->push_back(date); };
        d.set<ReminderPreferencesClient>(prefs);
    };
    Store store(initial, {}, deps);
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(noticeTimeChanged(page), [](State& s) {
        s.noticeTime = DateComponents::hm(7, 30);
        s.reminderClockSince = feature::Date{10'000};
        s.countsDate = feature::Date{10'000};
    });
    store.skipInFlightEffects();
    EXPECT_EQ(*checks, std::vector<feature::Date>{feature::Date{10'000}});
}

// A page that closed over a refused write hands the edit over: the root keeps it with the failure, the list
// shows it, the meeting's next page opens over it (pending, with the failure) and takes it when it appears.
TEST(RootMeetings, AnEditTheStoreRefusedOnLeavingIsKeptAndComesBackOnTheNextPage) {
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    Meeting kept = *initial.meetings.find(kM1);
    kept.notes = "typed before leaving";
    const StorageFailure full(StorageFailure::Case::diskFull);
    Log::Capture capture;
    Store store(initial, {}, Clients{}.deps());
    store.send(toPage(page, MeetingFeature::Delegate{MeetingFeature::Delegate::LeftUnsaved{
                                kM1, kept, std::nullopt, full}}),
               [&](State& s) {
                   s.unsavedMeetings.insert_or_assign(kM1, full);
                   s.heldEdits[kM1] = AppFeature::HeldEdit{kept, std::nullopt, full, std::nullopt};
                   s.meetings.modify(kM1, [](Meeting& m) { m.notes = "typed before leaving"; });
                   s.refusedWritesRetryArmed = true;
               });
    EXPECT_TRUE(capture.contains("meetings",
                                 "edits of meeting " + upper(kM1) + " kept after a failed save: diskFull"));
    store.send(toPage(page, MeetingFeature::BackTapped{}));
    store.skipReceivedActions();

    const MeetingFeature::State reopened = meetingScreen(store.state(), *store.state().meetings.find(kM1));
    EXPECT_EQ(reopened.meeting.notes, "typed before leaving");
    EXPECT_TRUE(reopened.hasPendingEdit);
    EXPECT_EQ(reopened.unsavedFailure, std::optional<StorageFailure>(full));
    EXPECT_EQ(meetingScreen(store.state(), *store.state().meetings.find(kM2)).unsavedFailure, std::nullopt);
    store.skipInFlightEffects();  // the retry of the refused write
}

// The quit writes at once what waits: a closed page's refused edit first, then an open page's notes and the
// recording's notes; `writingAtQuit` names them until the writes have ended.
TEST(RootMeetings, QuittingWritesEveryPendingEditAtOnce) {
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    editPage(initial, page, "typed on the page");
    Meeting held = *initial.meetings.find(kM2);
    held.notes = "refused earlier";
    initial.heldEdits[kM2] = AppFeature::HeldEdit{
        held, std::nullopt, StorageFailure(StorageFailure::Case::diskFull), std::nullopt};
    RecordingFeature::State recording(kNew, feature::Date{1}, kPersonal);
    recording.notes = "typed while recording";
    recording.hasPendingEdit = true;
    initial.recording = recording;
    Clients clients;
    Store store(initial, {}, clients.deps());
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(AppFeature::WillTerminate{}, [](State& s) {
        EXPECT_EQ(s.writingAtQuit, (std::vector<QUuid>{kM2, kM1, kNew}));
        EXPECT_TRUE(s.heldEdits.empty());
        EXPECT_FALSE(s.recording->hasPendingEdit);
    });
    store.receive<AppFeature::QuitWritten>([](State& s) { EXPECT_TRUE(s.writingAtQuit.empty()); });
    EXPECT_FALSE(std::get<AppPath::MeetingPage>(*store.state().path[page]).state.hasPendingEdit);
    EXPECT_EQ(*clients.calls, (Calls{"store.updateNotes " + upper(kM2) + " refused earlier",
                                     "store.updateNotes " + upper(kM1) + " typed on the page",
                                     "store.updateNotes " + upper(kNew) + " typed while recording"}));
    // A second notice of the quit writes nothing more.
    store.send(AppFeature::WillTerminate{});
    store.skipReceivedActions();
    EXPECT_EQ(clients.calls->size(), 3u);
}

// An edit the root writes for a page it closed (here the sidebar closes the stack) and the store refuses is
// held as a page's own refused edit is, and told once, since no page shows it.
TEST(RootMeetings, AnEditTheRootWritesForAClosedPageIsHeldWhenRefused) {
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    editPage(initial, page, "typed before leaving");
    const StorageFailure full(StorageFailure::Case::diskFull);
    Clients clients;
    clients.notesFail.insert_or_assign(kM1, full);
    Store store(initial, {}, clients.deps());
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(AppFeature::SidebarItemSelected{SidebarItem::home()});
    store.receive<AppFeature::MeetingSaveFailed>();
    const State& s = store.state();
    EXPECT_EQ(s.unsavedMeetings.at(kM1), full);
    ASSERT_TRUE(s.heldEdits.contains(kM1));
    ASSERT_TRUE(s.heldEdits.at(kM1).notes);
    EXPECT_EQ(s.heldEdits.at(kM1).notes->notes, "typed before leaving");
    EXPECT_EQ(s.endNotice, std::optional(AppFeature::EndNotice::noteNotSaved("Weekly", true)));
    const MeetingFeature::State reopened = meetingScreen(s, *s.meetings.find(kM1));
    EXPECT_EQ(reopened.meeting.notes, "typed before leaving");
    EXPECT_TRUE(reopened.hasPendingEdit);
}

// A refusal is kept until the store takes the meeting again: the page's next save, or the recording's
// audio flowing again; a failure the window shows raises no notice, one away from it is told once.
TEST(RootMeetings, ARefusalLastsUntilTheStoreTakesTheMeetingAgain) {
    using RD = RecordingFeature::Delegate;
    const StorageFailure full(StorageFailure::Case::diskFull);
    const StorageFailure unavailable(StorageFailure::Case::storageUnavailable);
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    RecordingFeature::State recording(kNew, feature::Date{1}, kPersonal);
    recording.title = "Standup";
    initial.recording = recording;
    Store store(initial, {}, Clients{}.deps());
    store.send(toPage(page, MeetingFeature::Delegate{MeetingFeature::Delegate::SaveFailed{kM1, full}}),
               [&](State& s) {
                   s.unsavedMeetings.insert_or_assign(kM1, full);
                   s.refusedWritesRetryArmed = true;
               });
    Meeting saved = *initial.meetings.find(kM1);
    store.send(toPage(page, MeetingFeature::Delegate{MeetingFeature::Delegate::Edited{saved}}),
               [&](State& s) {
                   s.unsavedMeetings.erase(kM1);
                   s.refusedWritesRetryArmed = false;
               });

    // The recording runs behind the page: its refused audio is told, once.
    store.send(fromRecording(RD{RD::StorageFailed{}}), [&](State& s) {
        s.unsavedMeetings.insert_or_assign(kNew, unavailable);
        s.endNotice = AppFeature::EndNotice::noteNotSaved("Standup", false);
        s.refusedWritesRetryArmed = true;
    });
    store.send(AppFeature::EndNoticeDismissed{}, [](State& s) { s.endNotice.reset(); });
    store.send(fromRecording(RD{RD::StorageFailed{}}));
    store.send(fromRecording(RD{RD::StorageRecovered{}}), [&](State& s) {
        s.unsavedMeetings.erase(kNew);
        s.refusedWritesRetryArmed = false;
    });
    // The recording's refused autosave is told too, as a new refusal, and its next autosave that the
    // store takes ends it.
    store.send(fromRecording(RD{RD::StorageFailed{full}}), [&](State& s) {
        s.unsavedMeetings.insert_or_assign(kNew, full);
        s.endNotice = AppFeature::EndNotice::noteNotSaved("Standup", true);
        s.refusedWritesRetryArmed = true;
    });
    store.send(fromRecording(RecordingFeature::NoteEditing{NoteEditingFeature::NotesSaved{"Standup", ""}}));
    store.receive<NoteEditingFeature::Delegate>();
    store.receive<AppFeature::Recording>([&](State& s) {
        s.unsavedMeetings.erase(kNew);
        s.refusedWritesRetryArmed = false;
    });
}

// The recording asks the root by its delegate: a stop that waits for the person's answer brings the window
// forward while another application is in front, and only then.
TEST(RootMeetings, AStopThatAsksBringsTheWindowForwardOnlyFromBehind) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        State initial = desk();
        initial.recording = RecordingFeature::State(kNew, feature::Date{10'000 - 30}, kPersonal);
        initial.isAppActive = active;
        Clients clients;
        auto activations = std::make_shared<int>(0);
        Store store(initial, {}, [deps = clients.deps(), activations](feature::DependencyValues& d) {
            deps(d);
            d.set<AppActivationClient>({[activations] { *activations += 1; }});
        });
        store.send(fromRecording(RecordingFeature::StopTapped{}),
                   [](State& s) { s.recording->isConfirmingStop = true; });
        store.receive<AppFeature::Recording>([](const AppFeature::Recording& r) {
            const auto* action = std::get_if<RecordingFeature::Action>(&r.action);
            const auto* delegate = action ? std::get_if<RecordingFeature::Delegate>(action) : nullptr;
            return delegate &&
                   std::holds_alternative<RecordingFeature::Delegate::StopAsked>(delegate->action);
        });
        EXPECT_EQ(*activations, active ? 0 : 1);
    }
}
