// The meeting screen: the page of one note with the user's notes, the AI note and the transcript, its
// placement in a team and folder, deletion, resuming, retrying the AI note and copying. The title, notes and
// placement are edited by the embedded note-editing feature; the AI note's edits are the page's own.
#pragma once

#include "Meetings/NoteActionBar.hpp"
#include "Meetings/NoteEditingFeature.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/StorageFailure.hpp"
#include "Shared/Workspace.hpp"
#include "StoreRecords.hpp"
#include "SyncRecords.hpp"

#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>
#include <feature/identified_array.hpp>
#include <feature/names.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct MeetingFeature {
    enum class Tab { notes, myNotes, transcript };

    using Conflict = NoteEditingFeature::Conflict;

    // Why deleting the note did not happen.
    enum class DeleteProblem { recording, refused, failed };

    // An AI-note edit waiting to be saved, on the AI-note version it was made on.
    struct EnhancedEdit {
        QUuid id;
        std::string body;
        std::int64_t version = 0;
        bool operator==(const EnhancedEdit&) const = default;
    };

    enum class TranscriptFetch { loading, done, offline, failed };
    enum class RetryProblem { offline, refused };
    enum class CancelID { enhancedSave };

    struct State {
        Meeting meeting;
        bool hasPendingEdit = false;
        feature::IdentifiedArray<TranscriptEntry> transcript;
        std::vector<ResumptionMarker> resumptions;
        std::string teamName;
        std::vector<Folder> folders;
        std::optional<QUuid> folderID;
        Tab tab = Tab::myNotes;
        bool isTabSettled = false;
        std::optional<QUuid> focusedLine;
        std::optional<QUuid> pendingFocus;
        std::optional<client_core::EnhancedNote> enhanced;
        std::string enhancedBody;
        std::int64_t enhancedVersion = 0;
        bool hasPendingEnhancedEdit = false;
        bool retrying = false;
        std::optional<RetryProblem> retryProblem;
        std::vector<PlacementTeam> otherTeams;
        bool canManage = true;
        std::optional<std::string> editedBy;
        std::optional<Conflict> conflict;
        bool isConfirmingDelete = false;
        bool isConfirmingUnfile = false;
        bool isDeleting = false;
        std::optional<DeleteProblem> deleteProblem;
        std::optional<TranscriptFetch> transcriptFetch;
        bool isRecording = false;
        bool isResuming = false;
        bool resumeProblem = false;
        std::int64_t pendingSuggestions = 0;
        // The store refused the edits this screen shows (handed back by the root when it reopened with edits
        // an earlier screen could not write); cleared when the notes are written.
        std::optional<StorageFailure> unsavedFailure;
        // The recording ended with the run that recorded it (a crash, a forced quit): the store ended it
        // where its saved audio ends.
        bool recordingCutShort = false;

        // The screen of a meeting: "Personal" as the team's name, everything else at its initial value.
        explicit State(Meeting meeting);

        // The AI-note edit to save while one is pending: the meeting's id, the shown body, its base version.
        std::optional<EnhancedEdit> pendingEnhancedEdit() const;
        // The signed-in person recorded the note (it carries no recorder).
        bool isRecordedByMe() const;
        bool canResume() const;
        NoteActionBar::Parts actionBarParts() const;
        // What the copy command copies on a pane: the ready or failed AI note, the user's notes, never the
        // transcript; an empty text is none.
        std::optional<std::string> copyText(Tab pane) const;
        bool showsMoreMenu() const;
        // The AI's title is the note's title (both in their shown form) and not the blank "New note".
        bool hasAITitle() const;
        bool showsSuggestionsBanner() const;

        // The root's write of `isRecording`: a recording that starts ends the resume this screen asked for.
        void setRecording(bool recording);

        // The note's editing as its child feature sees it (with this page's rules), and the write back.
        NoteEditingFeature::State noteEditing() const;
        void setNoteEditing(const NoteEditingFeature::State& editing);

        FEATURE_FIELDS(State, meeting, hasPendingEdit, transcript, resumptions, teamName, folders, folderID,
                       tab, isTabSettled, focusedLine, pendingFocus, enhanced, enhancedBody, enhancedVersion,
                       hasPendingEnhancedEdit, retrying, retryProblem, otherTeams, canManage, editedBy,
                       conflict, isConfirmingDelete, isConfirmingUnfile, isDeleting, deleteProblem,
                       transcriptFetch, isRecording, isResuming, resumeProblem, pendingSuggestions,
                       unsavedFailure, recordingCutShort)
    };

    // Requests to the root feature; also the action's `delegate` case.
    struct Delegate {
        // A save of the title or notes ended: the saved copy, its title in the shown form.
        struct Edited {
            Meeting meeting;
            bool operator==(const Edited&) const = default;
        };
        struct SaveFailed {
            QUuid meeting;
            StorageFailure failure;
            bool operator==(const SaveFailed& other) const {
                return meeting == other.meeting && failure == other.failure;
            }
        };
        // The screen closed with edits the store refused: they go to the root, which keeps them.
        struct LeftUnsaved {
            QUuid meeting;
            std::optional<Meeting> notes;
            std::optional<EnhancedEdit> enhanced;
            StorageFailure failure;
            bool operator==(const LeftUnsaved& other) const {
                return meeting == other.meeting && notes == other.notes && enhanced == other.enhanced &&
                       failure == other.failure;
            }
        };
        struct Placed {
            QUuid meeting;
            QUuid team;
            std::optional<QUuid> folder;
            bool operator==(const Placed&) const = default;
        };
        struct DeleteRequested {
            QUuid meeting;
            bool operator==(const DeleteRequested&) const = default;
        };
        struct ResumeRequested {
            QUuid meeting;
            bool operator==(const ResumeRequested&) const = default;
        };
        struct ReviewSuggestions {
            QUuid meeting;
            bool operator==(const ReviewSuggestions&) const = default;
        };
        // The page shows: it follows its meeting, and writes the edits it opened over from here on.
        struct Shown {
            QUuid meeting;
            bool operator==(const Shown&) const = default;
        };
        // The page left the screen: it no longer follows its meeting.
        struct Hidden {
            QUuid meeting;
            bool operator==(const Hidden&) const = default;
        };
        std::variant<Edited, SaveFailed, LeftUnsaved, Placed, DeleteRequested, ResumeRequested,
                     ReviewSuggestions, Shown, Hidden>
            action;
        bool operator==(const Delegate&) const = default;
    };

    // The title, notes and placement: the note-editing child's action.
    struct NoteEditing {
        NoteEditingFeature::Action action;
        bool operator==(const NoteEditing&) const = default;
    };
    // The page's write of a bound field of its own: the AI note's body.
    struct Binding {
        struct SetEnhancedBody {
            std::string value;
            bool operator==(const SetEnhancedBody&) const = default;
        };
        std::variant<SetEnhancedBody> change;
        bool operator==(const Binding&) const = default;
    };
    struct TranscriptLoaded {
        std::vector<TranscriptEntry> entries;
        std::vector<ResumptionMarker> resumptions;
        bool operator==(const TranscriptLoaded&) const = default;
    };
    struct EnhancedLoaded {
        std::optional<client_core::EnhancedNote> note;
        bool operator==(const EnhancedLoaded&) const = default;
    };
    struct TabSelected {
        Tab tab = Tab::myNotes;
        bool operator==(const TabSelected&) const = default;
    };
    // Keys of transcript lines; the first that reads as a line wins.
    struct Focus {
        std::vector<std::string> keys;
        bool operator==(const Focus&) const = default;
    };
    struct RetryFinished {
        client_core::RetryOutcome outcome;
        bool operator==(const RetryFinished&) const = default;
    };
    struct EnhancedConflicted {
        std::optional<std::string> editorName;
        bool operator==(const EnhancedConflicted&) const = default;
    };
    // An AI-note save ended (also after a failed one): the body sent and the version it was based on.
    struct EnhancedSaved {
        std::string body;
        std::int64_t version = 0;
        bool operator==(const EnhancedSaved&) const = default;
    };
    struct TranscriptFetchFailed {
        client_core::TranscriptError error;
        bool operator==(const TranscriptFetchFailed&) const = default;
    };
    struct DeleteFailed {
        DeleteProblem problem = DeleteProblem::failed;
        bool operator==(const DeleteFailed&) const = default;
    };
    struct Appeared {
        bool operator==(const Appeared&) const = default;
    };
    struct Disappeared {
        bool operator==(const Disappeared&) const = default;
    };
    struct CopyTapped {
        bool operator==(const CopyTapped&) const = default;
    };
    struct RetryTapped {
        bool operator==(const RetryTapped&) const = default;
    };
    struct BackTapped {
        bool operator==(const BackTapped&) const = default;
    };
    struct TranscriptFetchStarted {
        bool operator==(const TranscriptFetchStarted&) const = default;
    };
    struct DeleteTapped {
        bool operator==(const DeleteTapped&) const = default;
    };
    struct DeleteCancelled {
        bool operator==(const DeleteCancelled&) const = default;
    };
    struct DeleteConfirmed {
        bool operator==(const DeleteConfirmed&) const = default;
    };
    struct ResumeTapped {
        bool operator==(const ResumeTapped&) const = default;
    };
    struct ResumeFailed {
        bool operator==(const ResumeFailed&) const = default;
    };
    struct SuggestionsReviewTapped {
        bool operator==(const SuggestionsReviewTapped&) const = default;
    };
    FEATURE_CASES(Action, NoteEditing, Binding, TranscriptLoaded, EnhancedLoaded, TabSelected, Focus,
                  RetryFinished, EnhancedConflicted, EnhancedSaved, TranscriptFetchFailed, DeleteFailed,
                  Delegate, Appeared, Disappeared, CopyTapped, RetryTapped, BackTapped,
                  TranscriptFetchStarted, DeleteTapped, DeleteCancelled, DeleteConfirmed, ResumeTapped,
                  ResumeFailed, SuggestionsReviewTapped);

    feature::Effect<Action> reduce(State& state, const Action& action);
};
FEATURE_NAMES(MeetingFeature::Tab, notes, myNotes, transcript)
FEATURE_NAMES(MeetingFeature::DeleteProblem, recording, refused, failed)
