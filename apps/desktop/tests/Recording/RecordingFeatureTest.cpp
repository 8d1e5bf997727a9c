// The recording feature through the exhaustive test store on a test clock, the date moving with the clock:
// the debounced autosave and its failure, copies from elsewhere, the transcript merge, the stop
// confirmation, the capture run with its tick and its stop, the automatic stop, the microphone switch, the
// feeds, the restore of a resumed meeting and the placement of the note.
#include "Audio/SoundSettingsClient.hpp"
#include "Base/Log.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Recording/RecordingFeature.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using feature::Task;
using feature::TestStore;
using Feature = RecordingFeature;
using State = RecordingFeature::State;
using Delegate = RecordingFeature::Delegate;
using Editing = NoteEditingFeature;
using Calls = std::vector<std::string>;

const QUuid kMeeting = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
const QUuid kTeam = QUuid("{0b8c2a3e-0000-4000-8000-0000000000aa}");
const QUuid kOtherTeam = QUuid("{0b8c2a3e-0000-4000-8000-0000000000bb}");
const QUuid kFolder = QUuid("{0b8c2a3e-0000-4000-8000-0000000000f1}");
const QUuid kOtherFolder = QUuid("{0b8c2a3e-0000-4000-8000-0000000000f2}");
const feature::Date kStart{1'800'000'000};
const std::string kMeetingText = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

TranscriptEntry line(AudioChannel channel, std::uint64_t seq, double offset, std::string text = "words",
                     bool committed = true, std::string meeting = kMeetingText) {
    TranscriptEntry e;
    e.id = TranscriptEntry::makeID(channel, seq);
    e.meetingId = std::move(meeting);
    e.speaker = channel == AudioChannel::Mic ? Speaker::me : Speaker::them;
    e.offset = offset;
    e.text = std::move(text);
    e.lineSeq = seq;
    e.committed = committed;
    return e;
}

std::vector<double> offsets(const TranscriptLines& lines) {
    std::vector<double> out;
    for (const auto& l : lines) out.push_back(l.offset);
    return out;
}

Feature::NoteEditing editing(Editing::Action action) {
    return {std::move(action)};
}

Feature::NoteEditing notesEdit(std::string notes) {
    return editing(Editing::Binding{Editing::Binding::SetNotes{std::move(notes)}});
}

bool is(const Delegate& d, auto c) {
    return std::holds_alternative<decltype(c)>(d.action) && std::get<decltype(c)>(d.action) == c;
}

// The capture, devices, store, sync, preferences and settings the feature talks to. Every call is written
// down as text; the date is kStart plus the test clock's time, so "at 12" is twelve seconds in.
struct World {
    std::shared_ptr<feature::TestClock> clock = std::make_shared<feature::TestClock>();
    Calls calls;
    std::optional<CaptureEventStream> capture;
    bool captureBusy = false;  // another capture runs: the stream ends at once
    feature::Duration switchDelay{0};
    std::optional<std::string> defaultUID;
    std::optional<StorageFailure> notesFailure;
    std::optional<StorageFailure> placeFailure;
    bool transcriptFails = false;
    std::vector<TranscriptEntry> storedLines;
    std::vector<ResumptionMarker> markers;
    InputChoice storedChoice = InputChoice::automatic();
    std::optional<feature::AsyncStream<TranscriptEntry>::Continuation> lines;
    std::optional<feature::AsyncStream<LiveStatusEntry>::Continuation> statuses;
    std::optional<feature::AsyncStream<std::vector<AudioInputDevice>>::Continuation> inputs;
    std::optional<feature::AsyncStream<std::vector<CallInput>>::Continuation> calls_;

    double seconds() const { return std::chrono::duration<double>(clock->now()).count(); }
    std::string at() const { return " at " + std::to_string(static_cast<int>(seconds())); }
    feature::Date date() const { return kStart + seconds(); }

    static Task<void> stop(World* w) {
        w->calls.push_back("stop" + w->at());
        // The capture's last reading comes out while it stops, before stop returns.
        w->capture->yield(CaptureEvent::micLevel(0));
        w->capture->finish();
        auto drain = [] {};
        co_await feature::blocking(drain);
    }
    static Task<void> select(World* w, std::optional<std::string> uid) {
        w->calls.push_back("selectInput " + uid.value_or("none"));
        if (w->switchDelay.count() > 0) co_await w->clock->sleep(w->switchDelay);
        w->calls.push_back("selected " + uid.value_or("none"));
    }
    static Task<void> write(World* w, std::string call, std::optional<StorageFailure> failure) {
        w->calls.push_back(std::move(call));
        if (failure) throw *failure;
        co_return;
    }
    static Task<std::vector<TranscriptEntry>> transcript(World* w) {
        w->calls.push_back("transcript");
        if (w->transcriptFails) throw StorageFailure(StorageFailure::Case::corrupted);
        co_return w->storedLines;
    }
    static Task<std::vector<ResumptionMarker>> resumptions(World* w) {
        w->calls.push_back("resumptions");
        co_return w->markers;
    }
    template <class T>
    static feature::AsyncStream<T> feed(std::optional<typename feature::AsyncStream<T>::Continuation>& slot) {
        auto [stream, continuation] = feature::AsyncStream<T>::make();
        slot = continuation;
        return std::move(stream);
    }

    std::function<void(feature::DependencyValues&)> deps() {
        return [this](feature::DependencyValues& d) {
            World* w = this;
            d.clock = clock;
            d.now = [w] { return w->date(); };

            AudioCaptureClient capture = AudioCaptureClient::testValue();
            capture.start = [w](QUuid meeting, std::uint64_t startSample) {
                w->calls.push_back("start " + meeting.toString(QUuid::WithoutBraces).toStdString() + " " +
                                   std::to_string(startSample));
                if (w->captureBusy) return CaptureEventStream::finished();
                w->capture = CaptureEventStream();
                return *w->capture;
            };
            capture.stop = [w] { return stop(w); };
            capture.selectInput = [w](std::optional<std::string> uid) { return select(w, std::move(uid)); };
            d.set<AudioCaptureClient>(capture);

            AudioDevicesClient devices = AudioDevicesClient::testValue();
            devices.inputs = [w] { return feed<std::vector<AudioInputDevice>>(w->inputs); };
            devices.callInputs = [w] { return feed<std::vector<CallInput>>(w->calls_); };
            devices.defaultInputUID = [w] { return w->defaultUID; };
            d.set<AudioDevicesClient>(devices);

            MeetingStoreClient store = MeetingStoreClient::testValue();
            store.updateNotes = [w](QUuid, std::string title, std::string notes, feature::Date editedAt,
                                    std::int64_t base) {
                const double s = editedAt.timeIntervalSince(kStart);
                return write(w,
                             "updateNotes " + title + "|" + notes + "|" + std::to_string(base) + " at " +
                                 std::to_string(s).substr(0, std::to_string(s).find('.') + 2),
                             w->notesFailure);
            };
            store.transcript = [w](QUuid) { return transcript(w); };
            store.place = [w](QUuid, QUuid team, std::optional<QUuid> folder) {
                return write(w,
                             "place " + team.toString(QUuid::WithoutBraces).toStdString() + " " +
                                 (folder ? folder->toString(QUuid::WithoutBraces).toStdString() : "none"),
                             w->placeFailure);
            };
            d.set<MeetingStoreClient>(store);

            MeetingSyncClient sync = MeetingSyncClient::testValue();
            sync.transcripts = [w] { return feed<TranscriptEntry>(w->lines); };
            sync.liveStatuses = [w] { return feed<LiveStatusEntry>(w->statuses); };
            sync.resumptions = [w](QUuid) { return resumptions(w); };
            d.set<MeetingSyncClient>(sync);

            RecordingPreferencesClient prefs = RecordingPreferencesClient::testValue();
            prefs.inputChoice = [w] { return w->storedChoice; };
            prefs.setInputChoice = [w](InputChoice choice) {
                w->calls.push_back("setInputChoice " +
                                   (choice.deviceUID() ? *choice.deviceUID() : "automatic"));
            };
            prefs.setMarkerY = [w](double y) { w->calls.push_back("setMarkerY " + std::to_string(y)); };
            d.set<RecordingPreferencesClient>(prefs);

            SoundSettingsClient settings;
            settings.open = [w](AudioChannel channel) {
                w->calls.push_back(std::string("open settings ") + std::string(channelName(channel)));
            };
            d.set<SoundSettingsClient>(settings);
        };
    }

    void advance(double s) { clock->advance(feature::seconds(s)); }
    // Ends the four feeds, as dropping the state does.
    void endFeeds() {
        lines->finish();
        statuses->finish();
        inputs->finish();
        calls_->finish();
    }
    Calls take() { return std::exchange(calls, {}); }
};

State recording() {
    return State(kMeeting, kStart, kTeam);
}

// A started recording whose feeds and capture run; the capture has reported nothing yet.
void start(TestStore<Feature>& store, World& world) {
    store.send(Feature::StartCapture{});
    EXPECT_EQ(world.take(),
              (Calls{"start " + QUuid(kMeeting).toString(QUuid::WithoutBraces).toStdString() + " 0"}));
}

}  // namespace

TEST(RecordingFeature, AFreshStateAndItsDerivedValues) {
    const State s = recording();
    EXPECT_TRUE(s.title.empty() && s.notes.empty() && s.transcript.empty());
    EXPECT_EQ(s.notesVersion, 0);
    EXPECT_EQ(s.teamName, "Personal");
    EXPECT_EQ(s.stopMinutes, 1);
    EXPECT_EQ(s.inputChoice, InputChoice::automatic());
    EXPECT_FALSE(s.resumed || s.conflict || s.markerY || s.activeInput || s.hasBegun || s.isConfirmingStop);
    EXPECT_EQ(s.timerStart(), kStart);
    EXPECT_EQ(s.runStart(), kStart);

    State folders = recording();
    folders.folders = {Folder{kFolder, kTeam, "Design", 0}};
    folders.folderID = kOtherFolder;  // another team's folder
    EXPECT_EQ(folders.selectedFolder(), std::nullopt);
    folders.folderID = kFolder;
    ASSERT_TRUE(folders.selectedFolder());
    EXPECT_EQ(folders.selectedFolder()->name, "Design");
}

TEST(RecordingFeature, TimerStartDropsFractionsOfAMillisecond) {
    const struct {
        double prior;
        double back;
    } cases[] = {{90.0009, 90.000}, {90.0019, 90.001}, {0, 0}, {3600, 3600}};
    for (const auto& c : cases) {
        State s = recording();
        const feature::Date at = kStart + 7200;
        s.resumed = Feature::Resumed{48000, feature::seconds(c.prior), at};
        EXPECT_DOUBLE_EQ(s.timerStart().seconds, (at - c.back).seconds) << c.prior;
        EXPECT_EQ(s.runStart(), at);
    }
}

TEST(RecordingFeature, ThreeEditsWithinASecondWriteOnceASecondAfterTheLast) {
    World world;
    TestStore<Feature> store(recording(), {}, world.deps());
    store.send(editing(Editing::Conflicted{"Bea"}), [](State& s) { s.conflict = Editing::Conflict{"Bea"}; });
    store.send(notesEdit("a"), [](State& s) {
        s.notes = "a";
        s.hasPendingEdit = true;
        s.conflict = std::nullopt;
    });
    world.advance(0.4);
    store.send(editing(Editing::Binding{Editing::Binding::SetTitle{"Plan"}}),
               [](State& s) { s.title = "Plan"; });
    world.advance(0.4);
    store.send(notesEdit("abc"), [](State& s) { s.notes = "abc"; });
    world.advance(0.9);
    EXPECT_EQ(world.take(), Calls{}) << "nothing is written before a second has passed since the last edit";
    world.advance(0.1);
    EXPECT_EQ(world.take(), (Calls{"updateNotes Plan|abc|0 at 1.8"}));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::NotesStored{}); });
    world.advance(5);
    EXPECT_EQ(world.take(), Calls{});
}

TEST(RecordingFeature, ACopyFromElsewhereWinsOverAPendingEdit) {
    const struct {
        bool pending;
        std::optional<std::string> editor;
        std::optional<Editing::Conflict> conflict;
    } cases[] = {
        {true, "Bea", Editing::Conflict{"Bea"}},
        {true, std::nullopt, Editing::Conflict{std::nullopt}},
        {false, "Bea", std::nullopt},
    };
    for (const auto& c : cases) {
        World world;
        TestStore<Feature> store(recording(), {}, world.deps());
        if (c.pending) {
            store.send(notesEdit("mine"), [](State& s) {
                s.notes = "mine";
                s.hasPendingEdit = true;
            });
        }
        client_core::NotesCopy copy{"Theirs", "their notes", 4, std::nullopt, c.editor};
        store.send(editing(Editing::NotesReplaced{copy}), [&](State& s) {
            s.conflict = c.conflict;
            s.title = "Theirs";
            s.notes = "their notes";
            s.notesVersion = 4;
            s.hasPendingEdit = false;
        });
        world.advance(2);
        EXPECT_EQ(world.take(), Calls{}) << "the replaced edit is never written";
    }
}

TEST(RecordingFeature, AFailedAutosaveKeepsTheEditPendingUntilAWriteSucceeds) {
    World world;
    world.notesFailure = StorageFailure(StorageFailure::Case::diskFull);
    Log::Capture log;
    TestStore<Feature> store(recording(), {}, world.deps());
    store.send(notesEdit("a"), [](State& s) {
        s.notes = "a";
        s.hasPendingEdit = true;
    });
    world.advance(1);
    EXPECT_EQ(world.take(), (Calls{"updateNotes |a|0 at 1.0"}));
    EXPECT_TRUE(log.contains("recording", "notes of recording " + kMeetingText + " not autosaved: diskFull"));
    // The root is told, so the page's banner says so and the write is tried again.
    store.receive<Editing::NotesSaveFailed>();
    store.receive<Editing::Delegate>();
    store.receive<Delegate>([](const Delegate& d) {
        return is(d, Delegate::StorageFailed{StorageFailure(StorageFailure::Case::diskFull)});
    });

    world.notesFailure.reset();
    store.send(notesEdit("ab"), [](State& s) { s.notes = "ab"; });
    // A save of older texts while the user typed on keeps the edit pending.
    store.send(editing(Editing::NotesSaved{"", "a"}));
    store.receive<Editing::Delegate>();
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::NotesStored{}); });
    world.advance(1);
    EXPECT_EQ(world.take(), (Calls{"updateNotes |ab|0 at 2.0"}));
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::NotesStored{}); });

    // A retry writes nothing while nothing is pending, and a pending edit at once, in place of its autosave.
    store.send(editing(Editing::SaveRetried{}));
    EXPECT_EQ(world.take(), Calls{});
    store.receive<Editing::Delegate>();
    store.send(notesEdit("abc"), [](State& s) {
        s.notes = "abc";
        s.hasPendingEdit = true;
    });
    store.send(editing(Editing::SaveRetried{}));
    EXPECT_EQ(world.take(), (Calls{"updateNotes |abc|0 at 2.0"}));
    store.receive<Editing::Delegate>();
    store.receive<Editing::NotesSaved>([](State& s) { s.hasPendingEdit = false; });
    store.receive<Editing::Delegate>();
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::NotesStored{}); });
    world.advance(2);
    EXPECT_EQ(world.take(), Calls{}) << "the autosave the retry replaced writes nothing";
}

TEST(RecordingFeature, TranscriptLinesMergeByOffsetAndOnlyThisMeetingsCount) {
    const auto mic = AudioChannel::Mic;
    const auto sys = AudioChannel::System;
    const struct Case {
        const char* name;
        std::vector<TranscriptEntry> before;
        TranscriptEntry arriving;
        std::vector<double> after;
    } cases[] = {
        {"between the equal and the greater offset",
         {line(mic, 1, 10), line(mic, 2, 12), line(mic, 3, 15)},
         line(sys, 1, 12),
         {10, 12, 12, 15}},
        {"an updated line moves to its new place",
         {line(mic, 1, 10), line(mic, 2, 12), line(sys, 1, 12), line(mic, 3, 15)},
         line(sys, 1, 16),
         {10, 12, 15, 16}},
        {"an interim line with empty text is withdrawn",
         {line(mic, 1, 10), line(mic, 2, 12, "partial", false)},
         line(mic, 2, 12, "", false),
         {10}},
        {"an empty committed line stays", {line(mic, 1, 10)}, line(mic, 2, 11, "", true), {10, 11}},
        {"a line of another meeting is ignored",
         {line(mic, 1, 10)},
         line(mic, 2, 5, "x", true, "0B8C2A3E-0000-4000-8000-0000000000AA"),
         {10}},
        {"this meeting in lower case counts",
         {line(mic, 1, 10)},
         line(mic, 2, 5, "x", true, "6f9619ff-8b86-d011-b42d-00c04fc964ff"),
         {5, 10}},
        {"a meeting id that is no UUID is ignored",
         {line(mic, 1, 10)},
         line(mic, 2, 5, "x", true, "nope"),
         {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = recording();
        s.transcript = feature::IdentifiedArray<TranscriptEntry>(c.before);
        TestStore<Feature> store(s, {}, World().deps());
        store.exhaustivity = feature::Exhaustivity::off;
        store.send(Feature::TranscriptLineReceived{c.arriving});
        EXPECT_EQ(offsets(store.state().transcript), c.after);
        if (const auto* kept = store.state().transcript.find(c.arriving.id)) {
            EXPECT_EQ(*kept, c.arriving);
        }
    }
}

// Hundreds of lines over many blocks, arriving out of order, revised, moved and withdrawn: after each the
// lines read as a plain list merged the same way would, every line is found by its id, and the state
// before the write (held as the store holds it) still reads as it did.
TEST(RecordingFeature, ManyLinesMergeLikeAPlainListAndLeaveTheEarlierStateAsItWas) {
    std::vector<TranscriptEntry> plain;
    const auto mergePlain = [&plain](const TranscriptEntry& entry) {
        auto at = std::find_if(plain.begin(), plain.end(), [&](const auto& l) { return l.id == entry.id; });
        if (!entry.committed && entry.text.empty()) {
            if (at != plain.end()) plain.erase(at);
            return;
        }
        if (at != plain.end()) {
            const bool afterPrevious = at == plain.begin() || std::prev(at)->offset <= entry.offset;
            const bool beforeNext = std::next(at) == plain.end() || std::next(at)->offset > entry.offset;
            if (afterPrevious && beforeNext) {
                *at = entry;
                return;
            }
            plain.erase(at);
        }
        plain.insert(std::upper_bound(plain.begin(), plain.end(), entry.offset,
                                      [](double offset, const auto& l) { return offset < l.offset; }),
                     entry);
    };
    State state = recording();
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1'103'515'245u + 12'345u;
        return (seed >> 8) % n;
    };
    std::uint64_t seq = 0;
    for (int step = 0; step < 900; ++step) {
        SCOPED_TRACE(step);
        TranscriptEntry entry;
        const std::uint32_t kind = plain.empty() ? 0 : next(10);
        if (kind < 6) {  // a new line, most near the end, some far before it
            const double last = plain.empty() ? 0 : plain.back().offset;
            const double offset = next(4) == 0 ? static_cast<double>(next(1000)) / 4 : last + next(3);
            const AudioChannel channel = next(2) ? AudioChannel::Mic : AudioChannel::System;
            const bool committed = next(3) != 0;
            ++seq;
            entry = line(channel, seq, offset, "line " + std::to_string(seq), committed);
        } else {  // a revision of a line: new text, a new place, or withdrawn while interim
            entry = plain[next(static_cast<std::uint32_t>(plain.size()))];
            entry.committed = next(2) != 0;
            entry.text = kind == 9 && !entry.committed ? "" : entry.text + "+";
            if (kind == 8) entry.offset = static_cast<double>(next(1000)) / 4;
        }
        const State before = state;
        const std::vector<TranscriptEntry> was = plain;
        (void)Feature().reduce(state, Feature::TranscriptLineReceived{entry});
        mergePlain(entry);
        ASSERT_TRUE(std::equal(state.transcript.begin(), state.transcript.end(), plain.begin(), plain.end()));
        ASSERT_TRUE(std::equal(before.transcript.begin(), before.transcript.end(), was.begin(), was.end()));
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(state.transcript.indexOf(plain[i].id), static_cast<std::ptrdiff_t>(i));
            ASSERT_EQ(&state.transcript[i], state.transcript.find(plain[i].id));
        }
    }
    EXPECT_GT(state.transcript.size(), 3 * TranscriptLines::kBlock);
}

TEST(RecordingFeature, EveryTranscriptWriteIsAChangeEvenWhenTheLinesStayTheSame) {
    State before = recording();
    before.transcript = feature::IdentifiedArray<TranscriptEntry>({line(AudioChannel::Mic, 1, 10)});
    State after = before;
    EXPECT_FALSE(feature::changes(before, after).any());
    auto effect = Feature().reduce(after, Feature::TranscriptLineReceived{line(AudioChannel::Mic, 1, 10)});
    EXPECT_TRUE(effect.isNone());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(feature::changes(before, after).test(feature::fieldIndex(&State::transcript)));
}

TEST(RecordingFeature, RestoredLinesJoinByOffsetAndALiveLineWins) {
    World world;
    State s = recording();
    const TranscriptEntry live = line(AudioChannel::Mic, 2, 12, "live");
    s.transcript = feature::IdentifiedArray<TranscriptEntry>({live});
    s.resumptions = {ResumptionMarker{kStart, 1}};
    TestStore<Feature> store(s, {}, world.deps());
    const std::vector<ResumptionMarker> markers = {ResumptionMarker{kStart + 60, 60}};
    store.send(Feature::TranscriptRestored{{line(AudioChannel::Mic, 2, 12, "stored"),
                                            line(AudioChannel::System, 1, 20), line(AudioChannel::Mic, 1, 3)},
                                           markers},
               [&](State& s) {
                   s.transcript = feature::IdentifiedArray<TranscriptEntry>(
                       {line(AudioChannel::Mic, 1, 3), live, line(AudioChannel::System, 1, 20)});
                   s.resumptions = markers;
               });
}

TEST(RecordingFeature, AStopTappedEarlyAsksWithTheRunsWholeMinutes) {
    const struct {
        double elapsed;
        std::optional<std::int64_t> asks;  // none: stops at once
    } cases[] = {
        {0, 1}, {-5, 1}, {30, 1}, {119, 1}, {120, 2}, {299, 4}, {300, std::nullopt}, {1000, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        World world;
        State s(kMeeting, kStart - c.elapsed, kTeam);
        s.stopMinutes = 7;
        TestStore<Feature> store(s, {}, world.deps());
        if (c.asks) {
            store.send(Feature::StopTapped{}, [&](State& s) {
                s.isConfirmingStop = true;
                s.stopMinutes = *c.asks;
            });
            store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopAsked{}); });
            store.send(Feature::StopCancelled{}, [](State& s) { s.isConfirmingStop = false; });
            EXPECT_EQ(world.take(), Calls{});
        } else {
            world.capture = CaptureEventStream();
            store.send(Feature::StopTapped{});
            store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopRequested{}); });
            EXPECT_EQ(world.take(), (Calls{"stop at 0"}));
        }
    }

    // Only the run since the resume counts.
    World world;
    State resumed(kMeeting, kStart - 7200, kTeam);
    resumed.resumed = Feature::Resumed{0, feature::seconds(3600), kStart - 120};
    TestStore<Feature> store(resumed, {}, world.deps());
    store.send(Feature::StopTapped{}, [](State& s) {
        s.isConfirmingStop = true;
        s.stopMinutes = 2;
    });
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopAsked{}); });
}

TEST(RecordingFeature, AStopAfterTwelveSecondsEndsTheTickAndDeliversTheLastEvents) {
    World world;
    world.storedChoice = InputChoice::device("usb");
    Log::Capture log;
    TestStore<Feature> store(recording(), {}, world.deps());
    store.send(Feature::StartCapture{}, [](State& s) { s.inputChoice = InputChoice::device("usb"); });
    EXPECT_EQ(world.take(), (Calls{"start 6f9619ff-8b86-d011-b42d-00c04fc964ff 0"}));

    world.capture->yield(CaptureEvent::capturing(AudioChannel::Mic));
    store.receive<Feature::CaptureEvent>();
    world.capture->yield(CaptureEvent::micLevel(0.5f));
    store.receive<Feature::CaptureEvent>([](State& s) { s.micLevel = 0.5f; });
    world.advance(5);
    store.receive<Feature::AutoStopTick>();
    world.advance(5);
    store.receive<Feature::AutoStopTick>();
    world.advance(2);

    store.send(Feature::StopConfirmed{});
    EXPECT_EQ(world.take(), (Calls{"stop at 12"}));
    store.receive<Feature::CaptureEvent>([](State& s) { s.micLevel = 0; });
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopRequested{}); });
    world.advance(20);
    EXPECT_TRUE(log.contains("recording", "recording " + kMeetingText + " capturing mic"));
    EXPECT_TRUE(log.contains("recording", "recording " + kMeetingText + " stopping"));

    world.endFeeds();
}

TEST(RecordingFeature, ACaptureStreamThatEndsAtOnceGivesNoTick) {
    World world;
    world.captureBusy = true;
    TestStore<Feature> store(recording(), {}, world.deps());
    start(store, world);
    world.advance(30);
    EXPECT_EQ(world.clock->sleepers(), 0u);
    world.endFeeds();
}

TEST(RecordingFeature, TheAutomaticStopTellsTheRootStrictlyBeforeTheStop) {
    World world;
    Log::Capture log;
    State s = recording();
    s.autoStop.hadCall = true;
    TestStore<Feature> store(s, {}, world.deps());
    start(store, world);
    store.send(Feature::CallInputsChanged{{}}, [](State& s) {
        s.autoStop.callGoneAt = std::chrono::time_point_cast<AutoStop::Date::duration>(
            AutoStop::Date(std::chrono::seconds(1'800'000'000)));
    });
    store.send(Feature::StopTapped{}, [](State& s) { s.isConfirmingStop = true; });
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopAsked{}); });
    for (int tick = 0; tick < 5; ++tick) {
        world.advance(5);
        store.receive<Feature::AutoStopTick>();
    }
    EXPECT_EQ(world.take(), Calls{});
    world.advance(5);  // 30 s after the call ended
    store.receive<Feature::AutoStopTick>();
    store.receive<Delegate>(
        [](const Delegate& d) { return is(d, Delegate::StoppedByItself{StopReason::callEnded}); });
    // The root heard why before the stop itself was reduced.
    store.receive<Feature::StopNow>([](State& s) { s.isConfirmingStop = false; });
    store.receive<Feature::CaptureEvent>();
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StopRequested{}); });
    EXPECT_EQ(world.take(), (Calls{"stop at 30"}));
    EXPECT_TRUE(log.contains("recording", "recording " + kMeetingText + " stopping by itself: callEnded"));
    world.endFeeds();
}

TEST(RecordingFeature, AMicrophoneSwitchCancelsTheOneInFlight) {
    World world;
    world.switchDelay = feature::seconds(1);
    world.defaultUID = "builtin";
    const AudioInputDevice builtin{"builtin", "Built-in"};
    const AudioInputDevice usb{"usb", "USB"};
    TestStore<Feature> store(recording(), {}, world.deps());
    store.send(Feature::InputsChanged{{builtin, usb}}, [&](State& s) {
        s.inputs = {builtin, usb};
        s.activeInput = builtin;
    });
    EXPECT_EQ(world.take(), (Calls{"selectInput builtin"}));
    world.advance(0.5);
    store.send(Feature::InputPicked{InputChoice::device("usb")}, [&](State& s) {
        s.inputChoice = InputChoice::device("usb");
        s.activeInput = usb;
    });
    world.advance(1);
    EXPECT_EQ(world.take(), (Calls{"setInputChoice usb", "selectInput usb", "selected usb"}));

    // The same device, renamed: no switch. A choice that is absent falls back to the default.
    const AudioInputDevice renamed{"usb", "USB headset"};
    store.send(Feature::InputsChanged{{builtin, renamed}}, [&](State& s) {
        s.inputs = {builtin, renamed};
        s.activeInput = renamed;
    });
    store.send(Feature::InputsChanged{{builtin}}, [&](State& s) {
        s.inputs = {builtin};
        s.activeInput = builtin;
    });
    world.advance(1);
    EXPECT_EQ(world.take(), (Calls{"selectInput builtin", "selected builtin"}));
    world.defaultUID.reset();
    store.send(Feature::InputsChanged{{}}, [](State& s) {
        s.inputs = {};
        s.activeInput = std::nullopt;
    });
    EXPECT_EQ(world.take(), Calls{});
}

TEST(RecordingFeature, FeedsForwardThisMeetingsStatusAndTheDevices) {
    World world;
    TestStore<Feature> store(recording(), {}, world.deps());
    start(store, world);
    world.statuses->yield({"0B8C2A3E-0000-4000-8000-0000000000AA", client_core::LiveStatus::Down});
    world.statuses->yield({"not a uuid", client_core::LiveStatus::Down});
    world.statuses->yield({"6f9619ff-8b86-d011-b42d-00c04fc964ff", client_core::LiveStatus::Down});
    store.receive<Feature::LiveStatusChanged>([](State& s) { s.liveTranscriptDown = true; });
    world.statuses->yield({kMeetingText, client_core::LiveStatus::Connecting});
    store.receive<Feature::LiveStatusChanged>([](State& s) { s.liveTranscriptDown = false; });
    world.lines->yield(line(AudioChannel::Mic, 1, 2));
    store.receive<Feature::TranscriptLineReceived>([](State& s) {
        s.transcript = feature::IdentifiedArray<TranscriptEntry>({line(AudioChannel::Mic, 1, 2)});
    });
    const CallInput zoom{42, "us.zoom.xos", "Zoom", {"usb"}};
    world.calls_->yield({zoom});
    store.receive<Feature::CallInputsChanged>([&](State& s) {
        s.callInputs = {zoom};
        s.autoStop.hadCall = true;
    });
    world.inputs->yield({AudioInputDevice{"usb", "USB"}});
    store.receive<Feature::InputsChanged>([](State& s) {
        s.inputs = {AudioInputDevice{"usb", "USB"}};
        s.activeInput = AudioInputDevice{"usb", "USB"};
    });
    EXPECT_EQ(world.take(), (Calls{"selectInput usb", "selected usb"}));
    world.endFeeds();
    world.capture->finish();
}

TEST(RecordingFeature, AResumedRecordingRestoresItsLinesANewOneDoesNot) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        World world;
        world.transcriptFails = fails;
        world.storedLines = {line(AudioChannel::Mic, 1, 3)};
        world.markers = {ResumptionMarker{kStart, 30}};
        State s = recording();
        s.resumed = Feature::Resumed{96000, feature::seconds(2), kStart};
        TestStore<Feature> store(s, {}, world.deps());
        store.send(Feature::StartCapture{});
        store.receive<Feature::TranscriptRestored>([&](State& s) {
            if (!fails) s.transcript = feature::IdentifiedArray<TranscriptEntry>(world.storedLines);
            s.resumptions = world.markers;
        });
        EXPECT_EQ(world.take(),
                  (Calls{"start 6f9619ff-8b86-d011-b42d-00c04fc964ff 96000", "transcript", "resumptions"}));
        world.endFeeds();
        world.capture->finish();
    }
}

TEST(RecordingFeature, PlacingTheNoteWritesOnlyOnceTheMeetingBegan) {
    World world;
    Log::Capture log;
    State s = recording();
    s.folders = {Folder{kFolder, kTeam, "Design", 0}};
    s.otherTeams = {PlacementTeam{kOtherTeam, "Acme", {Folder{kOtherFolder, kOtherTeam, "Sales", 0}}}};
    TestStore<Feature> store(s, {}, world.deps());
    store.send(editing(Editing::FolderPicked{kFolder}), [](State& s) { s.folderID = kFolder; });
    store.receive<Editing::Delegate>();
    store.send(editing(Editing::FolderPicked{kFolder}));
    store.send(editing(Editing::TeamPicked{kOtherTeam, kFolder}));    // a folder of another team
    store.send(editing(Editing::TeamPicked{kFolder, std::nullopt}));  // not a team on offer
    EXPECT_EQ(world.take(), Calls{});

    State begun = store.state();
    begun.hasBegun = true;
    TestStore<Feature> after(begun, {}, world.deps());
    world.placeFailure = StorageFailure(StorageFailure::Case::diskFull);
    after.send(editing(Editing::TeamPicked{kOtherTeam, kOtherFolder}), [&](State& s) {
        s.otherTeams = {PlacementTeam{kTeam, "Personal", {Folder{kFolder, kTeam, "Design", 0}}}};
        s.teamID = kOtherTeam;
        s.teamName = "Acme";
        s.folders = {Folder{kOtherFolder, kOtherTeam, "Sales", 0}};
        s.folderID = kOtherFolder;
    });
    after.receive<Editing::Delegate>();
    EXPECT_EQ(world.take(),
              (Calls{"place 0b8c2a3e-0000-4000-8000-0000000000bb 0b8c2a3e-0000-4000-8000-0000000000f2"}));
    EXPECT_TRUE(log.contains("recording", "the recording was not moved: diskFull"));
}

TEST(RecordingFeature, SmallActionsChangeTheirFieldsAndReport) {
    World world;
    TestStore<Feature> store(recording(), {}, world.deps());
    store.send(Feature::CaptureEvent{CaptureEvent::denied(AudioChannel::Mic)},
               [](State& s) { s.missingChannels = {AudioChannel::Mic}; });
    store.send(Feature::CaptureEvent{CaptureEvent::failed(AudioChannel::System)}, [](State& s) {
        s.missingChannels = {AudioChannel::Mic, AudioChannel::System};
    });
    store.send(Feature::CaptureEvent{CaptureEvent::failed(AudioChannel::System)});
    store.send(Feature::CaptureEvent{CaptureEvent::capturing(AudioChannel::Mic)},
               [](State& s) { s.missingChannels = {AudioChannel::System}; });
    store.send(Feature::CaptureEvent{CaptureEvent::micLevel(0.1f)}, [](State& s) { s.micLevel = 0.1f; });
    store.send(Feature::CaptureEvent{CaptureEvent::systemLevel(0.05f)});
    store.send(Feature::CaptureEvent{CaptureEvent::storageFailed()});
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StorageFailed{}); });
    store.send(Feature::CaptureEvent{CaptureEvent::storageRecovered()});
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::StorageRecovered{}); });
    store.send(Feature::Focus{{"nope", "them:7"}}, [](State& s) {
        s.showsTranscript = true;
        s.focusedLine = TranscriptEntry::makeID(AudioChannel::System, 7);
    });
    store.send(Feature::TranscriptToggled{}, [](State& s) { s.showsTranscript = false; });
    store.send(Feature::Focus{{}}, [](State& s) {
        s.showsTranscript = true;
        s.focusedLine = std::nullopt;
    });
    store.send(Feature::TranscriptClosed{}, [](State& s) { s.showsTranscript = false; });
    store.send(Feature::MarkerHovered{true}, [](State& s) { s.isMarkerExpanded = true; });
    store.send(Feature::MarkerPlaced{0.4}, [](State& s) { s.markerY = 0.4; });
    store.send(Feature::MarkerMoved{0.2}, [](State& s) { s.markerY = 0.2; });
    store.send(Feature::OpenPrivacySettings{AudioChannel::System});
    store.send(Feature::BackTapped{});
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::HideRequested{}); });
    store.send(Feature::OpenTapped{});
    store.receive<Delegate>([](const Delegate& d) { return is(d, Delegate::ShowRequested{}); });
    store.send(editing(Editing::Conflicted{std::nullopt}),
               [](State& s) { s.conflict = Editing::Conflict{}; });
    store.send(editing(Editing::ConflictDismissed{}), [](State& s) { s.conflict = std::nullopt; });
    EXPECT_EQ(world.take(), (Calls{"setMarkerY 0.200000", "open settings system"}));
}

TEST(RecordingFeature, PrivacySettingsStartOnlyAFixedInstalledProgram) {
    using Command = std::optional<std::vector<std::string>>;
    const struct {
        std::vector<std::string> installed;
        Command command;
    } cases[] = {
        {{"gnome-control-center", "pavucontrol"}, Command({"/usr/bin/gnome-control-center", "sound"})},
        {{"pavucontrol"}, Command({"/usr/bin/pavucontrol"})},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const Command found = SoundSettingsClient::command([&c](const std::string& program) {
            const bool has = std::find(c.installed.begin(), c.installed.end(), program) != c.installed.end();
            return has ? "/usr/bin/" + program : std::string();
        });
        EXPECT_EQ(found, c.command);
    }
}

// The settings program may stay open long after: it must not hold a socket of ours.
TEST(RecordingFeature, TheSettingsProgramGetsNoneOfOurSockets) {
    int ours[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ours), 0);
    const QTemporaryDir dir;
    const QString listing = dir.filePath(QStringLiteral("fds"));
    const QString done = dir.filePath(QStringLiteral("done"));
    ASSERT_TRUE(SoundSettingsClient::start(
        {"/bin/sh", "-c",
         "ls -l /proc/$$/fd > '" + listing.toStdString() + "'; : > '" + done.toStdString() + "'"}));
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(done) && waited.elapsed() < 10'000) QThread::msleep(10);
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not run";
    const QString fds = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(fds.contains(QStringLiteral("socket:"))) << fds.toStdString();
    ::close(ours[0]);
    ::close(ours[1]);
    EXPECT_FALSE(SoundSettingsClient::start({"/nonexistent/settings"}));
}
