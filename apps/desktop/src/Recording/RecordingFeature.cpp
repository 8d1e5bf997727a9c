#include "Recording/RecordingFeature.hpp"

#include "Audio/SoundSettingsClient.hpp"
#include "Base/Log.hpp"
#include "Meetings/NoteEditing.hpp"
#include "Meetings/SourceKey.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Recording/InputResolution.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/attempt.hpp>
#include <feature/cancel.hpp>
#include <feature/compose.hpp>
#include <feature/dependencies.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

FEATURE_CASES_DEFINE(RecordingFeature::Action, Action);

namespace {

using Feature = RecordingFeature;
using State = RecordingFeature::State;
using Action = RecordingFeature::Action;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using CancelID = RecordingFeature::CancelID;
using feature::Task;

constexpr double kAutoStopTick = 5;   // seconds between checks of the automatic stop
constexpr double kConfirmStopBelow = 300;

const Log::Logger& recordingLog() {
    static const Log::Logger logger("recording");
    return logger;
}

AutoStop::Date clockDate(feature::Date date) {
    return AutoStop::Date(
        std::chrono::duration_cast<AutoStop::Date::duration>(std::chrono::duration<double>(date.seconds)));
}

AutoStop::Date now() {
    return clockDate(feature::dependencies().now());
}

Feature::Delegate delegate(auto action) {
    return Feature::Delegate{std::move(action)};
}

const char* stopReasonName(StopReason reason) {
    return reason == StopReason::callEnded ? "callEnded" : "silence";
}

// --- Effects ---

void logCaptureEvent(const std::string& meeting, const CaptureEvent& event) {
    const auto& log = recordingLog();
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, CaptureEvent::Capturing>) {
                log.info("recording {} capturing {}", Log::pub(meeting), Log::pub(channelName(e.channel)));
            } else if constexpr (std::is_same_v<E, CaptureEvent::Denied>) {
                log.notice("recording {} has no {}: access denied", Log::pub(meeting),
                           Log::pub(channelName(e.channel)));
            } else if constexpr (std::is_same_v<E, CaptureEvent::Failed>) {
                log.error("recording {} lost {}: capture failed", Log::pub(meeting),
                          Log::pub(channelName(e.channel)));
            } else if constexpr (std::is_same_v<E, CaptureEvent::Interrupted>) {
                log.notice("recording {} misses {} for now", Log::pub(meeting),
                           Log::pub(channelName(e.channel)));
            } else if constexpr (std::is_same_v<E, CaptureEvent::StorageFailed>) {
                log.error("recording {} audio is not being stored", Log::pub(meeting));
            } else if constexpr (std::is_same_v<E, CaptureEvent::StorageRecovered>) {
                log.info("recording {} audio is stored again", Log::pub(meeting));
            }
        },
        event.value);
}

// The capture's events for its whole life, and beside them the automatic stop's tick every 5 s. The end of
// the event stream also ends the tick; a stop ends only the tick (under `autoStop`), so the events that the
// capture emits while it stops still arrive.
Effect captureRun(const State& state) {
    const auto& deps = feature::dependencies();
    const std::uint64_t startSample = state.resumed ? state.resumed->startSample : 0;
    auto captureEnded = feature::CancelState::make();
    auto events = Effect::run([capture = feature::dependency<AudioCaptureClient>(), id = state.meetingID,
                               startSample, captureEnded](Send send) -> Task<void> {
        struct EndsTimer {
            std::shared_ptr<feature::CancelState> ended;
            ~EndsTimer() { ended->cancel(); }
        } endsTimer{captureEnded};
        const std::string meeting = Identifiers::upper(id);
        CaptureEventStream channel = capture.start(id, startSample);
        feature::AsyncStream<CaptureEvent> stream = channel.listen();
        while (auto event = co_await stream.next()) {
            logCaptureEvent(meeting, *event);
            send(Feature::CaptureEvent{*event});
        }
    });
    auto timer = Effect::run([clock = deps.clock, captureEnded](Send send) -> Task<void> {
                     const auto ctx = co_await feature::currentContext();
                     const std::uint64_t link =
                         captureEnded->onCancel([cancel = ctx->cancel] { cancel->cancel(); });
                     struct Unlink {
                         std::shared_ptr<feature::CancelState> ended;
                         std::uint64_t link;
                         ~Unlink() {
                             if (link != 0) ended->removeCallback(link);
                         }
                     } unlinkOnEnd{captureEnded, link};
                     for (;;) {
                         co_await clock->sleep(feature::seconds(kAutoStopTick));
                         send(Feature::AutoStopTick{});
                     }
                 }).cancellable(CancelID::autoStop);
    return Effect::merge(std::move(events), std::move(timer));
}

Effect transcriptFeed() {
    return Effect::run([sync = feature::dependency<MeetingSyncClient>()](Send send) -> Task<void> {
        feature::AsyncStream<TranscriptEntry> lines = sync.transcripts();
        while (auto line = co_await lines.next()) send(Feature::TranscriptLineReceived{std::move(*line)});
    });
}

Effect liveStatusFeed(const State& state) {
    return Effect::run(
        [sync = feature::dependency<MeetingSyncClient>(), id = state.meetingID](Send send) -> Task<void> {
            feature::AsyncStream<LiveStatusEntry> statuses = sync.liveStatuses();
            while (auto entry = co_await statuses.next()) {
                if (Identifiers::parse(entry->meetingID) == id)
                    send(Feature::LiveStatusChanged{entry->status});
            }
        });
}

Effect inputsFeed() {
    return Effect::run([devices = feature::dependency<AudioDevicesClient>()](Send send) -> Task<void> {
        auto inputs = devices.inputs();
        while (auto list = co_await inputs.next()) send(Feature::InputsChanged{std::move(*list)});
    });
}

Effect callInputsFeed() {
    return Effect::run([devices = feature::dependency<AudioDevicesClient>()](Send send) -> Task<void> {
        auto calls = devices.callInputs();
        while (auto list = co_await calls.next()) send(Feature::CallInputsChanged{std::move(*list)});
    });
}

// The lines and resume marks already stored for a resumed meeting; unreadable lines restore as none.
Effect transcriptRestore(const State& state) {
    return Effect::run([store = feature::dependency<MeetingStoreClient>(),
                        sync = feature::dependency<MeetingSyncClient>(),
                        id = state.meetingID](Send send) -> Task<void> {
        std::vector<TranscriptEntry> lines;
        co_await feature::attempt<StorageFailure>(lines, store.transcript(id));
        std::vector<ResumptionMarker> markers = co_await sync.resumptions(id);
        send(Feature::TranscriptRestored{std::move(lines), std::move(markers)});
    });
}

Effect microphoneSwitch(const State& state, std::string uid) {
    return Effect::run([capture = feature::dependency<AudioCaptureClient>(), id = state.meetingID,
                        uid = std::move(uid)](Send) -> Task<void> {
               if (co_await feature::isCancelled()) co_return;
               recordingLog().info("recording {} switching the microphone", Log::pub(Identifiers::upper(id)));
               co_await capture.selectInput(uid);
           })
        .cancellable(CancelID::selectInput, true);
}

Effect inputChoiceSave(InputChoice choice) {
    return Effect::run([prefs = feature::dependency<RecordingPreferencesClient>(),
                        choice = std::move(choice)](Send) -> Task<void> {
        prefs.setInputChoice(choice);
        co_return;
    });
}

Effect markerSave(double y) {
    return Effect::run([prefs = feature::dependency<RecordingPreferencesClient>(), y](Send) -> Task<void> {
        prefs.setMarkerY(y);
        co_return;
    });
}

Effect privacySettings(AudioChannel channel) {
    return Effect::run([settings = feature::dependency<SoundSettingsClient>(), channel](Send) -> Task<void> {
        settings.open(channel);
        co_return;
    });
}

Effect stopCapture(const State& state) {
    return Effect::run(
        [capture = feature::dependency<AudioCaptureClient>(), id = state.meetingID](Send send) -> Task<void> {
            recordingLog().info("recording {} stopping", Log::pub(Identifiers::upper(id)));
            co_await capture.stop();
            send(delegate(Feature::Delegate::StopRequested{}));
        });
}

// Files the note in its place; before the meeting exists in the store the place stays in the state, and
// the root applies it once it has begun the meeting. A failed move keeps the place.
Effect moveNote(const State& state) {
    if (!state.hasBegun) return Effect::none();
    return Effect::run([store = feature::dependency<MeetingStoreClient>(), id = state.meetingID,
                        team = state.teamID, folder = state.folderID](Send) -> Task<void> {
        std::optional<StorageFailure> failure =
            co_await feature::attempt<StorageFailure>(store.place(id, team, folder));
        if (failure)
            recordingLog().error("the recording was not moved: {}", Log::pub(failure->description()));
    });
}

// --- Rules ---

void insertByOffset(TranscriptLines& transcript, const TranscriptEntry& entry) {
    // The lines are in offset order: the first whose offset is greater is found by halving.
    const auto after =
        std::upper_bound(transcript.begin(), transcript.end(), entry.offset,
                         [](double offset, const TranscriptEntry& line) { return offset < line.offset; });
    transcript.insert(static_cast<std::size_t>(after - transcript.begin()), entry);
}

// Lines arrive by offset; a line comes after every line of an equal or smaller offset, and an updated line
// moves to its new place. An interim line whose text became empty is withdrawn; a committed one stays.
void mergeLine(TranscriptLines& transcript, const TranscriptEntry& entry) {
    transcript.noteWrite();
    const bool keeps = entry.committed || !entry.text.empty();
    const std::ptrdiff_t at = transcript.indexOf(entry.id);
    if (!keeps) {
        if (at >= 0) transcript.removeAt(static_cast<std::size_t>(at));
        return;
    }
    if (at >= 0) {
        // Still between its neighbours: it keeps its place.
        const auto i = static_cast<std::size_t>(at);
        const bool afterPrevious = i == 0 || transcript[i - 1].offset <= entry.offset;
        const bool beforeNext = i + 1 == transcript.size() || transcript[i + 1].offset > entry.offset;
        if (afterPrevious && beforeNext) {
            transcript.modify(entry.id, [&entry](TranscriptEntry& line) { line = entry; });
            return;
        }
        transcript.removeAt(i);
    }
    insertByOffset(transcript, entry);
}

Effect stop(State& state) {
    state.isConfirmingStop = false;
    return Effect::merge(Effect::cancel(NoteEditingFeature::CancelID::notesSave), Effect::cancel(CancelID::selectInput),
                         Effect::cancel(CancelID::autoStop), stopCapture(state));
}

// The device to record: the choice resolved against the devices present; the capture is told only when
// that is another device than the one it records.
Effect microphoneChoice(State& state) {
    const std::optional<std::string> defaultUID = feature::dependency<AudioDevicesClient>().defaultInputUID();
    std::optional<AudioInputDevice> resolved =
        resolveInput(state.inputChoice, state.inputs, state.callInputs, defaultUID);
    if (!resolved) {
        state.activeInput = std::nullopt;
        return Effect::none();
    }
    const bool same = state.activeInput && state.activeInput->id == resolved->id;
    state.activeInput = resolved;
    if (same) return Effect::none();
    return microphoneSwitch(state, resolved->id);
}

// --- Actions ---

// The child's reports: an autosave's outcome goes to the root, a new place is written to the store.
Effect reduceCase(State& state, const Feature::NoteEditing& editing) {
    const auto* reported = std::get_if<NoteEditingFeature::Delegate>(&editing.action);
    if (!reported) return Effect::none();
    return std::visit(
        [&state](const auto& report) -> Effect {
            using R = std::decay_t<decltype(report)>;
            const QUuid& id = state.meetingID;
            if constexpr (std::is_same_v<R, NoteEditingFeature::Delegate::Stored>) {
                recordingLog().debug("notes of recording {} autosaved", Log::pub(Identifiers::upper(id)));
                return Effect::send(delegate(Feature::Delegate::NotesStored{}));
            } else if constexpr (std::is_same_v<R, NoteEditingFeature::Delegate::StoreFailed>) {
                recordingLog().error("notes of recording {} not autosaved: {}", Log::pub(Identifiers::upper(id)),
                                     Log::pub(report.failure.description()));
                return Effect::send(delegate(Feature::Delegate::StorageFailed{report.failure}));
            } else if constexpr (std::is_same_v<R, NoteEditingFeature::Delegate::Placed>) {
                return moveNote(state);
            } else {
                // The recording holds no other write to retry or hand over.
                static_assert(std::is_same_v<R, NoteEditingFeature::Delegate::WritesRetried> ||
                              std::is_same_v<R, NoteEditingFeature::Delegate::HandedOver>);
                return Effect::none();
            }
        },
        reported->action);
}

Effect reduceCase(State& state, const Feature::CaptureEvent& action) {
    return std::visit(
        [&state](const auto& e) -> Effect {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ::CaptureEvent::Capturing>) {
                state.missingChannels.erase(e.channel);
            } else if constexpr (std::is_same_v<E, ::CaptureEvent::Denied> ||
                                 std::is_same_v<E, ::CaptureEvent::Failed> ||
                                 std::is_same_v<E, ::CaptureEvent::Interrupted>) {
                state.missingChannels.insert(e.channel);
            } else if constexpr (std::is_same_v<E, ::CaptureEvent::MicLevel>) {
                state.micLevel = e.level;
                state.autoStop.heardMic(e.level, now());
            } else if constexpr (std::is_same_v<E, ::CaptureEvent::SystemLevel>) {
                state.autoStop.heardSystem(e.level, now());
            } else if constexpr (std::is_same_v<E, ::CaptureEvent::StorageRecovered>) {
                return Effect::send(delegate(Feature::Delegate::StorageRecovered{}));
            } else {
                static_assert(std::is_same_v<E, ::CaptureEvent::StorageFailed>);
                return Effect::send(delegate(Feature::Delegate::StorageFailed{}));
            }
            return Effect::none();
        },
        action.event.value);
}

Effect reduceCase(State& state, const Feature::TranscriptLineReceived& received) {
    // The feed carries every meeting's lines.
    if (Identifiers::parse(received.entry.meetingId) != state.meetingID) return Effect::none();
    mergeLine(state.transcript, received.entry);
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TranscriptRestored& restored) {
    // A line that arrived live wins over its stored copy.
    state.transcript.noteWrite();
    for (const TranscriptEntry& line : restored.entries) {
        if (!state.transcript.contains(line.id)) insertByOffset(state.transcript, line);
    }
    state.resumptions = restored.resumptions;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::LiveStatusChanged& changed) {
    state.liveTranscriptDown = changed.status == client_core::LiveStatus::Down;
    return Effect::none();
}

Effect reduceCase(State&, const Feature::OpenPrivacySettings& open) {
    return privacySettings(open.channel);
}

Effect reduceCase(State& state, const Feature::Focus& focus) {
    state.showsTranscript = true;
    const std::optional<SourceKey> key = SourceKey::firstOf(focus.keys);
    state.focusedLine = key ? std::optional<QUuid>(key->lineID()) : std::nullopt;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::InputsChanged& changed) {
    state.inputs = changed.inputs;
    return microphoneChoice(state);
}

Effect reduceCase(State& state, const Feature::CallInputsChanged& changed) {
    state.callInputs = changed.inputs;
    state.autoStop.observeCalls(changed.inputs, now());
    return microphoneChoice(state);
}

Effect reduceCase(State& state, const Feature::InputPicked& picked) {
    state.inputChoice = picked.choice;
    Effect save = inputChoiceSave(picked.choice);
    return Effect::merge(std::move(save), microphoneChoice(state));
}

Effect reduceCase(State& state, const Feature::MarkerHovered& hovered) {
    state.isMarkerExpanded = hovered.hovered;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::MarkerPlaced& placed) {
    state.markerY = placed.y;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::MarkerMoved& moved) {
    state.markerY = moved.y;
    return markerSave(moved.y);
}

Effect reduceCase(State&, const Feature::Delegate&) {
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::StartCapture&) {
    state.inputChoice = feature::dependency<RecordingPreferencesClient>().inputChoice();
    std::vector<Effect> effects;
    effects.push_back(captureRun(state));
    effects.push_back(transcriptFeed());
    effects.push_back(liveStatusFeed(state));
    effects.push_back(inputsFeed());
    effects.push_back(callInputsFeed());
    if (state.resumed) effects.push_back(transcriptRestore(state));
    return Effect::merge(std::move(effects));
}

Effect reduceCase(State& state, const Feature::TranscriptToggled&) {
    state.showsTranscript = !state.showsTranscript;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TranscriptClosed&) {
    state.showsTranscript = false;
    state.focusedLine = std::nullopt;
    return Effect::none();
}

Effect reduceCase(State&, const Feature::BackTapped&) {
    return Effect::send(delegate(Feature::Delegate::HideRequested{}));
}

Effect reduceCase(State&, const Feature::OpenTapped&) {
    return Effect::send(delegate(Feature::Delegate::ShowRequested{}));
}

// A run shorter than five minutes asks first, showing its whole minutes (at least 1).
Effect reduceCase(State& state, const Feature::StopTapped&) {
    const double elapsed = feature::dependencies().now().timeIntervalSince(state.runStart());
    if (elapsed >= kConfirmStopBelow) return stop(state);
    const auto minutes = static_cast<std::int64_t>(elapsed / 60);
    state.isConfirmingStop = true;
    state.stopMinutes = minutes < 2 ? 1 : minutes;
    return Effect::send(delegate(Feature::Delegate::StopAsked{}));
}

Effect reduceCase(State& state, const Feature::StopNow&) {
    return stop(state);
}

Effect reduceCase(State& state, const Feature::StopConfirmed&) {
    return stop(state);
}

Effect reduceCase(State& state, const Feature::StopCancelled&) {
    state.isConfirmingStop = false;
    return Effect::none();
}

// The root learns why before the stop begins; the stop then runs as `stopNow`.
Effect reduceCase(State& state, const Feature::AutoStopTick&) {
    const std::optional<StopReason> reason = state.autoStop.decide(now());
    if (!reason) return Effect::none();
    recordingLog().info("recording {} stopping by itself: {}", Log::pub(Identifiers::upper(state.meetingID)),
                        Log::pub(stopReasonName(*reason)));
    return Effect::concatenate(Effect::send(delegate(Feature::Delegate::StoppedByItself{*reason})),
                               Effect::send(Feature::StopNow{}));
}

}  // namespace

RecordingFeature::State::State(const QUuid& meetingID, feature::Date startedAt, const QUuid& teamID)
    : meetingID(meetingID),
      startedAt(startedAt),
      teamID(teamID),
      teamName(Team::personal(teamID).name),
      autoStop(clockDate(startedAt)) {}

feature::Date RecordingFeature::State::timerStart() const {
    if (!resumed) return startedAt;
    // Fractions below a millisecond are dropped.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(resumed->priorDuration);
    return resumed->at - static_cast<double>(ms.count()) / 1000.0;
}

feature::Date RecordingFeature::State::runStart() const {
    return resumed ? resumed->at : startedAt;
}

std::optional<Folder> RecordingFeature::State::selectedFolder() const {
    if (!folderID) return std::nullopt;
    for (const Folder& folder : folders) {
        if (folder.id == *folderID) return folder;
    }
    return std::nullopt;
}

NoteEditingFeature::State RecordingFeature::State::noteEditing() const {
    return NoteEditingFeature::State{meetingID, title,   notes,    notesVersion, hasPendingEdit, conflict,
                                     teamID,    teamName, folders, folderID,     otherTeams};
}

void RecordingFeature::State::setNoteEditing(const NoteEditingFeature::State& editing) {
    title = editing.title;
    notes = editing.notes;
    notesVersion = editing.notesVersion;
    hasPendingEdit = editing.hasPendingEdit;
    conflict = editing.conflict;
    teamID = editing.teamID;
    teamName = editing.teamName;
    folders = editing.folders;
    folderID = editing.folderID;
    otherTeams = editing.otherTeams;
}

feature::Effect<RecordingFeature::Action> RecordingFeature::reduce(State& state, const Action& action) {
    feature::Compose compose(state, action);
    return NoteEditingFeature::embedIn<NoteEditing>(compose).reduce([](State& s, const Action& a) {
        return std::visit([&s](const auto& c) { return reduceCase(s, c); }, a);
    });
}
