// The reminders feature: its actions (the screen's gestures and keys, its timers, the root's answers), its
// requests to the root (Delegate), its state and the operations over that state that the reducer uses:
// the toast, the editors and the views without a held item. The feature never writes the store: whatever
// must be stored or navigated leaves as a Delegate request.
#pragma once

#include "Reminders/ReminderToast.hpp"
#include "Shared/DateComponents.hpp"
#include "Shared/ListColor.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderEdit.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"
#include "Shared/NameColorFeature.hpp"

#include <feature/date.hpp>
#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>
#include <feature/identified_array.hpp>
#include <feature/navigation.hpp>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What the root needs to make a list from a list suggestion.
struct ListAcceptance {
    QUuid suggestionID;
    QUuid listID;  // made by the feature
    std::string name;
    ListColor color = ListColor::jacinto;
    friend bool operator==(const ListAcceptance&, const ListAcceptance&) = default;
};

// What the pointer is over on the reminders screen, the suggestions page and the home page.
struct ReminderHover {
    enum class Kind { row, circle, quote, homeList };
    Kind kind = Kind::row;
    QUuid id;  // the reminder (row, circle), the suggestion (quote) or the list (homeList)

    static ReminderHover row(const QUuid& id) { return {Kind::row, id}; }
    static ReminderHover circle(const QUuid& id) { return {Kind::circle, id}; }
    static ReminderHover quote(const QUuid& id) { return {Kind::quote, id}; }
    static ReminderHover homeList(const QUuid& id) { return {Kind::homeList, id}; }
    friend bool operator==(const ReminderHover&, const ReminderHover&) = default;
};

// Why a changed reminder stays where it was shown for a while.
struct PinReason {
    enum class Kind { moved, team, done };
    Kind kind = Kind::done;
    ReminderList to;                     // moved: where it shows now
    std::optional<DateComponents> due;   // moved
    std::optional<DateComponents> time;  // moved
    QUuid team;                          // team

    static PinReason moved(ReminderList to, std::optional<DateComponents> due,
                           std::optional<DateComponents> time) {
        return {Kind::moved, to, due, time, {}};
    }
    static PinReason toTeam(const QUuid& team) { return {Kind::team, {}, {}, {}, team}; }
    static PinReason done() { return {Kind::done, {}, {}, {}, {}}; }
    friend bool operator==(const PinReason& a, const PinReason& b);
};

struct RemindersFeature {
    // ----- Actions, in declaration order -----
#define REMINDERS_ACTION(Name)                        \
    struct Name {                                     \
        bool operator==(const Name&) const = default; \
    }
#define REMINDERS_ACTION_OF(Name, Type, field)        \
    struct Name {                                     \
        Type field;                                   \
        bool operator==(const Name&) const = default; \
    }
    REMINDERS_ACTION(NewReminderTapped);
    REMINDERS_ACTION_OF(ComposerTitleChanged, std::string, title);
    REMINDERS_ACTION(ComposerDateRemoved);
    REMINDERS_ACTION_OF(ComposerTeamPicked, QUuid, teamID);
    REMINDERS_ACTION(ComposerSubmitted);
    REMINDERS_ACTION_OF(CircleTapped, QUuid, reminderID);
    REMINDERS_ACTION_OF(RowTapped, QUuid, reminderID);
    REMINDERS_ACTION_OF(TitleChanged, std::string, title);
    REMINDERS_ACTION_OF(NoteChanged, std::string, note);
    REMINDERS_ACTION_OF(DueDateChanged, std::optional<DateComponents>, date);
    REMINDERS_ACTION_OF(DueTimeChanged, std::optional<DateComponents>, time);
    REMINDERS_ACTION_OF(DatePickerPresented, bool, presented);
    REMINDERS_ACTION_OF(PickerMonthStepped, int, months);
    REMINDERS_ACTION_OF(TimeTextChanged, std::string, text);
    REMINDERS_ACTION(TimeSubmitted);
    REMINDERS_ACTION_OF(TimePresetTapped, DateComponents, time);
    REMINDERS_ACTION_OF(TeamPicked, QUuid, teamID);
    REMINDERS_ACTION(DeleteTapped);
    REMINDERS_ACTION(SourceTapped);
    REMINDERS_ACTION_OF(QuoteTapped, QUuid, suggestionID);
    struct SelectionMoved {
        int step = 0;
        std::vector<QUuid> order;  // the ids of the rows shown, in display order
        bool operator==(const SelectionMoved&) const = default;
    };
    REMINDERS_ACTION(SelectedDeleted);
    struct HoverChanged {
        ReminderHover hover;
        bool entered = false;
        bool operator==(const HoverChanged&) const = default;
    };
    REMINDERS_ACTION(DoneToggled);
    REMINDERS_ACTION_OF(SuggestionTapped, QUuid, suggestionID);
    REMINDERS_ACTION_OF(SuggestionTitleChanged, std::string, title);
    REMINDERS_ACTION_OF(SuggestionTeamPicked, QUuid, teamID);
    REMINDERS_ACTION(SuggestionCancelTapped);
    REMINDERS_ACTION_OF(SuggestionAcceptTapped, QUuid, suggestionID);
    REMINDERS_ACTION_OF(SuggestionDismissTapped, QUuid, suggestionID);
    REMINDERS_ACTION_OF(AcceptAllTapped, std::vector<QUuid>, suggestionIDs);
    REMINDERS_ACTION_OF(OpenNoteTapped, QUuid, meetingID);
    REMINDERS_ACTION(PinsExpired);
    REMINDERS_ACTION_OF(PinDestinationTapped, QUuid, reminderID);
    REMINDERS_ACTION(ListLeft);
    REMINDERS_ACTION(ToastActionTapped);
    REMINDERS_ACTION(ToastExpired);
    REMINDERS_ACTION_OF(ToastHovered, bool, hovering);
    REMINDERS_ACTION(AutosaveFired);
    REMINDERS_ACTION_OF(ListPicked, std::optional<QUuid>, listID);
    REMINDERS_ACTION_OF(UrgencyPicked, std::optional<Urgency>, urgency);
    REMINDERS_ACTION(CompleteToggled);
    REMINDERS_ACTION(BackTapped);
    REMINDERS_ACTION_OF(WriteConfirmed, QUuid, reminderID);
    REMINDERS_ACTION(SavedExpired);
    REMINDERS_ACTION(HighlightExpired);
    struct SuggestionListPicked {
        QUuid suggestionID;
        std::optional<QUuid> listID;  // none: no list
        bool operator==(const SuggestionListPicked&) const = default;
    };
    REMINDERS_ACTION_OF(AcceptListSuggestion, QUuid, suggestionID);
    REMINDERS_ACTION_OF(DismissListSuggestion, QUuid, suggestionID);
    REMINDERS_ACTION_OF(AcceptMoves, QUuid, listID);
    REMINDERS_ACTION_OF(KeepReminder, QUuid, moveSuggestionID);
    REMINDERS_ACTION_OF(DismissMoves, QUuid, listID);
    struct ReminderDropped {
        QUuid reminderID;
        QUuid onList;
        bool operator==(const ReminderDropped&) const = default;
    };
    struct ListMoved {
        std::vector<int> from;  // the moved list's index
        int to = 0;             // the destination offset before removal
        bool operator==(const ListMoved&) const = default;
    };
    REMINDERS_ACTION_OF(DropTargeted, std::optional<QUuid>, listID);
    REMINDERS_ACTION_OF(ListTapped, QUuid, listID);
    REMINDERS_ACTION(NewListTapped);
    REMINDERS_ACTION_OF(EditListTapped, QUuid, listID);
    REMINDERS_ACTION_OF(DeleteListConfirmed, QUuid, listID);
    // The naming sheet's own actions and its dismissal.
    struct NameColor {
        feature::PresentationAction<NameColorFeature::Action> action;
        bool operator==(const NameColor&) const = default;
    };
    REMINDERS_ACTION_OF(ListSaved, ReminderListModel, list);
    REMINDERS_ACTION_OF(ListSaveFailed, ListWriteFailure, failure);
    REMINDERS_ACTION(MovesBannerTapped);
    REMINDERS_ACTION(Quitting);
    REMINDERS_ACTION(EditingEnded);

    // The requests to the root, which owns the data and performs every write and navigation.
    struct Delegate {
        REMINDERS_ACTION_OF(Save, Reminder, reminder);
        REMINDERS_ACTION_OF(Delete, QUuid, reminderID);
        struct OpenSource {
            QUuid meetingID;
            std::vector<std::string> quoteKeys;
            bool operator==(const OpenSource&) const = default;
        };
        struct Accept {
            QUuid suggestionID;
            Reminder reminder;
            bool operator==(const Accept&) const = default;
        };
        REMINDERS_ACTION_OF(Hide, QUuid, suggestionID);
        REMINDERS_ACTION_OF(Dismiss, QUuid, suggestionID);
        REMINDERS_ACTION(Restore);
        REMINDERS_ACTION_OF(OpenMeeting, QUuid, meetingID);
        REMINDERS_ACTION_OF(OpenList, ReminderList, list);
        REMINDERS_ACTION_OF(SaveList, ReminderListModel, list);
        REMINDERS_ACTION_OF(DeleteList, QUuid, listID);
        REMINDERS_ACTION_OF(AcceptListSuggestion, ListAcceptance, acceptance);
        REMINDERS_ACTION_OF(DismissListSuggestion, QUuid, suggestionID);
        REMINDERS_ACTION_OF(AcceptMoves, std::vector<QUuid>, moveSuggestionIDs);
        REMINDERS_ACTION_OF(DismissMoves, std::vector<QUuid>, moveSuggestionIDs);
        using Request = std::variant<Save, Delete, OpenSource, Accept, Hide, Dismiss, Restore, OpenMeeting,
                                     OpenList, SaveList, DeleteList, AcceptListSuggestion,
                                     DismissListSuggestion, AcceptMoves, DismissMoves>;

        Request action;  // `action`, so the test store finds a request through the wrappers
        bool operator==(const Delegate&) const = default;
    };
#undef REMINDERS_ACTION
#undef REMINDERS_ACTION_OF

    FEATURE_CASES(Action,
        NewReminderTapped, ComposerTitleChanged, ComposerDateRemoved, ComposerTeamPicked, ComposerSubmitted,
        CircleTapped, RowTapped, TitleChanged, NoteChanged, DueDateChanged, DueTimeChanged,
        DatePickerPresented, PickerMonthStepped, TimeTextChanged, TimeSubmitted, TimePresetTapped, TeamPicked,
        DeleteTapped, SourceTapped, QuoteTapped, SelectionMoved, SelectedDeleted, HoverChanged, DoneToggled,
        SuggestionTapped, SuggestionTitleChanged, SuggestionTeamPicked, SuggestionCancelTapped,
        SuggestionAcceptTapped, SuggestionDismissTapped, AcceptAllTapped, OpenNoteTapped, PinsExpired,
        PinDestinationTapped, ListLeft, ToastActionTapped, ToastExpired, ToastHovered, AutosaveFired,
        ListPicked, UrgencyPicked, CompleteToggled, BackTapped, WriteConfirmed, SavedExpired,
        HighlightExpired, SuggestionListPicked, AcceptListSuggestion, DismissListSuggestion, AcceptMoves,
        KeepReminder, DismissMoves, ReminderDropped, ListMoved, DropTargeted, ListTapped, NewListTapped,
        EditListTapped, DeleteListConfirmed, NameColor, ListSaved, ListSaveFailed, MovesBannerTapped,
        Quitting, EditingEnded, Delegate);

    // The feature's timers; a new run cancels the one in flight.
    enum class CancelID { pins, toast, autosave, saved, highlight };

    static constexpr double toastSeconds = 8.0;

    struct State {
        std::optional<ReminderEdit> composer;
        std::optional<std::string> composerPhrase;  // the date phrase found in the composer's title
        bool composerDateRemoved = false;           // the title is not read for dates again
        std::optional<QUuid> expanded;              // the reminder open on its page
        std::optional<ReminderEdit> editing;        // its buffer
        bool isDatePickerOpen = false;
        std::optional<DateComponents> pickerMonth;  // year and month the picker shows
        std::string timeText;
        bool showsDone = false;
        std::optional<QUuid> editingSuggestion;
        std::optional<ReminderEdit> suggestionDraft;
        std::optional<QUuid> focusedMeeting;
        std::map<QUuid, Reminder> placed;  // copies of changed reminders as they stood where shown
        std::map<QUuid, PinReason> pins;
        std::optional<ReminderToast> toast;
        std::optional<QUuid> selected;
        std::optional<QUuid> saved;
        std::optional<QUuid> highlighted;
        std::optional<ReminderHover> hovered;
        ReminderList list;  // today
        feature::IdentifiedArray<Reminder> reminders;
        feature::IdentifiedArray<Suggestion> suggestions;
        QUuid personalTeamID = Team::placeholderID();
        feature::IdentifiedArray<ReminderListModel> lists;
        feature::IdentifiedArray<ListSuggestion> listSuggestions;
        feature::IdentifiedArray<MoveSuggestion> moveSuggestions;
        std::map<QUuid, std::optional<QUuid>> pickedLists;  // an absent value: no list chosen on purpose
        std::set<QUuid> kept;
        std::optional<QUuid> dropTarget;
        feature::Presented<NameColorFeature::State> nameColor;  // the sheet naming a new or edited list
        FEATURE_FIELDS(State, composer, composerPhrase, composerDateRemoved, expanded, editing,
                       isDatePickerOpen, pickerMonth, timeText, showsDone, editingSuggestion, suggestionDraft,
                       focusedMeeting, placed, pins, toast, selected, saved, highlighted, hovered, list,
                       reminders, suggestions, personalTeamID, lists, listSuggestions, moveSuggestions,
                       pickedLists, kept, dropTarget, nameColor)

        // ----- Derived values -----
        std::optional<QUuid> deletedReminderID() const;
        std::optional<QUuid> deletedListID() const;
        std::optional<QUuid> dismissedSuggestionID() const;
        // The form in which the root stores the state: list today, the five collections empty, the
        // placeholder team; everything else as it was.
        State emptied() const;
        // Closes every editor and returns the reminders to write, the composer's first.
        std::vector<Reminder> finishEditing();

        // ----- Editors -----
        std::optional<Reminder> takeComposedReminder();
        std::optional<Reminder> takeEditedReminder();
        void closeSuggestionEditor();
        // The reminder that accepting the suggestion writes.
        Reminder acceptedReminder(const Suggestion& suggestion, const std::optional<ReminderEdit>& draft,
                                  const QUuid& id, int offset) const;
        // Today's day when the list shown is Today or Scheduled.
        std::optional<DateComponents> defaultDueDate(feature::Date now,
                                                     const feature::Calendar& calendar) const;

        // ----- Views without the held item -----
        std::vector<MoveSuggestion> openMoves(const QUuid& listID) const;
        std::vector<ListSuggestion> visibleListSuggestions() const;
        std::vector<Reminder> hidingDeletedReminder(const std::vector<Reminder>& reminders) const;
        std::vector<ReminderListModel> hidingDeletedList(const std::vector<ReminderListModel>& lists) const;
        std::vector<Suggestion> suggestionsWithIDs(const std::vector<QUuid>& ids) const;

        // ----- The toast -----
        // Makes `kind` the toast: the previous toast's held write, merged with a fresh timer.
        feature::Effect<Action> raiseToast(ReminderToast::Kind kind);
        // A `created` toast when the list shown does not show the reminder.
        feature::Effect<Action> createdToast(const std::optional<Reminder>& reminder);
        // The write the current toast holds back; changes nothing.
        feature::Effect<Action> finishToast() const;
    };

    // The 8-second timer of the toast (cancel id `toast`, cancelling the one in flight).
    static feature::Effect<Action> toastTimer();
    // The effects that send `accept` for each pair, in order.
    static std::vector<feature::Effect<Action>> acceptEffects(
        const std::vector<std::pair<QUuid, Reminder>>& pairs);
    static std::vector<QUuid> moveSuggestionIDs(const std::vector<MoveSuggestion>& moves);
    // Sorted by position, stably.
    static std::vector<ReminderListModel> listsByPosition(std::vector<ReminderListModel> lists);
    static std::optional<ListColor> listColor(std::uint32_t rgb) {
        return ListColors::matching(rgb);
    }
    // All without a due day, Today when Today shows it, else Scheduled; the user list plays no part.
    static ReminderList smartList(const Reminder& reminder, feature::Date now,
                                  const feature::Calendar& calendar);

    // The reminders screen's step (RemindersReducer).
    feature::Effect<Action> reduce(State& state, const Action& action);
};

std::string describe(const PinReason& reason);
std::string describe(const ReminderHover& hover);
