// The menu-bar panel: the reminders of one chosen list, the recent meetings, a quick composer for a new
// reminder and, while recording, the recording block. Requests that reach beyond the panel go to the root
// feature as delegate actions.
#pragma once

#include "Shared/DateComponents.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderEdit.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the pointer is over in the panel. The views report only `row`, `circle` and `meeting`.
struct MenuBarHover {
    enum class Kind { row, circle, meeting, suggestions, add, openApp };
    Kind kind = Kind::row;
    QUuid id;  // the reminder's for `row` and `circle`, the meeting's for `meeting`

    static MenuBarHover row(const QUuid& reminder) { return {Kind::row, reminder}; }
    static MenuBarHover circle(const QUuid& reminder) { return {Kind::circle, reminder}; }
    static MenuBarHover meeting(const QUuid& meeting) { return {Kind::meeting, meeting}; }
    static MenuBarHover of(Kind kind) { return {kind, {}}; }

    friend bool operator==(const MenuBarHover& a, const MenuBarHover& b) {
        if (a.kind != b.kind) return false;
        return (a.kind != Kind::row && a.kind != Kind::circle && a.kind != Kind::meeting) || a.id == b.id;
    }
};

struct MenuBarFeature {
    struct State {
        bool isOpen = false;
        ReminderList list = ReminderList::of(ReminderList::Kind::today);  // never `suggestions`
        bool isPickingList = false;
        std::optional<ReminderEdit> composer;
        // The date phrase in the composer's title that sets its due date and time.
        std::optional<std::string> composerPhrase;
        // The due was changed by hand: phrases in the title no longer set it.
        bool composerDateRemoved = false;
        bool isDatePickerOpen = false;
        std::optional<DateComponents> pickerMonth;  // year and month only
        std::string timeText;
        std::optional<MenuBarHover> hovered;

        FEATURE_FIELDS(State, isOpen, list, isPickingList, composer, composerPhrase, composerDateRemoved,
                       isDatePickerOpen, pickerMonth, timeText, hovered)
    };

    // Requests to the root feature; also the action's `delegate` case.
    struct Delegate {
        struct Complete {
            QUuid reminder;
            bool operator==(const Complete&) const = default;
        };
        struct Create {
            Reminder reminder;
            bool operator==(const Create&) const = default;
        };
        struct OpenReminder {
            QUuid reminder;
            bool operator==(const OpenReminder&) const = default;
        };
        struct OpenMeeting {
            QUuid meeting;
            bool operator==(const OpenMeeting&) const = default;
        };
        struct OpenList {
            ReminderList list;
            bool operator==(const OpenList&) const = default;
        };
        struct OpenSignIn {
            bool operator==(const OpenSignIn&) const = default;
        };
        // The suggestions line was tapped: the suggestions page opens.
        struct OpenSuggestions {
            bool operator==(const OpenSuggestions&) const = default;
        };
        std::variant<Complete, Create, OpenReminder, OpenMeeting, OpenList, OpenSignIn, OpenSuggestions>
            action;
        bool operator==(const Delegate&) const = default;
    };

    struct IconClicked {
        bool operator==(const IconClicked&) const = default;
    };
    struct Closed {
        bool operator==(const Closed&) const = default;
    };
    struct ListPicked {
        ReminderList list;
        bool operator==(const ListPicked&) const = default;
    };
    struct ListPickerToggled {
        bool operator==(const ListPickerToggled&) const = default;
    };
    struct CircleTapped {
        QUuid reminder;
        bool operator==(const CircleTapped&) const = default;
    };
    struct RowTapped {
        QUuid reminder;
        bool operator==(const RowTapped&) const = default;
    };
    struct AddTapped {
        bool operator==(const AddTapped&) const = default;
    };
    struct ComposerTitleChanged {
        std::string title;
        bool operator==(const ComposerTitleChanged&) const = default;
    };
    // Both halves as they are now; either may be absent.
    struct ComposerDueChanged {
        std::optional<DateComponents> date;
        std::optional<DateComponents> time;
        bool operator==(const ComposerDueChanged&) const = default;
    };
    struct DatePickerPresented {
        bool presented = false;
        bool operator==(const DatePickerPresented&) const = default;
    };
    struct PickerMonthStepped {
        std::int64_t months = 0;
        bool operator==(const PickerMonthStepped&) const = default;
    };
    struct TimeTextChanged {
        std::string text;
        bool operator==(const TimeTextChanged&) const = default;
    };
    struct TimeSubmitted {
        bool operator==(const TimeSubmitted&) const = default;
    };
    struct ComposerSubmitted {
        bool operator==(const ComposerSubmitted&) const = default;
    };
    struct ComposerCancelled {
        bool operator==(const ComposerCancelled&) const = default;
    };
    struct MeetingTapped {
        QUuid meeting;
        bool operator==(const MeetingTapped&) const = default;
    };
    struct SuggestionsTapped {
        bool operator==(const SuggestionsTapped&) const = default;
    };
    struct OpenAppTapped {
        bool operator==(const OpenAppTapped&) const = default;
    };
    struct SignInTapped {
        bool operator==(const SignInTapped&) const = default;
    };
    // None: the pointer left the target that was hovered.
    struct HoverChanged {
        std::optional<MenuBarHover> hover;
        bool operator==(const HoverChanged&) const = default;
    };
    FEATURE_CASES(Action,IconClicked, Closed, ListPicked, ListPickerToggled, CircleTapped, RowTapped, AddTapped,
                     ComposerTitleChanged, ComposerDueChanged, DatePickerPresented, PickerMonthStepped,
                     TimeTextChanged, TimeSubmitted, ComposerSubmitted, ComposerCancelled, MeetingTapped,
                     SuggestionsTapped, OpenAppTapped, SignInTapped, HoverChanged, Delegate);

    // The status item's icon: 2 while a recording is presented, 1 when an open reminder is overdue at `now`,
    // else 0.
    static int iconState(const std::vector<Reminder>& reminders, bool isRecording, feature::Date now,
                         const feature::Calendar& calendar);

    // A new composer's due day for the list shown: today for Today and Scheduled, none otherwise.
    static std::optional<DateComponents> defaultDue(const ReminderList& list, feature::Date now,
                                                    const feature::Calendar& calendar);
    // A change of the composer's due made by hand: when it changes the buffer, the title's phrase no longer
    // sets the due. Nothing without a composer.
    static void editComposerDue(State& state, const std::function<void(ReminderEdit&)>& change);
    // The typed time as the composer's due time (none when it does not read).
    static void applyTypedTime(State& state, const std::string& text);

    feature::Effect<Action> reduce(State& state, const Action& action);
};
