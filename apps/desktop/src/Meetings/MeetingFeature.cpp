#include "Meetings/MeetingFeature.hpp"

#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Design/PasteboardClient.hpp"
#include "Meetings/NoteEditing.hpp"
#include "Meetings/SourceKey.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include <feature/attempt.hpp>
#include <feature/clock.hpp>
#include <feature/compose.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>

#include <functional>
#include <utility>

FEATURE_CASES_DEFINE(MeetingFeature::Action, Action);

namespace {

using Feature = MeetingFeature;
using State = MeetingFeature::State;
using Action = MeetingFeature::Action;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using client_core::EnhancedNote;
using client_core::EnhancedState;
using client_core::RetryOutcome;
using feature::Task;

const Log::Logger& meetingsLog() {
    static const Log::Logger logger("meetings");
    return logger;
}

std::string newNoteTitle() {
    return Texts::localized("New note");
}

const char* enhancedStateName(EnhancedState state) {
    return feature::name<feature::Spelling::lowerFirst>(state).data();
}

Feature::Delegate delegate(auto action) {
    return Feature::Delegate{std::move(action)};
}

void logNotesUnsaved(const QUuid& meeting, const StorageFailure& failure) {
    meetingsLog().notice("notes of meeting {} not saved: {}", Log::pub(Identifiers::upper(meeting)),
                         Log::pub(failure.description()));
}

// Stores the title (in its shown form) and notes on the meeting's base version; a failure is logged and
// given back.
Task<std::optional<StorageFailure>> writeNotes(MeetingStoreClient store, std::function<feature::Date()> now,
                                               Meeting meeting) {
    NoteEditing::Text text{meeting.id, meeting.title, meeting.notes, meeting.notesVersion};
    std::optional<StorageFailure> failure =
        co_await NoteEditing::write(std::move(store), std::move(text), now());
    if (failure) logNotesUnsaved(meeting.id, *failure);
    co_return failure;
}

// Stores an AI-note edit; a failure is logged and given back.
Task<std::optional<StorageFailure>> writeEnhanced(MeetingStoreClient store,
                                                  std::function<feature::Date()> now,
                                                  Feature::EnhancedEdit edit) {
    std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(
        store.updateEnhanced(edit.id, edit.body, now(), edit.version));
    if (failure) {
        meetingsLog().notice("enhanced note of meeting {} not saved: {}",
                             Log::pub(Identifiers::upper(edit.id)), Log::pub(failure->description()));
    }
    co_return failure;
}

// A failure sends only `saveFailed` and leaves the edit pending, so the next edit, a retry or the flush on
// leaving writes it again.
Task<void> saveEnhanced(MeetingStoreClient store, std::function<feature::Date()> now,
                        Feature::EnhancedEdit edit, Send send) {
    if (auto failure = co_await writeEnhanced(store, now, edit)) {
        send(delegate(Feature::Delegate::SaveFailed{edit.id, *failure}));
        co_return;
    }
    send(Feature::EnhancedSaved{std::move(edit.body), edit.version});
}

Effect enhancedSave(const State& state, bool debounced = true) {
    const auto& deps = feature::dependencies();
    Feature::EnhancedEdit edit{state.meeting.id, state.enhancedBody, state.enhancedVersion};
    return Effect::run([clock = deps.clock, now = deps.now, store = feature::dependency<MeetingStoreClient>(),
                        edit, debounced](Send send) -> Task<void> {
               if (debounced) co_await clock->sleep(feature::seconds(1));
               co_await saveEnhanced(store, now, edit, send);
           })
        .cancellable(Feature::CancelID::enhancedSave, true);
}

// Leaving with edits waiting: both are written at once from the state as it was, then the screen closes.
// What the store refused is handed to the root with the failure, which keeps it: the screen goes, the edit
// does not.
Effect flush(const State& state) {
    const auto& deps = feature::dependencies();
    std::optional<Meeting> notes;
    if (state.hasPendingEdit) notes = state.meeting;
    return Effect::run([now = deps.now, dismiss = deps.dismiss,
                        store = feature::dependency<MeetingStoreClient>(), id = state.meeting.id, notes,
                        edit = state.pendingEnhancedEdit()](Send send) -> Task<void> {
        Feature::Delegate::LeftUnsaved unsaved{id, std::nullopt, std::nullopt,
                                               StorageFailure(StorageFailure::Case::unexpected)};
        bool refused = false;
        if (notes) {
            Meeting shown = *notes;
            shown.title = shown.shownTitle();
            if (auto failure = co_await writeNotes(store, now, shown)) {
                unsaved.notes = shown;
                unsaved.failure = *failure;
                refused = true;
            } else {
                send(delegate(Feature::Delegate::Edited{std::move(shown)}));
            }
        }
        if (edit) {
            if (auto failure = co_await writeEnhanced(store, now, *edit)) {
                unsaved.enhanced = *edit;
                if (!refused) unsaved.failure = *failure;
                refused = true;
            } else {
                send(Feature::EnhancedSaved{edit->body, edit->version});
            }
        }
        if (refused) send(delegate(std::move(unsaved)));
        dismiss();
    });
}

// --- Opening, loading, tabs and focus ---

Effect opening(State& state);

// A screen opened over edits the store refused before writes them again at once, as a retry does; the root
// hears first that the page shows.
Effect reduceCase(State& state, const Feature::Appeared&) {
    Effect shown = Effect::send(delegate(Feature::Delegate::Shown{state.meeting.id}));
    Effect open = opening(state);
    if (!state.hasPendingEdit && !state.hasPendingEnhancedEdit)
        return Effect::concatenate(std::move(shown), std::move(open));
    return Effect::concatenate(
        std::move(shown),
        Effect::merge(std::move(open),
                      Effect::send(Feature::NoteEditing{NoteEditingFeature::SaveRetried{}})));
}

Effect opening(State& state) {
    const bool fetchIfEmpty = state.meeting.recordedBy.has_value() && !state.transcriptFetch.has_value();
    return Effect::run([sync = feature::dependency<MeetingSyncClient>(),
                        store = feature::dependency<MeetingStoreClient>(), id = state.meeting.id,
                        fetchIfEmpty](Send send) -> Task<void> {
        const std::string idText = Identifiers::upper(id);
        sync.watch(id);
        std::optional<std::vector<TranscriptEntry>> lines;
        co_await feature::attempt<StorageFailure>(lines, store.transcript(id));
        if (lines) {
            auto markers = co_await sync.resumptions(id);
            send(Feature::TranscriptLoaded{*lines, std::move(markers)});
        }
        std::optional<EnhancedNote> note;
        co_await feature::attempt<StorageFailure>(note, store.enhancedNote(id));
        send(Feature::EnhancedLoaded{note});
        meetingsLog().debug("meeting {} opened: {} transcript lines, enhanced note {}", Log::pub(idText),
                            Log::pub(lines ? static_cast<long>(lines->size()) : -1L),
                            Log::pub(note ? enhancedStateName(note->state) : "absent"));
        if (!fetchIfEmpty || !lines || !lines->empty()) co_return;

        meetingsLog().debug("fetching the transcript of meeting {}", Log::pub(idText));
        send(Feature::TranscriptFetchStarted{});
        std::optional<client_core::TranscriptError> error =
            co_await feature::attempt<client_core::TranscriptError>(sync.loadTranscript(id));
        if (error) {
            send(Feature::TranscriptFetchFailed{*error});
            co_return;
        }
        std::vector<TranscriptEntry> fetched;
        co_await feature::attempt<StorageFailure>(fetched, store.transcript(id));
        auto markers = co_await sync.resumptions(id);
        send(Feature::TranscriptLoaded{std::move(fetched), std::move(markers)});
    });
}

Effect reduceCase(State& state, const Feature::Disappeared&) {
    return Effect::merge(Effect::run([sync = feature::dependency<MeetingSyncClient>(),
                                      id = state.meeting.id](Send) -> Task<void> {
                             sync.unwatch(id);
                             co_return;
                         }),
                         Effect::send(delegate(Feature::Delegate::Hidden{state.meeting.id})));
}

Effect reduceCase(State& state, const Feature::TranscriptLoaded& loaded) {
    // The array's own append replaces a repeated id; the first line of an id is the one that stays.
    feature::IdentifiedArray<TranscriptEntry> lines;
    for (const TranscriptEntry& entry : loaded.entries) {
        if (!lines.contains(entry.id)) lines.append(entry);
    }
    state.transcript = std::move(lines);
    state.resumptions = loaded.resumptions;
    if (state.transcriptFetch == Feature::TranscriptFetch::loading)
        state.transcriptFetch = Feature::TranscriptFetch::done;
    if (state.pendingFocus && state.transcript.contains(*state.pendingFocus)) {
        state.focusedLine = std::exchange(state.pendingFocus, std::nullopt);
    }
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::EnhancedLoaded& loaded) {
    const std::optional<EnhancedNote> previous = std::exchange(state.enhanced, loaded.note);
    state.retryProblem = std::nullopt;
    const auto& note = loaded.note;
    if (!state.isTabSettled) {
        state.isTabSettled = true;
        state.tab = note && note->state == EnhancedState::Ready ? Feature::Tab::notes : Feature::Tab::myNotes;
    }
    // An edit in progress, or a ready note no newer than the one the text was taken from, keeps the text.
    const bool keeps = state.hasPendingEnhancedEdit ||
                       (previous && note && previous->state == EnhancedState::Ready &&
                        note->state == EnhancedState::Ready && state.enhancedVersion >= note->version);
    if (!keeps) {
        state.enhancedBody = note && note->body ? *note->body : std::string();
        state.enhancedVersion = note ? note->version : 0;
    }
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TranscriptFetchStarted&) {
    state.transcriptFetch = Feature::TranscriptFetch::loading;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TranscriptFetchFailed& failed) {
    using Kind = client_core::TranscriptError::Kind;
    const bool offline = failed.error.kind == Kind::SignedOut || failed.error.kind == Kind::Unreachable;
    state.transcriptFetch = offline ? Feature::TranscriptFetch::offline : Feature::TranscriptFetch::failed;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TabSelected& selected) {
    state.tab = selected.tab;
    state.isTabSettled = true;
    state.focusedLine = std::nullopt;
    state.pendingFocus = std::nullopt;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::Focus& focus) {
    state.tab = Feature::Tab::transcript;
    state.isTabSettled = true;
    const std::optional<SourceKey> key = SourceKey::firstOf(focus.keys);
    if (!key) return Effect::none();
    const QUuid line = key->lineID();
    if (state.transcript.contains(line)) {
        state.focusedLine = line;
    } else {
        state.pendingFocus = line;
    }
    return Effect::none();
}

// --- The note's editing, saving the AI note, conflicts ---

Effect placed(const State& state) {
    return Effect::send(
        delegate(Feature::Delegate::Placed{state.meeting.id, state.meeting.teamID, state.folderID}));
}

// The child's reports, told to the root in the page's terms; a retry or hand-over takes the AI note's edit
// along with the notes.
Effect reduceCase(State& state, const Feature::NoteEditing& editing) {
    using D = NoteEditingFeature::Delegate;
    const auto* reported = std::get_if<D>(&editing.action);
    if (!reported) return Effect::none();
    return std::visit(feature::Overloaded{
                          [&](const D::Stored& stored) {
                              Meeting saved = state.meeting;
                              saved.title = stored.title;
                              saved.notes = stored.notes;
                              return Effect::send(delegate(Feature::Delegate::Edited{std::move(saved)}));
                          },
                          [&](const D::StoreFailed& failed) {
                              logNotesUnsaved(state.meeting.id, failed.failure);
                              return Effect::send(
                                  delegate(Feature::Delegate::SaveFailed{state.meeting.id, failed.failure}));
                          },
                          [&](const D::Placed&) { return placed(state); },
                          [&](const D::WritesRetried&) {
                              return state.hasPendingEnhancedEdit ? enhancedSave(state, false)
                                                                  : Effect::none();
                          },
                          [&](const D::HandedOver&) {
                              state.hasPendingEnhancedEdit = false;
                              return Effect::cancel(Feature::CancelID::enhancedSave);
                          },
                      },
                      reported->action);
}

Effect reduceCase(State& state, const Feature::Binding& binding) {
    state.enhancedBody =
        std::visit([](const Feature::Binding::SetEnhancedBody& set) { return set.value; }, binding.change);
    if (!state.enhanced || state.enhanced->state != EnhancedState::Ready) return Effect::none();
    if (!state.hasPendingEnhancedEdit && state.enhanced->body == state.enhancedBody) return Effect::none();
    state.hasPendingEnhancedEdit = true;
    state.conflict = std::nullopt;
    return enhancedSave(state);
}

Effect reduceCase(State& state, const Feature::Delegate& action) {
    if (const auto* edited =
            std::get_if<Feature::Delegate::Edited>(&action.action)) {  // other cases: the root's
        Meeting shown = state.meeting;
        shown.title = shown.shownTitle();
        if (edited->meeting == shown) state.hasPendingEdit = false;
        state.unsavedFailure = std::nullopt;
    }
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::EnhancedSaved& saved) {
    if (!state.hasPendingEnhancedEdit || state.enhancedVersion != saved.version) return Effect::none();
    if (state.enhanced) state.enhanced->body = saved.body;
    if (state.enhancedBody == saved.body) state.hasPendingEnhancedEdit = false;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::EnhancedConflicted& conflicted) {
    state.conflict = Feature::Conflict{conflicted.editorName};
    state.hasPendingEnhancedEdit = false;
    return Effect::cancel(Feature::CancelID::enhancedSave);
}

// --- Deletion, resume, retry, copy and leaving ---

Effect reduceCase(State& state, const Feature::DeleteTapped&) {
    if (state.canManage && !state.isDeleting && !state.isResuming) state.isConfirmingDelete = true;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::DeleteConfirmed&) {
    if (!state.isConfirmingDelete) return Effect::none();
    state.isConfirmingDelete = false;
    state.isDeleting = true;
    state.deleteProblem = std::nullopt;
    return Effect::send(delegate(Feature::Delegate::DeleteRequested{state.meeting.id}));
}

Effect reduceCase(State& state, const Feature::DeleteCancelled&) {
    state.isConfirmingDelete = false;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::DeleteFailed& failed) {
    state.isDeleting = false;
    state.deleteProblem = failed.problem;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::ResumeTapped&) {
    if (!state.canResume() || state.isResuming) return Effect::none();
    state.isResuming = true;
    state.resumeProblem = false;
    return Effect::send(delegate(Feature::Delegate::ResumeRequested{state.meeting.id}));
}

Effect reduceCase(State& state, const Feature::ResumeFailed&) {
    state.isResuming = false;
    state.resumeProblem = true;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::RetryTapped&) {
    if (state.retrying) return Effect::none();
    state.retrying = true;
    state.retryProblem = std::nullopt;
    return Effect::run(
        [sync = feature::dependency<MeetingSyncClient>(), id = state.meeting.id](Send send) -> Task<void> {
            const RetryOutcome outcome = co_await sync.retryEnhance(id);
            send(Feature::RetryFinished{outcome});
        });
}

Effect reduceCase(State& state, const Feature::RetryFinished& finished) {
    state.retrying = false;
    switch (finished.outcome) {
        case RetryOutcome::Accepted:
            state.enhanced = EnhancedNote{EnhancedState::Generating, std::nullopt, std::nullopt, 0};
            break;
        case RetryOutcome::Refreshed:
            break;
        case RetryOutcome::Unreachable:
            state.retryProblem = Feature::RetryProblem::offline;
            break;
        case RetryOutcome::Failed:
            state.retryProblem = Feature::RetryProblem::refused;
            break;
    }
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::CopyTapped&) {
    std::optional<std::string> text = state.copyText(state.tab);
    if (!text) return Effect::none();
    return Effect::run([pasteboard = feature::dependency<PasteboardClient>(), tab = state.tab,
                        id = state.meeting.id, text = std::move(*text)](Send) -> Task<void> {
        meetingsLog().debug("{} of meeting {} copied", Log::pub(std::string(feature::name(tab))),
                            Log::pub(Identifiers::upper(id)));
        pasteboard.copy(QString::fromStdString(text));
        co_return;
    });
}

Effect reduceCase(State& state, const Feature::SuggestionsReviewTapped&) {
    return Effect::send(delegate(Feature::Delegate::ReviewSuggestions{state.meeting.id}));
}

Effect reduceCase(State& state, const Feature::BackTapped&) {
    if (state.hasPendingEdit || state.hasPendingEnhancedEdit) {
        return Effect::concatenate(Effect::cancel(NoteEditingFeature::CancelID::notesSave),
                                   Effect::cancel(Feature::CancelID::enhancedSave), flush(state));
    }
    return Effect::run([dismiss = feature::dependencies().dismiss](Send) -> Task<void> {
        dismiss();
        co_return;
    });
}

}  // namespace

MeetingFeature::State::State(Meeting meeting)
    : meeting(std::move(meeting)), teamName(Team::personal(Team::placeholderID()).name) {}

std::optional<MeetingFeature::EnhancedEdit> MeetingFeature::State::pendingEnhancedEdit() const {
    if (!hasPendingEnhancedEdit) return std::nullopt;
    return EnhancedEdit{meeting.id, enhancedBody, enhancedVersion};
}

bool MeetingFeature::State::isRecordedByMe() const {
    return !meeting.recordedBy.has_value();
}

bool MeetingFeature::State::canResume() const {
    return isRecordedByMe() && !isRecording;
}

NoteActionBar::Parts MeetingFeature::State::actionBarParts() const {
    if (isRecording) return {};
    bool copy = false;
    switch (tab) {
        case Tab::notes:
            copy = !enhanced || enhanced->state != EnhancedState::Empty;
            break;
        case Tab::myNotes:
            copy = !meeting.notes.empty();
            break;
        case Tab::transcript:
            break;
    }
    return {canResume(), copy};
}

std::optional<std::string> MeetingFeature::State::copyText(Tab pane) const {
    std::optional<std::string> text;
    switch (pane) {
        case Tab::notes:
            if (enhanced &&
                (enhanced->state == EnhancedState::Ready || enhanced->state == EnhancedState::Failed)) {
                text = enhancedBody;
            }
            break;
        case Tab::myNotes:
            text = meeting.notes;
            break;
        case Tab::transcript:
            break;
    }
    if (text && text->empty()) return std::nullopt;
    return text;
}

bool MeetingFeature::State::showsMoreMenu() const {
    return canManage || copyText(Tab::notes) || copyText(Tab::myNotes);
}

bool MeetingFeature::State::hasAITitle() const {
    if (!enhanced || !enhanced->title) return false;
    Meeting proposed;
    proposed.title = *enhanced->title;
    const std::string shown = proposed.shownTitle();
    if (shown == newNoteTitle()) return false;
    return shown == meeting.shownTitle();
}

bool MeetingFeature::State::showsSuggestionsBanner() const {
    return pendingSuggestions >= 1 && isTabSettled && tab == Tab::notes;
}

void MeetingFeature::State::setRecording(bool recording) {
    if (recording) isResuming = false;
    isRecording = recording;
}

NoteEditingFeature::State MeetingFeature::State::noteEditing() const {
    NoteEditingFeature::State editing{meeting.id,        meeting.title, meeting.notes,  meeting.notesVersion,
                                      hasPendingEdit,    conflict,      meeting.teamID, teamName,
                                      folders,           folderID,      otherTeams,     editedBy,
                                      isConfirmingUnfile};
    editing.storesShownTitle = true;
    editing.canManage = canManage;
    editing.isRecordedByMe = isRecordedByMe();
    return editing;
}

void MeetingFeature::State::setNoteEditing(const NoteEditingFeature::State& editing) {
    meeting.title = editing.title;
    meeting.notes = editing.notes;
    meeting.notesVersion = editing.notesVersion;
    hasPendingEdit = editing.hasPendingEdit;
    conflict = editing.conflict;
    meeting.teamID = editing.teamID;
    teamName = editing.teamName;
    folders = editing.folders;
    folderID = editing.folderID;
    otherTeams = editing.otherTeams;
    editedBy = editing.editedBy;
    isConfirmingUnfile = editing.isConfirmingUnfile;
}

feature::Effect<MeetingFeature::Action> MeetingFeature::reduce(State& state, const Action& action) {
    feature::Compose compose(state, action);
    return NoteEditingFeature::embedIn<NoteEditing>(compose).reduce([](State& s, const Action& a) {
        return std::visit([&s](const auto& c) { return reduceCase(s, c); }, a);
    });
}
