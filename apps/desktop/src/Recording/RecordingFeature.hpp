// The recording feature: one running recording of a meeting, with the notes typed meanwhile, the live
// transcript, the capture channels' health, the note's placement, the microphone choice, the stop
// confirmation, the automatic stop's bookkeeping and the marker panel's place.
#pragma once

#include "Meetings/NoteEditingFeature.hpp"
#include "Recording/AudioInputDevice.hpp"
#include "Recording/AutoStop.hpp"
#include "Recording/CaptureEvent.hpp"
#include "Shared/InputChoice.hpp"
#include "Shared/StopReason.hpp"
#include "Recording/TranscriptLines.hpp"
#include "Shared/CallInput.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/Workspace.hpp"
#include "StoreRecords.hpp"
#include "SyncRecords.hpp"

#include <feature/clock.hpp>
#include <feature/date.hpp>
#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>
#include <feature/identified_array.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

struct RecordingFeature {
    // How a resumed recording continues an earlier one of the same meeting.
    struct Resumed {
        std::uint64_t startSample = 0;  // on the capture's 48 kHz clock
        feature::Duration priorDuration{};
        feature::Date at;
        bool operator==(const Resumed&) const = default;
    };
    struct State {
        QUuid meetingID;
        feature::Date startedAt;
        QUuid teamID;
        std::string title;
        std::string notes;
        std::int64_t notesVersion = 0;
        bool hasPendingEdit = false;
        std::optional<NoteEditingFeature::Conflict> conflict;
        TranscriptLines transcript;  // in the order of the lines' offsets
        bool showsTranscript = false;
        std::optional<QUuid> focusedLine;
        std::set<AudioChannel> missingChannels;
        bool liveTranscriptDown = false;
        float micLevel = 0;
        std::string teamName;
        std::vector<Folder> folders;
        std::optional<QUuid> folderID;
        std::vector<PlacementTeam> otherTeams;
        bool hasBegun = false;
        std::optional<Resumed> resumed;
        std::vector<ResumptionMarker> resumptions;
        std::vector<AudioInputDevice> inputs;
        std::vector<CallInput> callInputs;
        InputChoice inputChoice = InputChoice::automatic();
        std::optional<AudioInputDevice> activeInput;
        bool isConfirmingStop = false;
        std::int64_t stopMinutes = 1;
        AutoStop autoStop;
        bool isMarkerExpanded = false;
        std::optional<double> markerY;

        // The personal team's name in `teamName`, the automatic stop counting from `startedAt`, the rest at
        // their initial values.
        State(const QUuid& meetingID, feature::Date startedAt, const QUuid& teamID);

        // The instant every timer of the recording counts from: `startedAt`, or for a resumed recording the
        // resume moved back by the earlier length in whole milliseconds.
        feature::Date timerStart() const;
        // Where the current run of the capture began: the resume, else `startedAt`.
        feature::Date runStart() const;
        // The folder of `folders` that `folderID` names, if any.
        std::optional<Folder> selectedFolder() const;
        // The note's editing as its child feature sees it, and the write back of its outcome.
        NoteEditingFeature::State noteEditing() const;
        void setNoteEditing(const NoteEditingFeature::State& editing);

        FEATURE_FIELDS(State, meetingID, startedAt, teamID, title, notes, notesVersion, hasPendingEdit,
                       conflict, transcript, showsTranscript, focusedLine, missingChannels,
                       liveTranscriptDown, micLevel, teamName, folders, folderID, otherTeams, hasBegun,
                       resumed, resumptions, inputs, callInputs, inputChoice, activeInput, isConfirmingStop,
                       stopMinutes, autoStop, isMarkerExpanded, markerY)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        // The automatic stop decided to end the recording; `StopNow` follows.
        struct StoppedByItself {
            StopReason reason;
            bool operator==(const StoppedByItself&) const = default;
        };
        struct HideRequested {
            bool operator==(const HideRequested&) const = default;
        };
        struct ShowRequested {
            bool operator==(const ShowRequested&) const = default;
        };
        // The capture has stopped: the root saves and ends the meeting.
        struct StopRequested {
            bool operator==(const StopRequested&) const = default;
        };
        // The core refused the capture's audio (no failure), or the store the notes' autosave.
        struct StorageFailed {
            std::optional<StorageFailure> failure;
            bool operator==(const StorageFailed&) const = default;
        };
        // The core takes the capture's audio again, and has stored what it held back.
        struct StorageRecovered {
            bool operator==(const StorageRecovered&) const = default;
        };
        // The store took an autosave of the notes: it takes writes again.
        struct NotesStored {
            bool operator==(const NotesStored&) const = default;
        };
        // The stop waits for the person's answer (`isConfirmingStop`).
        struct StopAsked {
            bool operator==(const StopAsked&) const = default;
        };
        std::variant<StoppedByItself, HideRequested, ShowRequested, StopRequested, StorageFailed,
                     StorageRecovered, NotesStored, StopAsked>
            action;
        bool operator==(const Delegate&) const = default;
    };

    // The title, notes, conflict, retry and placement of the note recorded.
    struct NoteEditing {
        NoteEditingFeature::Action action;
        bool operator==(const NoteEditing&) const = default;
    };
    struct CaptureEvent {
        ::CaptureEvent event;
        bool operator==(const CaptureEvent&) const = default;
    };
    // New, updated or withdrawn.
    struct TranscriptLineReceived {
        TranscriptEntry entry;
        bool operator==(const TranscriptLineReceived&) const = default;
    };
    struct TranscriptRestored {
        std::vector<TranscriptEntry> entries;
        std::vector<ResumptionMarker> resumptions;
        bool operator==(const TranscriptRestored&) const = default;
    };
    struct LiveStatusChanged {
        client_core::LiveStatus status;
        bool operator==(const LiveStatusChanged&) const = default;
    };
    struct OpenPrivacySettings {
        AudioChannel channel;
        bool operator==(const OpenPrivacySettings&) const = default;
    };
    // Source keys of transcript lines ("me:12"); the first that names a line decides.
    struct Focus {
        std::vector<std::string> keys;
        bool operator==(const Focus&) const = default;
    };
    struct InputsChanged {
        std::vector<AudioInputDevice> inputs;
        bool operator==(const InputsChanged&) const = default;
    };
    struct CallInputsChanged {
        std::vector<CallInput> inputs;
        bool operator==(const CallInputsChanged&) const = default;
    };
    struct InputPicked {
        InputChoice choice;
        bool operator==(const InputPicked&) const = default;
    };
    struct MarkerHovered {
        bool hovered = false;
        bool operator==(const MarkerHovered&) const = default;
    };
    // Where the marker panel placed itself.
    struct MarkerPlaced {
        double y = 0;
        bool operator==(const MarkerPlaced&) const = default;
    };
    // Where the user dragged the marker panel; remembered for the next recordings.
    struct MarkerMoved {
        double y = 0;
        bool operator==(const MarkerMoved&) const = default;
    };
    struct StartCapture {
        bool operator==(const StartCapture&) const = default;
    };
    struct TranscriptToggled {
        bool operator==(const TranscriptToggled&) const = default;
    };
    struct TranscriptClosed {
        bool operator==(const TranscriptClosed&) const = default;
    };
    struct BackTapped {
        bool operator==(const BackTapped&) const = default;
    };
    struct OpenTapped {
        bool operator==(const OpenTapped&) const = default;
    };
    struct StopTapped {
        bool operator==(const StopTapped&) const = default;
    };
    struct StopNow {
        bool operator==(const StopNow&) const = default;
    };
    struct StopConfirmed {
        bool operator==(const StopConfirmed&) const = default;
    };
    struct StopCancelled {
        bool operator==(const StopCancelled&) const = default;
    };
    struct AutoStopTick {
        bool operator==(const AutoStopTick&) const = default;
    };
    FEATURE_CASES(Action, NoteEditing, CaptureEvent, TranscriptLineReceived, TranscriptRestored,
                  LiveStatusChanged, OpenPrivacySettings, Focus, InputsChanged, CallInputsChanged, InputPicked,
                  MarkerHovered, MarkerPlaced, MarkerMoved, Delegate, StartCapture, TranscriptToggled,
                  TranscriptClosed, BackTapped, OpenTapped, StopTapped, StopNow, StopConfirmed, StopCancelled,
                  AutoStopTick);

    enum class CancelID { selectInput, autoStop };

    feature::Effect<Action> reduce(State& state, const Action& action);
};
