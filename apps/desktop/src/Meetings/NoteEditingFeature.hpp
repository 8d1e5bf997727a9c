// The editing of one note's text and place: the bound title and notes, their debounced autosave through the
// one store write, a conflict with someone else's edit, the retry of a refused write, the hand-over of a
// pending edit and the note's team and folder. The page that embeds it sets its rules in the state and hears
// what it must react to through the delegate.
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
        // Who else edited over the user's pending edit, while it shows.
        std::optional<std::string> editedBy;
        bool isConfirmingUnfile = false;

        // The page's rules. The title is stored in its shown form (trimmed, a blank one as "New note"), and a
        // copy with a blank title shows that way.
        bool storesShownTitle = false;
        // Filing is for a manager; another team is for the recorder, who alone unfiles without a question.
        bool canManage = true;
        bool isRecordedByMe = true;

        FEATURE_FIELDS(State, meetingID, title, notes, notesVersion, hasPendingEdit, conflict, teamID,
                       teamName, folders, folderID, otherTeams, editedBy, isConfirmingUnfile,
                       storesShownTitle, canManage, isRecordedByMe)
    };

    // Reports to the embedding page; also the action's `delegate` case.
    struct Delegate {
        // The store took an autosave: the title and notes as stored.
        struct Stored {
            std::string title;
            std::string notes;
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
        // The store may take writes again: the page writes what else it holds.
        struct WritesRetried {
            bool operator==(const WritesRetried&) const = default;
        };
        // The pending edit went to the root, which writes it: the page drops what else it holds.
        struct HandedOver {
            bool operator==(const HandedOver&) const = default;
        };
        std::variant<Stored, StoreFailed, Placed, WritesRetried, HandedOver> action;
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
    struct UnfileConfirmed {
        bool operator==(const UnfileConfirmed&) const = default;
    };
    struct UnfileCancelled {
        bool operator==(const UnfileCancelled&) const = default;
    };
    // An autosave ended: the title (as stored) and notes it wrote.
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
    // The store may take writes again: a pending edit is written at once, and the page hears it.
    struct SaveRetried {
        bool operator==(const SaveRetried&) const = default;
    };
    // The synced copy replaced the text shown; a pending edit over it becomes a conflict. `editorIsMe`: the
    // copy is the signed-in person's own, from elsewhere.
    struct NotesReplaced {
        client_core::NotesCopy copy;
        bool editorIsMe = false;
        bool operator==(const NotesReplaced&) const = default;
    };
    struct Conflicted {
        std::optional<std::string> editorName;
        bool editorIsMe = false;
        bool operator==(const Conflicted&) const = default;
    };
    struct ConflictDismissed {
        bool operator==(const ConflictDismissed&) const = default;
    };
    // A title given elsewhere (the AI's) replaces a blank one.
    struct TitleAdopted {
        std::string title;
        bool operator==(const TitleAdopted&) const = default;
    };
    // The root took the pending edit to write it itself.
    struct EditsHandedOver {
        bool operator==(const EditsHandedOver&) const = default;
    };
    FEATURE_CASES(Action, Binding, FolderPicked, TeamPicked, UnfileConfirmed, UnfileCancelled, NotesSaved,
                  NotesSaveFailed, SaveRetried, NotesReplaced, Conflicted, ConflictDismissed, TitleAdopted,
                  EditsHandedOver, Delegate);

    enum class CancelID { notesSave };

    feature::Effect<Action> reduce(State& state, const Action& action);

    // Runs the child inside a page: `Case` is the page's action case that holds the child's, and the page's
    // state gives the child its state (`noteEditing()`) and takes it back (`setNoteEditing`).
    template <class Case, class Compose>
    static Compose& embedIn(Compose& compose) {
        return compose.template scope<Case, NoteEditingFeature>(
            [](const auto& page) { return page.noteEditing(); },
            [](auto& page, const State& editing) { page.setNoteEditing(editing); });
    }
};
