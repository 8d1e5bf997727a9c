#include "Meetings/NoteEditingFeature.hpp"

#include "Meetings/NoteEditing.hpp"
#include "Shared/Meeting.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/dependencies.hpp>

#include <type_traits>
#include <utility>

FEATURE_CASES_DEFINE(NoteEditingFeature::Action, Action);

namespace {

using Feature = NoteEditingFeature;
using State = NoteEditingFeature::State;
using Action = NoteEditingFeature::Action;
using Effect = feature::Effect<Action>;
using Send = feature::Send<Action>;
using CancelID = NoteEditingFeature::CancelID;
using feature::Task;

constexpr double kAutosaveDelay = 1;  // seconds after the last edit

Feature::Delegate delegate(auto action) {
    return Feature::Delegate{std::move(action)};
}

std::string shownTitle(const std::string& title) {
    Meeting meeting;
    meeting.title = title;
    return meeting.shownTitle();
}

std::string storedTitle(const State& state) {
    return state.storesShownTitle ? shownTitle(state.title) : state.title;
}

// Someone's edit over the user's: who it was, unless the signed-in person (from elsewhere) or unknown.
void noteEditor(State& state, const std::optional<std::string>& name, bool editorIsMe) {
    if (editorIsMe) {
        state.editedBy = std::nullopt;
    } else if (name) {
        state.editedBy = name;
    }
}

// One second after the last edit (or at once), the title and notes as they were then, on the version they
// were typed over. A failed write is reported and leaves the edit pending, so a retry, the next edit or the
// page's end writes it.
Effect notesAutosave(const State& state, bool debounced = true) {
    const auto& deps = feature::dependencies();
    return Effect::run([clock = deps.clock, date = deps.now,
                        store = feature::dependency<MeetingStoreClient>(), id = state.meetingID,
                        title = storedTitle(state), notes = state.notes, version = state.notesVersion,
                        debounced](Send send) -> Task<void> {
               if (debounced) co_await clock->sleep(feature::seconds(kAutosaveDelay));
               NoteEditing::Text text{id, title, notes, version};
               const std::optional<StorageFailure> failure =
                   co_await NoteEditing::write(store, std::move(text), date());
               if (failure) {
                   send(Feature::NotesSaveFailed{*failure});
                   co_return;
               }
               send(Feature::NotesSaved{title, notes});
           })
        .cancellable(CancelID::notesSave, true);
}

Effect reduceCase(State& state, const Feature::Binding& binding) {
    std::visit(
        [&state](const auto& set) {
            using S = std::decay_t<decltype(set)>;
            if constexpr (std::is_same_v<S, Feature::Binding::SetTitle>) {
                state.title = set.value;
            } else {
                static_assert(std::is_same_v<S, Feature::Binding::SetNotes>);
                state.notes = set.value;
            }
        },
        binding.change);
    state.hasPendingEdit = true;
    state.editedBy = std::nullopt;
    state.conflict = std::nullopt;
    return notesAutosave(state);
}

Effect reduceCase(State& state, const Feature::FolderPicked& picked) {
    if (!state.canManage || picked.folder == state.folderID) return Effect::none();
    if (!picked.folder && !state.isRecordedByMe) {
        state.isConfirmingUnfile = true;  // someone else's note leaves its folder only when confirmed
        return Effect::none();
    }
    state.folderID = picked.folder;
    return Effect::send(delegate(Feature::Delegate::Placed{}));
}

Effect reduceCase(State& state, const Feature::UnfileConfirmed&) {
    if (!state.isConfirmingUnfile) return Effect::none();
    state.isConfirmingUnfile = false;
    state.folderID = std::nullopt;
    return Effect::send(delegate(Feature::Delegate::Placed{}));
}

Effect reduceCase(State& state, const Feature::UnfileCancelled&) {
    state.isConfirmingUnfile = false;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TeamPicked& picked) {
    if (!state.isRecordedByMe) return Effect::none();
    const PlacementTeam current{state.teamID, state.teamName, state.folders};
    auto resolved = PlacementTeam::resolve(picked.team, picked.folder, current, state.otherTeams);
    if (!resolved) return Effect::none();
    auto& [chosen, others] = *resolved;
    state.otherTeams = std::move(others);
    state.teamID = chosen.id;
    state.teamName = chosen.name;
    state.folders = chosen.folders;
    state.folderID = picked.folder;
    return Effect::send(delegate(Feature::Delegate::Placed{}));
}

Effect reduceCase(State& state, const Feature::NotesSaved& saved) {
    if (saved.title == storedTitle(state) && saved.notes == state.notes) state.hasPendingEdit = false;
    return Effect::send(delegate(Feature::Delegate::Stored{saved.title, saved.notes}));
}

Effect reduceCase(State&, const Feature::NotesSaveFailed& failed) {
    return Effect::send(delegate(Feature::Delegate::StoreFailed{failed.failure}));
}

// In place of any autosave still waiting.
Effect reduceCase(State& state, const Feature::SaveRetried&) {
    Effect retried = Effect::send(delegate(Feature::Delegate::WritesRetried{}));
    if (!state.hasPendingEdit) return retried;
    return Effect::merge(notesAutosave(state, false), std::move(retried));
}

Effect reduceCase(State& state, const Feature::NotesReplaced& replaced) {
    const auto& copy = replaced.copy;
    if (state.hasPendingEdit) {
        state.conflict = Feature::Conflict{copy.last_edited_by_name};
        noteEditor(state, copy.last_edited_by_name, replaced.editorIsMe);
    }
    state.title = state.storesShownTitle && copy.title.empty() ? shownTitle(copy.title) : copy.title;
    state.notes = copy.notes;
    state.notesVersion = copy.notes_version;
    state.hasPendingEdit = false;
    return Effect::cancel(CancelID::notesSave);
}

Effect reduceCase(State& state, const Feature::Conflicted& conflicted) {
    state.conflict = Feature::Conflict{conflicted.editorName};
    noteEditor(state, conflicted.editorName, conflicted.editorIsMe);
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::ConflictDismissed&) {
    state.conflict = std::nullopt;
    return Effect::none();
}

Effect reduceCase(State& state, const Feature::TitleAdopted& adopted) {
    if (shownTitle(state.title) != shownTitle(std::string())) return Effect::none();
    state.title = adopted.title;
    if (!state.hasPendingEdit) return Effect::none();
    return notesAutosave(state);
}

Effect reduceCase(State& state, const Feature::EditsHandedOver&) {
    state.hasPendingEdit = false;
    return Effect::merge(Effect::cancel(CancelID::notesSave),
                         Effect::send(delegate(Feature::Delegate::HandedOver{})));
}

Effect reduceCase(State&, const Feature::Delegate&) {
    return Effect::none();  // the embedding page's
}

}  // namespace

feature::Effect<NoteEditingFeature::Action> NoteEditingFeature::reduce(State& state, const Action& action) {
    return std::visit([&state](const auto& a) { return reduceCase(state, a); }, action);
}
