// The editing of one note's text and place: the bound title and notes, their debounced autosave through the
// one store write, a conflict with someone else's edit, the retry of a refused write and the note's team and
// folder. The page that embeds it hears what it must react to through the delegate.
#pragma once

#include "Shared/StorageFailure.hpp"
#include "Shared/Workspace.hpp"
#include "SyncRecords.hpp"

#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct NoteEditingFeature {
    // Someone else edited while the user was writing; their name when known.
    struct Conflict {
        std::optional<std::string> editorName;
        bool operator==(const Conflict&) const = default;
    };

    struct State {
        QUuid meetingID;
        std::string title;
        std::string notes;
        std::int64_t notesVersion = 0;
        bool hasPendingEdit = false;
        std::optional<Conflict> conflict;
        QUuid teamID;
        std::string teamName;
        std::vector<Folder> folders;
        std::optional<QUuid> folderID;
        std::vector<PlacementTeam> otherTeams;

        FEATURE_FIELDS(State, meetingID, title, notes, notesVersion, hasPendingEdit, conflict, teamID,
                       teamName, folders, folderID, otherTeams)
    };

    // Reports to the embedding page; also the action's `delegate` case.
    struct Delegate {
        // The store took an autosave of the title and notes.
        struct Stored {
            bool operator==(const Stored&) const = default;
        };
        // The store refused the autosave; the edit stays pending.
        struct StoreFailed {
            StorageFailure failure;
            bool operator==(const StoreFailed&) const = default;
        };
        // The note's team or folder changed (`teamID`, `folderID`).
        struct Placed {
            bool operator==(const Placed&) const = default;
        };
        std::variant<Stored, StoreFailed, Placed> action;
        bool operator==(const Delegate&) const = default;
    };

    // A view's write of a bound field.
    struct Binding {
        struct SetTitle {
            std::string value;
            bool operator==(const SetTitle&) const = default;
        };
        struct SetNotes {
            std::string value;
            bool operator==(const SetNotes&) const = default;
        };
        std::variant<SetTitle, SetNotes> change;
        bool operator==(const Binding&) const = default;
    };
    struct FolderPicked {
        std::optional<QUuid> folder;
        bool operator==(const FolderPicked&) const = default;
    };
    struct TeamPicked {
        QUuid team;
        std::optional<QUuid> folder;
        bool operator==(const TeamPicked&) const = default;
    };
    // An autosave ended: the title and notes it wrote.
    struct NotesSaved {
        std::string title;
        std::string notes;
        bool operator==(const NotesSaved&) const = default;
    };
    // The store refused the autosave; the edit stays pending.
    struct NotesSaveFailed {
        StorageFailure failure;
        bool operator==(const NotesSaveFailed&) const = default;
    };
    // The store may take writes again: a pending edit is written at once.
    struct SaveRetried {
        bool operator==(const SaveRetried&) const = default;
    };
    // The synced copy replaced the text shown; a pending edit over it becomes a conflict.
    struct NotesReplaced {
        client_core::NotesCopy copy;
        bool operator==(const NotesReplaced&) const = default;
    };
    struct Conflicted {
        std::optional<std::string> editorName;
        bool operator==(const Conflicted&) const = default;
    };
    struct ConflictDismissed {
        bool operator==(const ConflictDismissed&) const = default;
    };
    FEATURE_CASES(Action, Binding, FolderPicked, TeamPicked, NotesSaved, NotesSaveFailed, SaveRetried,
                  NotesReplaced, Conflicted, ConflictDismissed, Delegate);

    enum class CancelID { notesSave };

    feature::Effect<Action> reduce(State& state, const Action& action);
};
