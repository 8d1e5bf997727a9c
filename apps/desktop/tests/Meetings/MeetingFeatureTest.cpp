// The meeting screen through the exhaustive test store on a test clock: opening and loading, the debounced
// saves and their failures, conflicts and copies from elsewhere, placement, deletion, resume, retry, copy,
// and leaving with edits pending (under a host that presents the screen, so dismissing is seen).
#include "Base/Log.hpp"
#include "Design/PasteboardClient.hpp"
#include "Meetings/MeetingFeature.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/compose.hpp>
#include <feature/navigation.hpp>
#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using feature::Task;
using feature::TestStore;
using Feature = MeetingFeature;
using State = MeetingFeature::State;
using Tab = MeetingFeature::Tab;
using client_core::EnhancedNote;
using client_core::EnhancedState;
using Editing = NoteEditingFeature;
using Edited = MeetingFeature::Delegate::Edited;
using SaveFailed = MeetingFeature::Delegate::SaveFailed;

const QUuid kMeeting = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
const QUuid kTeam = QUuid("{0b8c2a3e-0000-4000-8000-0000000000aa}");
const QUuid kFolder = QUuid("{0b8c2a3e-0000-4000-8000-0000000000f1}");
const feature::Date kNow{1'800'000'000};

Meeting meeting() {
    Meeting m;
    m.id = kMeeting;
    m.title = "Standup";
    m.notes = "hello";
    m.teamID = kTeam;
    m.notesVersion = 3;
    return m;
}

Meeting someoneElses() {
    Meeting m = meeting();
    m.recordedBy = Meeting::Recorder{QUuid::createUuid(), "Bea", 0x2F3E9E};
    return m;
}

TranscriptEntry line(AudioChannel channel, std::uint64_t seq, double offset) {
    TranscriptEntry e;
    e.id = TranscriptEntry::makeID(channel, seq);
    e.speaker = channel == AudioChannel::Mic ? Speaker::me : Speaker::them;
    e.lineSeq = seq;
    e.offset = offset;
    e.text = "line " + std::to_string(seq);
    return e;
}

EnhancedNote note(EnhancedState state, std::optional<std::string> body, std::int64_t version) {
    return EnhancedNote{state, std::move(body), std::nullopt, version};
}

Feature::NoteEditing editing(Editing::Action action) {
    return {std::move(action)};
}

Feature::NoteEditing notesEdit(std::string notes) {
    return editing(Editing::Binding{Editing::Binding::SetNotes{std::move(notes)}});
}

Feature::NoteEditing titleEdit(std::string title) {
    return editing(Editing::Binding{Editing::Binding::SetTitle{std::move(title)}});
}

Feature::Binding enhancedEdit(std::string body) {
    return {Feature::Binding::SetEnhancedBody{std::move(body)}};
}

// A screen showing a ready AI note of version 5.
State readyScreen() {
    State s(meeting());
    s.enhanced = note(EnhancedState::Ready, "ai", 5);
    s.enhancedBody = "ai";
    s.enhancedVersion = 5;
    s.tab = Tab::notes;
    s.isTabSettled = true;
    return s;
}

// The store, sync and pasteboard the screen talks to: every call is written down as text; failures and
// answers are set per test. A write may take `writeDelay` on the test clock, like a slow disk.
struct World {
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    std::vector<std::string> calls;
    std::optional<StorageFailure> notesFailure;
    std::optional<StorageFailure> enhancedFailure;
    bool transcriptFails = false;
    std::vector<TranscriptEntry> lines;
    std::vector<TranscriptEntry> fetchedLines;
    std::optional<client_core::TranscriptError> fetchError;
    std::optional<EnhancedNote> enhanced;
    std::vector<ResumptionMarker> markers;
    client_core::RetryOutcome retry = client_core::RetryOutcome::Accepted;
    feature::Duration writeDelay{0};

    static Task<void> write(World* w, std::string call, std::optional<StorageFailure> failure) {
        if (w->writeDelay.count() > 0) co_await w->clock->sleep(w->writeDelay);
        w->calls.push_back(std::move(call));
        if (failure) throw *failure;
    }
    template <class T>
    static Task<T> answer(World* w, std::string call, T value, bool fails) {
        w->calls.push_back(std::move(call));
        if (fails) throw StorageFailure(StorageFailure::Case::corrupted);
        co_return value;
    }
    static Task<void> fetch(World* w) {
        w->calls.push_back("loadTranscript");
        if (w->fetchError) throw *w->fetchError;
        w->lines = w->fetchedLines;
        co_return;
    }

    std::function<void(feature::DependencyValues&)> deps() {
        return [this](feature::DependencyValues& d) {
            World* w = this;
            d.clock = clock;
            d.now = [] { return kNow; };
            MeetingStoreClient store = MeetingStoreClient::testValue();
            store.updateNotes = [w](QUuid, std::string title, std::string notes, feature::Date at,
                                    std::int64_t base) {
                EXPECT_EQ(at, kNow);
                return write(w, "updateNotes " + title + "|" + notes + "|" + std::to_string(base),
                             w->notesFailure);
            };
            store.updateEnhanced = [w](QUuid, std::string body, feature::Date at, std::int64_t base) {
                EXPECT_EQ(at, kNow);
                return write(w, "updateEnhanced " + body + "|" + std::to_string(base), w->enhancedFailure);
            };
            store.transcript = [w](QUuid) { return answer(w, "transcript", w->lines, w->transcriptFails); };
            store.enhancedNote = [w](QUuid) { return answer(w, "enhancedNote", w->enhanced, false); };
            d.set<MeetingStoreClient>(store);

            MeetingSyncClient sync = MeetingSyncClient::testValue();
            sync.watch = [w](QUuid) { w->calls.push_back("watch"); };
            sync.unwatch = [w](QUuid) { w->calls.push_back("unwatch"); };
            sync.resumptions = [w](QUuid) { return answer(w, "resumptions", w->markers, false); };
            sync.loadTranscript = [w](QUuid) { return fetch(w); };
            sync.retryEnhance = [w](QUuid) { return answer(w, "retryEnhance", w->retry, false); };
            d.set<MeetingSyncClient>(sync);

            PasteboardClient pasteboard;
            pasteboard.copy = [w](const QString& text) { w->calls.push_back("copy " + text.toStdString()); };
            d.set<PasteboardClient>(pasteboard);
        };
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(MeetingFeature, AStateMadeFromAMeetingStartsAtTheInitialValues) {
    const State s(meeting());
    EXPECT_EQ(s.tab, Tab::myNotes);
    EXPECT_TRUE(s.canManage);
    EXPECT_EQ(s.teamName, "Personal");
    EXPECT_FALSE(s.hasPendingEdit || s.hasPendingEnhancedEdit || s.isTabSettled || s.retrying ||
                 s.isDeleting || s.isResuming || s.resumeProblem || s.isRecording);
    EXPECT_FALSE(s.enhanced || s.focusedLine || s.conflict || s.transcriptFetch || s.deleteProblem);
    EXPECT_TRUE(s.enhancedBody.empty() && s.transcript.empty() && s.otherTeams.empty());
    EXPECT_EQ(s.pendingSuggestions, 0);
    EXPECT_EQ(s, State(meeting()));
    State changed(meeting());
    changed.pendingSuggestions = 1;
    EXPECT_NE(changed, State(meeting()));
}

TEST(MeetingFeature, DerivedValues) {
    State s(meeting());
    s.transcript = feature::IdentifiedArray<TranscriptEntry>({line(AudioChannel::Mic, 1, 0)});
    EXPECT_EQ(s.copyText(Tab::transcript), std::nullopt);
    EXPECT_EQ(s.copyText(Tab::myNotes), "hello");
    EXPECT_EQ(s.copyText(Tab::notes), std::nullopt);  // no AI note
    s.tab = Tab::notes;
    EXPECT_EQ(s.actionBarParts(), (NoteActionBar::Parts{true, true}));  // nothing loaded: copy shows
    s.enhancedBody = "draft";
    s.enhanced = note(EnhancedState::Generating, "draft", 1);
    EXPECT_EQ(s.copyText(Tab::notes), std::nullopt);
    s.enhanced = note(EnhancedState::Failed, "draft", 1);
    EXPECT_EQ(s.copyText(Tab::notes), "draft");
    s.enhanced = note(EnhancedState::Empty, std::nullopt, 1);
    EXPECT_EQ(s.actionBarParts(), (NoteActionBar::Parts{true, false}));
    s.isRecording = true;
    EXPECT_EQ(s.actionBarParts(), (NoteActionBar::Parts{false, false}));
    EXPECT_FALSE(s.canResume());

    State other(someoneElses());
    other.meeting.notes.clear();
    other.canManage = false;
    EXPECT_FALSE(other.showsMoreMenu());
    EXPECT_FALSE(other.isRecordedByMe());
    other.meeting.notes = " ";  // spaces are text
    EXPECT_TRUE(other.showsMoreMenu());

    struct TitleCase {
        std::string meetingTitle;
        std::optional<std::string> aiTitle;
        bool hasAITitle;
    };
    for (const TitleCase& c : std::vector<TitleCase>{{"Standup", " Standup\n", true},
                                                     {"Standup", "Retro", false},
                                                     {"", "  ", false},
                                                     {"", "New note", false},
                                                     {"Standup", std::nullopt, false}}) {
        SCOPED_TRACE(c.meetingTitle + " / " + c.aiTitle.value_or("nil"));
        State t(meeting());
        t.meeting.title = c.meetingTitle;
        t.enhanced = EnhancedNote{EnhancedState::Ready, "x", c.aiTitle, 1};
        EXPECT_EQ(t.hasAITitle(), c.hasAITitle);
    }

    State banner = readyScreen();
    banner.pendingSuggestions = 2;
    EXPECT_TRUE(banner.showsSuggestionsBanner());
    banner.isTabSettled = false;
    EXPECT_FALSE(banner.showsSuggestionsBanner());
}

TEST(MeetingFeature, OpeningLoadsTheStoredTranscriptThenTheAINoteAndClosingUnwatches) {
    World world;
    world.lines = {line(AudioChannel::Mic, 1, 0), line(AudioChannel::System, 1, 2)};
    world.markers = {ResumptionMarker{{}, 60}};
    world.enhanced = note(EnhancedState::Ready, "ai", 2);
    Log::Capture log;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(Feature::Appeared{});
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return d == Feature::Delegate{Feature::Delegate::Shown{kMeeting}};
    });
    store.receive<Feature::TranscriptLoaded>([&](State& s) {
        s.transcript = feature::IdentifiedArray<TranscriptEntry>(world.lines);
        s.resumptions = world.markers;
    });
    store.receive<Feature::EnhancedLoaded>([](State& s) {
        s.enhanced = note(EnhancedState::Ready, "ai", 2);
        s.enhancedBody = "ai";
        s.enhancedVersion = 2;
        s.tab = Tab::notes;
        s.isTabSettled = true;
    });
    EXPECT_EQ(world.take(), (Calls{"watch", "transcript", "resumptions", "enhancedNote"}));
    EXPECT_TRUE(log.contains("meetings",
                             "meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF opened: 2 transcript lines, "
                             "enhanced note ready"));
    store.send(Feature::Disappeared{});
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return d == Feature::Delegate{Feature::Delegate::Hidden{kMeeting}};
    });
    EXPECT_EQ(world.take(), (Calls{"unwatch"}));
}

TEST(MeetingFeature, AnUnreadableTranscriptSendsNoLinesAndFetchesNothing) {
    World world;
    world.transcriptFails = true;
    Log::Capture log;
    TestStore<Feature> store(State(someoneElses()), {}, world.deps());
    store.send(Feature::Appeared{});
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return d == Feature::Delegate{Feature::Delegate::Shown{kMeeting}};
    });
    store.receive<Feature::EnhancedLoaded>([](State& s) { s.isTabSettled = true; });
    EXPECT_EQ(world.take(), (Calls{"watch", "transcript", "enhancedNote"}));
    EXPECT_TRUE(log.contains(
        "meetings",
        "meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF opened: -1 transcript lines, enhanced note absent"));
}

TEST(MeetingFeature, SomeoneElsesEmptyTranscriptIsFetchedOnceForTheScreen) {
    World world;
    world.fetchedLines = {line(AudioChannel::System, 4, 1)};
    Log::Capture log;
    TestStore<Feature> store(State(someoneElses()), {}, world.deps());
    store.send(Feature::Appeared{});
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return d == Feature::Delegate{Feature::Delegate::Shown{kMeeting}};
    });
    store.receive<Feature::TranscriptLoaded>();
    store.receive<Feature::EnhancedLoaded>([](State& s) { s.isTabSettled = true; });
    store.receive<Feature::TranscriptFetchStarted>(
        [](State& s) { s.transcriptFetch = Feature::TranscriptFetch::loading; });
    store.receive<Feature::TranscriptLoaded>([&](State& s) {
        s.transcript = feature::IdentifiedArray<TranscriptEntry>(world.fetchedLines);
        s.transcriptFetch = Feature::TranscriptFetch::done;
    });
    EXPECT_EQ(world.take(), (Calls{"watch", "transcript", "resumptions", "enhancedNote", "loadTranscript",
                                   "transcript", "resumptions"}));
    EXPECT_TRUE(
        log.contains("meetings", "fetching the transcript of meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF"));

    // Shown again after the stored lines went away: no second fetch.
    world.lines.clear();
    store.send(Feature::Appeared{});
    store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
        return d == Feature::Delegate{Feature::Delegate::Shown{kMeeting}};
    });
    store.receive<Feature::TranscriptLoaded>([](State& s) { s.transcript = {}; });
    store.receive<Feature::EnhancedLoaded>();
    EXPECT_EQ(world.take(), (Calls{"watch", "transcript", "resumptions", "enhancedNote"}));
}

TEST(MeetingFeature, AFailedFetchIsOfflineOrFailedByItsError) {
    using Kind = client_core::TranscriptError::Kind;
    struct Case {
        client_core::TranscriptError error;
        Feature::TranscriptFetch fetch;
    };
    for (const Case& c : std::vector<Case>{{{Kind::SignedOut, 0}, Feature::TranscriptFetch::offline},
                                           {{Kind::Unreachable, 0}, Feature::TranscriptFetch::offline},
                                           {{Kind::Rejected, 403}, Feature::TranscriptFetch::failed},
                                           {{Kind::Storage, 0}, Feature::TranscriptFetch::failed}}) {
        SCOPED_TRACE(client_core::errorDescription(c.error));
        World world;
        world.fetchError = c.error;
        TestStore<Feature> store(State(someoneElses()), {}, world.deps());
        store.send(Feature::Appeared{});
        store.receive<Feature::Delegate>([](const Feature::Delegate& d) {
            return d == Feature::Delegate{Feature::Delegate::Shown{kMeeting}};
        });
        store.receive<Feature::TranscriptLoaded>();
        store.receive<Feature::EnhancedLoaded>([](State& s) { s.isTabSettled = true; });
        store.receive<Feature::TranscriptFetchStarted>(
            [](State& s) { s.transcriptFetch = Feature::TranscriptFetch::loading; });
        store.receive<Feature::TranscriptFetchFailed>([&](State& s) { s.transcriptFetch = c.fetch; });
        // Lines arriving later leave the failure as it is.
        store.send(Feature::TranscriptLoaded{{line(AudioChannel::Mic, 1, 0)}, {}},
                   [](State& s) { s.transcript = {line(AudioChannel::Mic, 1, 0)}; });
    }
}

TEST(MeetingFeature, TranscriptLinesKeepTheFirstOfEachIdAndFocusWaitsForItsLine) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    TranscriptEntry first = line(AudioChannel::Mic, 1, 0);
    TranscriptEntry again = first;
    again.text = "again";
    const TranscriptEntry target = line(AudioChannel::System, 12, 5);
    store.send(Feature::TranscriptLoaded{{first, again}, {}}, [&](State& s) { s.transcript = {first}; });

    store.send(Feature::Focus{{"mic:12", "them:12"}}, [&](State& s) {
        s.tab = Tab::transcript;
        s.isTabSettled = true;
        s.pendingFocus = target.id;
    });
    store.send(Feature::TranscriptLoaded{{first, target}, {}}, [&](State& s) {
        s.transcript = {first, target};
        s.pendingFocus = std::nullopt;
        s.focusedLine = target.id;
    });
    store.send(Feature::Focus{{"me:1"}}, [&](State& s) { s.focusedLine = first.id; });
    store.send(Feature::Focus{{"you:1", ""}});  // nothing readable: the tab alone
    store.send(Feature::TabSelected{Tab::myNotes}, [](State& s) {
        s.tab = Tab::myNotes;
        s.focusedLine = std::nullopt;
    });
}

TEST(MeetingFeature, TheFirstAINoteSettlesTheTabOnce) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(Feature::EnhancedLoaded{note(EnhancedState::Generating, "par", 1)}, [](State& s) {
        s.enhanced = note(EnhancedState::Generating, "par", 1);
        s.enhancedBody = "par";
        s.enhancedVersion = 1;
        s.isTabSettled = true;
    });
    store.send(Feature::EnhancedLoaded{note(EnhancedState::Ready, "full", 2)}, [](State& s) {
        s.enhanced = note(EnhancedState::Ready, "full", 2);
        s.enhancedBody = "full";
        s.enhancedVersion = 2;
    });
}

TEST(MeetingFeature, ALoadedAINoteKeepsOrReplacesTheShownText) {
    struct Case {
        const char* name;
        std::optional<EnhancedNote> loaded;
        bool pending;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"ready, same version", note(EnhancedState::Ready, "server", 5), false, true},
        {"ready, older version", note(EnhancedState::Ready, "server", 4), false, true},
        {"ready, newer version", note(EnhancedState::Ready, "server", 6), false, false},
        {"newer version, edit pending", note(EnhancedState::Ready, "server", 6), true, true},
        {"generating again", note(EnhancedState::Generating, std::nullopt, 0), false, false},
        {"failed, same version", note(EnhancedState::Failed, "server", 5), false, false},
        {"gone", std::nullopt, false, false},
        {"gone, edit pending", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        State start = readyScreen();
        start.enhancedBody = "mine";
        start.hasPendingEnhancedEdit = c.pending;
        start.retryProblem = Feature::RetryProblem::offline;
        TestStore<Feature> store(start, {}, world.deps());
        store.send(Feature::EnhancedLoaded{c.loaded}, [&](State& s) {
            s.enhanced = c.loaded;
            s.retryProblem = std::nullopt;
            if (c.keeps) return;
            s.enhancedBody = c.loaded && c.loaded->body ? *c.loaded->body : "";
            s.enhancedVersion = c.loaded ? c.loaded->version : 0;
        });
    }
}

TEST(MeetingFeature, FiveEditsTwoHundredMillisecondsApartStoreTheNoteOnceASecondAfterTheLast) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    std::string notes = "hello";
    for (int i = 0; i < 5; ++i) {
        notes += "!";
        store.send(notesEdit(notes), [&](State& s) {
            s.meeting.notes = notes;
            s.hasPendingEdit = true;
        });
        world.clock->advance(feature::seconds(0.2));
    }
    world.clock->advance(feature::seconds(0.799));
    EXPECT_TRUE(world.calls.empty());
    world.clock->advance(feature::seconds(0.001));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Edited>();
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|hello!!!!!|3"}));
}

TEST(MeetingFeature, TheStoredTitleIsTheShownTitleWhileTheFieldKeepsWhatWasTyped) {
    for (const auto& [typed, stored] :
         std::vector<std::pair<std::string, std::string>>{{"   ", "New note"}, {"  Plan \n", "Plan"}}) {
        SCOPED_TRACE(typed);
        World world;
        TestStore<Feature> store(State(meeting()), {}, world.deps());
        store.send(titleEdit(typed), [&](State& s) {
            s.meeting.title = typed;
            s.hasPendingEdit = true;
        });
        world.clock->advance(feature::seconds(1));
        store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
        store.receive<Editing::Delegate>();
        store.receive<Edited>([&](const Edited& e) { return e.meeting.title == stored; });
        EXPECT_EQ(world.take(), (Calls{"updateNotes " + stored + "|hello|3"}));
    }
}

// The write takes half a second; an edit in that time cancels the save in flight, whose copy never comes
// back, and the newer edit is stored a second later.
TEST(MeetingFeature, AnEditDuringASaveStaysPendingUntilItsOwnSave) {
    World world;
    world.writeDelay = feature::seconds(0.5);
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(notesEdit("a"), [](State& s) {
        s.meeting.notes = "a";
        s.hasPendingEdit = true;
    });
    world.clock->advance(feature::seconds(1.2));  // the write of "a" is under way
    store.send(notesEdit("ab"), [](State& s) { s.meeting.notes = "ab"; });
    // A copy of "a" arriving now (a save that did finish) leaves the flag.
    Meeting older = meeting();
    older.notes = "a";
    store.send(Feature::Delegate{Edited{older}});
    world.clock->advance(feature::seconds(1.5));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Edited>([](const Edited& e) { return e.meeting.notes == "ab"; });
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|ab|3"}));
}

TEST(MeetingFeature, AFailedSaveKeepsTheEditPendingAndTheNextEditWritesItAgain) {
    World world;
    world.notesFailure = StorageFailure(StorageFailure::Case::diskFull);
    Log::Capture log;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(notesEdit("a"), [](State& s) {
        s.meeting.notes = "a";
        s.hasPendingEdit = true;
    });
    world.clock->advance(feature::seconds(1));
    store.receive<Editing::NotesSaveFailed>();
    store.receive<Editing::Delegate>();
    store.receive<SaveFailed>([](const SaveFailed& f) {
        return f.meeting == kMeeting && f.failure == StorageFailure(StorageFailure::Case::diskFull);
    });
    EXPECT_TRUE(log.contains("meetings",
                             "notes of meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF not saved: diskFull"));

    world.notesFailure.reset();
    store.send(notesEdit("ab"), [](State& s) { s.meeting.notes = "ab"; });
    world.clock->advance(feature::seconds(1));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Edited>();
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|a|3", "updateNotes Standup|ab|3"}));
}

// The notes and the ready AI note of `readyScreen()` edited, both saves waiting.
void editBoth(TestStore<Feature>& store) {
    store.send(notesEdit("n"), [](State& s) {
        s.meeting.notes = "n";
        s.hasPendingEdit = true;
    });
    store.send(enhancedEdit("e"), [](State& s) {
        s.enhancedBody = "e";
        s.hasPendingEnhancedEdit = true;
    });
}

// Both edits refused by a full disk; once it may take writes again, a retry writes both at once, in place of
// the saves still waiting, and a retry with nothing pending writes nothing.
TEST(MeetingFeature, ARetryWritesTheRefusedNotesAndAINoteAtOnce) {
    World world;
    world.notesFailure = StorageFailure(StorageFailure::Case::diskFull);
    world.enhancedFailure = StorageFailure(StorageFailure::Case::diskFull);
    TestStore<Feature> store(readyScreen(), {}, world.deps());
    editBoth(store);
    world.clock->advance(feature::seconds(1));
    store.receive<Editing::NotesSaveFailed>();
    store.receive<Editing::Delegate>();
    store.receive<SaveFailed>();
    store.receive<SaveFailed>();
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|n|3", "updateEnhanced e|5"}));

    world.notesFailure.reset();
    world.enhancedFailure.reset();
    store.send(notesEdit("n!"), [](State& s) { s.meeting.notes = "n!"; });
    store.send(editing(Editing::SaveRetried{}));
    store.receive<Editing::Delegate>();
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Edited>([](const Edited& e) { return e.meeting.notes == "n!"; });
    store.receive<Feature::EnhancedSaved>([](State& s) {
        s.hasPendingEnhancedEdit = false;
        s.enhanced->body = "e";
    });
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|n!|3", "updateEnhanced e|5"}));
    world.clock->advance(feature::seconds(2));
    EXPECT_TRUE(world.calls.empty()) << "the autosave the retry replaced writes nothing";

    store.send(editing(Editing::SaveRetried{}));
    store.receive<Editing::Delegate>();
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, AIEditsAreSavedOnTheirBaseVersionOnlyWhileTheNoteIsReady) {
    World world;
    TestStore<Feature> store(readyScreen(), {}, world.deps());
    store.send(enhancedEdit("ai!"), [](State& s) {
        s.enhancedBody = "ai!";
        s.hasPendingEnhancedEdit = true;
    });
    // Back to the loaded text before the second passes: the edit was pending, so it is still saved.
    store.send(enhancedEdit("ai"), [](State& s) { s.enhancedBody = "ai"; });
    world.clock->advance(feature::seconds(1));
    store.receive<Feature::EnhancedSaved>([](State& s) { s.hasPendingEnhancedEdit = false; });
    EXPECT_EQ(world.take(), (Calls{"updateEnhanced ai|5"}));
    // The loaded body again with nothing pending saves nothing.
    store.send(enhancedEdit("ai"));

    // A save for an older base version (a newer note came meanwhile) is ignored.
    store.send(enhancedEdit("x"), [](State& s) {
        s.enhancedBody = "x";
        s.hasPendingEnhancedEdit = true;
    });
    store.send(Feature::EnhancedSaved{"x", 4});
    store.send(editing(Editing::EditsHandedOver{}));
    store.receive<Editing::Delegate>([](State& s) { s.hasPendingEnhancedEdit = false; });
    world.clock->advance(feature::seconds(2));
    EXPECT_TRUE(world.calls.empty());

    State writing = readyScreen();
    writing.enhanced = note(EnhancedState::Generating, "par", 5);
    TestStore<Feature> generating(writing, {}, world.deps());
    generating.send(enhancedEdit("typed"), [](State& s) { s.enhancedBody = "typed"; });
    world.clock->advance(feature::seconds(2));
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, AFailedAISaveKeepsTheEditPending) {
    World world;
    world.enhancedFailure = StorageFailure(StorageFailure::Case::storageUnavailable);
    Log::Capture log;
    TestStore<Feature> store(readyScreen(), {}, world.deps());
    store.send(enhancedEdit("ai!"), [](State& s) {
        s.enhancedBody = "ai!";
        s.hasPendingEnhancedEdit = true;
    });
    world.clock->advance(feature::seconds(1));
    store.receive<SaveFailed>();
    EXPECT_TRUE(log.contains("meetings",
                             "enhanced note of meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF not saved: "
                             "storageUnavailable"));
    EXPECT_EQ(store.state().pendingEnhancedEdit(), (Feature::EnhancedEdit{kMeeting, "ai!", 5}));
}

TEST(MeetingFeature, CopiesFromElsewhereAndConflicts) {
    World world;
    client_core::NotesCopy copy{"", "theirs", 9, "p2", "Bea"};
    {
        State start(meeting());
        start.editedBy = "Cid";
        TestStore<Feature> store(start, {}, world.deps());
        // Nothing pending: replaced silently.
        store.send(editing(Editing::NotesReplaced{copy, false}), [](State& s) {
            s.meeting.title = "New note";
            s.meeting.notes = "theirs";
            s.meeting.notesVersion = 9;
        });
        store.send(notesEdit("mine"), [](State& s) {
            s.meeting.notes = "mine";
            s.hasPendingEdit = true;
            s.editedBy = std::nullopt;
        });
        // Over a pending edit: the banner, the editor's name, and the waiting save cancelled.
        store.send(editing(Editing::NotesReplaced{copy, false}), [](State& s) {
            s.meeting.title = "New note";
            s.meeting.notes = "theirs";
            s.meeting.notesVersion = 9;
            s.hasPendingEdit = false;
            s.conflict = Feature::Conflict{"Bea"};
            s.editedBy = "Bea";
        });
        world.clock->advance(feature::seconds(2));
        EXPECT_TRUE(world.calls.empty());
        store.send(editing(Editing::ConflictDismissed{}), [](State& s) { s.conflict = std::nullopt; });
    }
    State start(meeting());
    start.editedBy = "Cid";
    TestStore<Feature> store(start, {}, world.deps());
    store.send(editing(Editing::Conflicted{std::nullopt, false}),
               [](State& s) { s.conflict = Feature::Conflict{}; });
    store.send(editing(Editing::Conflicted{"Ana", true}), [](State& s) {
        s.conflict = Feature::Conflict{"Ana"};
        s.editedBy = std::nullopt;
    });

    // An AI-note conflict drops the waiting AI edit; the editor line stays.
    TestStore<Feature> ai(readyScreen(), {}, world.deps());
    ai.send(enhancedEdit("e"), [](State& s) {
        s.enhancedBody = "e";
        s.hasPendingEnhancedEdit = true;
    });
    ai.send(Feature::EnhancedConflicted{"Bea"}, [](State& s) {
        s.conflict = Feature::Conflict{"Bea"};
        s.hasPendingEnhancedEdit = false;
    });
    world.clock->advance(feature::seconds(2));
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, TheAdoptedTitleReplacesOnlyABlankTitleAndRestartsAWaitingSave) {
    World world;
    State blank(meeting());
    blank.meeting.title = "New note";  // typed exactly: counts as no title
    TestStore<Feature> store(blank, {}, world.deps());
    store.send(titleEdit(""), [](State& s) {
        s.meeting.title = "";
        s.hasPendingEdit = true;
    });
    store.send(notesEdit("n"), [](State& s) { s.meeting.notes = "n"; });
    world.clock->advance(feature::seconds(0.5));
    store.send(editing(Editing::TitleAdopted{"Roadmap"}), [](State& s) { s.meeting.title = "Roadmap"; });
    world.clock->advance(feature::seconds(0.5));
    EXPECT_TRUE(world.calls.empty());
    world.clock->advance(feature::seconds(0.5));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Edited>();
    EXPECT_EQ(world.take(), (Calls{"updateNotes Roadmap|n|3"}));
    store.send(editing(Editing::TitleAdopted{"Other"}));
}

TEST(MeetingFeature, EditsHandedOverCancelBothWaitingSaves) {
    World world;
    TestStore<Feature> store(readyScreen(), {}, world.deps());
    editBoth(store);
    store.send(editing(Editing::EditsHandedOver{}), [](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>([](State& s) { s.hasPendingEnhancedEdit = false; });
    world.clock->advance(feature::seconds(2));
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, FoldersAndTeams) {
    World world;
    const QUuid otherTeam = QUuid("{0b8c2a3e-0000-4000-8000-0000000000bb}");
    const QUuid otherFolder = QUuid("{0b8c2a3e-0000-4000-8000-0000000000f2}");
    const Folder folder{kFolder, kTeam, "Ops", 0};
    const Folder theirs{otherFolder, otherTeam, "Design", 0};
    State start(meeting());
    start.teamName = "Acme";
    start.folders = {folder};
    start.folderID = kFolder;
    start.otherTeams = {PlacementTeam{otherTeam, "Beta", {theirs}}};
    TestStore<Feature> store(start, {}, world.deps());
    store.send(editing(Editing::FolderPicked{kFolder}));  // the current folder: nothing
    store.send(editing(Editing::FolderPicked{std::nullopt}), [](State& s) { s.folderID = std::nullopt; });
    store.receive<Editing::Delegate>();
    store.receive<Feature::Delegate::Placed>(
        [](const Feature::Delegate::Placed& p) { return p.team == kTeam && !p.folder; });
    store.send(editing(Editing::TeamPicked{otherTeam, kFolder}));  // not a folder of that team
    store.send(editing(Editing::TeamPicked{otherTeam, otherFolder}), [&](State& s) {
        s.meeting.teamID = otherTeam;
        s.teamName = "Beta";
        s.folders = {theirs};
        s.folderID = otherFolder;
        s.otherTeams = {PlacementTeam{kTeam, "Acme", {folder}}};
    });
    store.receive<Editing::Delegate>();
    store.receive<Feature::Delegate::Placed>(
        [&](const Feature::Delegate::Placed& p) { return p.team == otherTeam && p.folder == otherFolder; });

    State shared(someoneElses());
    shared.folderID = kFolder;
    shared.otherTeams = start.otherTeams;
    TestStore<Feature> theirsStore(shared, {}, world.deps());
    theirsStore.send(editing(Editing::TeamPicked{otherTeam, otherFolder}));  // only the recorder moves teams
    theirsStore.send(editing(Editing::UnfileConfirmed{}));                   // nothing asked yet
    theirsStore.send(editing(Editing::FolderPicked{std::nullopt}),
                     [](State& s) { s.isConfirmingUnfile = true; });
    theirsStore.send(editing(Editing::UnfileConfirmed{}), [](State& s) {
        s.isConfirmingUnfile = false;
        s.folderID = std::nullopt;
    });
    theirsStore.receive<Editing::Delegate>();
    theirsStore.receive<Feature::Delegate::Placed>();
}

TEST(MeetingFeature, DeleteConfirmedTwiceRequestsTheDeletionOnce) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(Feature::DeleteTapped{}, [](State& s) { s.isConfirmingDelete = true; });
    store.send(Feature::DeleteConfirmed{}, [](State& s) {
        s.isConfirmingDelete = false;
        s.isDeleting = true;
    });
    store.receive<Feature::Delegate::DeleteRequested>();
    store.send(Feature::DeleteConfirmed{});
    store.send(Feature::DeleteTapped{});  // a deletion is under way
    store.send(Feature::DeleteFailed{Feature::DeleteProblem::refused}, [](State& s) {
        s.isDeleting = false;
        s.deleteProblem = Feature::DeleteProblem::refused;
    });
    store.send(Feature::DeleteTapped{}, [](State& s) { s.isConfirmingDelete = true; });
    store.send(Feature::DeleteCancelled{}, [](State& s) { s.isConfirmingDelete = false; });
}

TEST(MeetingFeature, ResumingEndsWhenTheRecordingStartsOrFails) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(Feature::ResumeTapped{}, [](State& s) { s.isResuming = true; });
    store.receive<Feature::Delegate::ResumeRequested>();
    store.send(Feature::ResumeTapped{});
    store.send(Feature::DeleteTapped{});  // not while resuming
    store.send(Feature::ResumeFailed{}, [](State& s) {
        s.isResuming = false;
        s.resumeProblem = true;
    });
    store.send(Feature::ResumeTapped{}, [](State& s) {
        s.isResuming = true;
        s.resumeProblem = false;
    });
    store.receive<Feature::Delegate::ResumeRequested>();

    // The root's write once the resumed recording runs ends the resume: Delete works again after it.
    State recording = store.state();
    recording.setRecording(true);
    EXPECT_FALSE(recording.isResuming);
    EXPECT_TRUE(recording.isRecording);
    TestStore<Feature> after(recording, {}, world.deps());
    after.send(Feature::ResumeTapped{});  // a recording runs
    after.send(Feature::DeleteTapped{}, [](State& s) { s.isConfirmingDelete = true; });

    State other(someoneElses());
    TestStore<Feature> theirs(other, {}, world.deps());
    theirs.send(Feature::ResumeTapped{});
}

TEST(MeetingFeature, RetryShowsTheWritingStateOrItsProblem) {
    using client_core::RetryOutcome;
    struct Case {
        RetryOutcome outcome;
        std::function<void(State&)> after;
    };
    const std::vector<Case> cases = {
        {RetryOutcome::Accepted,
         [](State& s) {
             s.enhanced = EnhancedNote{EnhancedState::Generating, std::nullopt, std::nullopt, 0};
         }},
        {RetryOutcome::Refreshed, [](State&) {}},
        {RetryOutcome::Unreachable, [](State& s) { s.retryProblem = Feature::RetryProblem::offline; }},
        {RetryOutcome::Failed, [](State& s) { s.retryProblem = Feature::RetryProblem::refused; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        World world;
        world.retry = c.outcome;
        State start = readyScreen();
        start.enhanced = note(EnhancedState::Failed, "old", 5);
        start.retryProblem = Feature::RetryProblem::refused;
        TestStore<Feature> store(start, {}, world.deps());
        store.send(Feature::RetryTapped{}, [](State& s) {
            s.retrying = true;
            s.retryProblem = std::nullopt;
        });
        store.receive<Feature::RetryFinished>([&](State& s) {
            s.retrying = false;
            c.after(s);
        });
        EXPECT_EQ(world.take(), (Calls{"retryEnhance"}));
    }
    World world;
    State running = readyScreen();
    running.retrying = true;
    TestStore<Feature> store(running, {}, world.deps());
    store.send(Feature::RetryTapped{});
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, CopyTakesTheShownPanesText) {
    World world;
    Log::Capture log;
    State s = readyScreen();
    TestStore<Feature> store(s, {}, world.deps());
    store.send(Feature::CopyTapped{});
    store.send(Feature::TabSelected{Tab::myNotes}, [](State& st) { st.tab = Tab::myNotes; });
    store.send(Feature::CopyTapped{});
    store.send(Feature::TabSelected{Tab::transcript}, [](State& st) { st.tab = Tab::transcript; });
    store.send(Feature::CopyTapped{});
    EXPECT_EQ(world.take(), (Calls{"copy ai", "copy hello"}));
    EXPECT_EQ(log.messages("meetings"),
              (std::vector<std::string>{"notes of meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF copied",
                                        "myNotes of meeting 6F9619FF-8B86-D011-B42D-00C04FC964FF copied"}));
}

TEST(MeetingFeature, ReviewingSuggestionsAsksTheParent) {
    World world;
    TestStore<Feature> store(State(meeting()), {}, world.deps());
    store.send(Feature::SuggestionsReviewTapped{});
    store.receive<Feature::Delegate::ReviewSuggestions>(
        [](const Feature::Delegate::ReviewSuggestions& r) { return r.meeting == kMeeting; });
}

namespace {

// Presents one meeting screen, so that the screen's dismiss is seen.
struct Host {
    struct State {
        feature::Presented<MeetingFeature::State> screen;
        FEATURE_FIELDS(State, screen)
    };
    struct Screen {
        feature::PresentationAction<MeetingFeature::Action> action;
    };
    using Action = std::variant<Screen>;

    feature::Effect<Action> reduce(State& state, const Action& action) {
        return feature::Compose(state, action).ifLet<Screen>(&State::screen, MeetingFeature{}).done();
    }
};

}  // namespace

TEST(MeetingFeature, LeavingWithBothEditsPendingWritesThemThenCloses) {
    World world;
    Host::State start;
    start.screen = readyScreen();
    TestStore<Host> store(start, {}, world.deps());
    store.send(Host::Screen{notesEdit("n")}, [](Host::State& s) {
        s.screen->meeting.notes = "n";
        s.screen->hasPendingEdit = true;
    });
    store.send(Host::Screen{enhancedEdit("e")}, [](Host::State& s) {
        s.screen->enhancedBody = "e";
        s.screen->hasPendingEnhancedEdit = true;
    });
    world.clock->advance(feature::seconds(0.5));
    store.send(Host::Screen{Feature::BackTapped{}});
    store.receive<Edited>([](Host::State& s) { s.screen->hasPendingEdit = false; });
    store.receive<Feature::EnhancedSaved>([](Host::State& s) {
        s.screen->hasPendingEnhancedEdit = false;
        s.screen->enhanced->body = "e";
    });
    store.receive<feature::Dismiss>([](Host::State& s) { s.screen = std::nullopt; });
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|n|3", "updateEnhanced e|5"}));
    world.clock->advance(feature::seconds(2));  // the cancelled waits write nothing more
    EXPECT_TRUE(world.calls.empty());
}

TEST(MeetingFeature, LeavingWithNothingPendingClosesAtOnce) {
    World world;
    Host::State start;
    start.screen = State(meeting());
    TestStore<Host> store(start, {}, world.deps());
    store.send(Host::Screen{Feature::BackTapped{}});
    store.receive<feature::Dismiss>([](Host::State& s) { s.screen = std::nullopt; });
    EXPECT_TRUE(world.calls.empty());
}

// A write that fails on the way out goes to the parent with the edit and the failure, so it is kept; the
// screen still closes and the other edit is written.
TEST(MeetingFeature, LeavingHandsAFailedWriteToTheParentAndStillCloses) {
    World world;
    world.notesFailure = StorageFailure(StorageFailure::Case::diskFull);
    Host::State start;
    start.screen = readyScreen();
    start.screen->meeting.notes = "n";
    start.screen->hasPendingEdit = true;
    start.screen->enhancedBody = "e";
    start.screen->hasPendingEnhancedEdit = true;
    TestStore<Host> store(start, {}, world.deps());
    store.send(Host::Screen{Feature::BackTapped{}});
    store.receive<Feature::EnhancedSaved>([](Host::State& s) {
        s.screen->hasPendingEnhancedEdit = false;
        s.screen->enhanced->body = "e";
    });
    Meeting kept = meeting();
    kept.notes = "n";
    store.receive<MeetingFeature::Delegate::LeftUnsaved>(
        [&](const MeetingFeature::Delegate::LeftUnsaved& left) {
            return left == MeetingFeature::Delegate::LeftUnsaved{
                               kMeeting, kept, std::nullopt, StorageFailure(StorageFailure::Case::diskFull)};
        });
    store.receive<feature::Dismiss>([](Host::State& s) { s.screen = std::nullopt; });
    EXPECT_EQ(world.take(), (Calls{"updateNotes Standup|n|3", "updateEnhanced e|5"}));
}

// A screen opened over edits that an earlier one could not write writes them again at once, and a written
// copy clears the failure it showed.
TEST(MeetingFeature, OpeningOverHandedBackEditsWritesThemAndClearsTheFailure) {
    World world;
    State start(meeting());
    start.meeting.notes = "kept";
    start.hasPendingEdit = true;
    start.unsavedFailure = StorageFailure(StorageFailure::Case::diskFull);
    TestStore<Feature> store(start, {}, world.deps());
    store.exhaustivity = feature::Exhaustivity::off;
    store.send(Feature::Appeared{});
    store.receive<Edited>([](State& s) {
        s.hasPendingEdit = false;
        s.unsavedFailure = std::nullopt;
    });
    const Calls calls = world.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "updateNotes Standup|kept|3"), calls.end());
}
