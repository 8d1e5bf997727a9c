// The account page: the signed-in person's name, the computers signed in to the account, the page's
// preferences, signing out and deleting the account. The root feature owns the account and the session and
// hears of every outcome through delegate actions.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/DateComponents.hpp"
#include "Shared/NameBinding.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Shared/Workspace.hpp"
#include "Sync/AccountModels.hpp"
#include "SyncRecords.hpp"

#include <feature/cases.hpp>
#include <feature/effect.hpp>
#include <feature/fields.hpp>
#include <feature/identified_array.hpp>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct AccountFeature {
    template <class T>
    using Result = std::variant<T, client_core::AccountError>;

    // The confirmation dialog on screen.
    struct Confirmation {
        // Never the current computer.
        struct Disconnect {
            std::string sessionID;
            bool operator==(const Disconnect&) const = default;
        };
        // What deleting the account removes and keeps, in display order.
        struct Delete {
            std::vector<std::string> sentences;
            bool operator==(const Delete&) const = default;
        };
        // The teams of which the user is the only owner.
        struct Blocked {
            std::vector<std::string> teams;
            bool operator==(const Blocked&) const = default;
        };
        struct SignOut {
            bool operator==(const SignOut&) const = default;
        };
        std::variant<Disconnect, Delete, Blocked, SignOut> value;
        bool operator==(const Confirmation&) const = default;
    };

    struct State {
        Person person;
        client_core::Session session;
        feature::IdentifiedArray<Team> teams;  // the root's, in its order
        bool isRecording = false;
        std::string name;
        feature::IdentifiedArray<ComputerSession> computers;
        std::optional<Confirmation> confirmation;
        bool isWorking = false;
        std::optional<std::string> error;
        std::optional<std::string> sentName;  // the name of the rename in flight
        std::optional<std::string> language;  // none follows the system's languages
        bool showsMarker = true;
        bool alertsOnCall = true;
        DateComponents noticeTime = ReminderPreferencesClient::defaultNoticeTime();
        bool suggestionNotices = true;
        bool opensAtLogin = false;

        // The preferences at their defaults until the page appears; `language` read from the language client.
        State(Person person, client_core::Session session, feature::IdentifiedArray<Team> teams,
              bool isRecording);

        FEATURE_FIELDS(State, person, session, teams, isRecording, name, computers, confirmation, isWorking,
                       error, sentName, language, showsMarker, alertsOnCall, noticeTime, suggestionNotices,
                       opensAtLogin)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        struct Renamed {
            std::string name;
            bool operator==(const Renamed&) const = default;
        };
        struct SignOutRequested {
            bool operator==(const SignOutRequested&) const = default;
        };
        struct AccountDeleted {
            bool operator==(const AccountDeleted&) const = default;
        };
        struct SessionEnded {
            client_core::EndReason reason;
            bool operator==(const SessionEnded&) const = default;
        };
        struct MarkerSettingChanged {
            bool showsMarker = false;
            bool operator==(const MarkerSettingChanged&) const = default;
        };
        struct NoticeTimeChanged {
            DateComponents time;
            bool operator==(const NoticeTimeChanged&) const = default;
        };
        std::variant<Renamed, SignOutRequested, AccountDeleted, SessionEnded, MarkerSettingChanged,
                     NoticeTimeChanged>
            action;
        bool operator==(const Delegate&) const = default;
    };

    struct OnAppear {
        bool operator==(const OnAppear&) const = default;
    };
    // The name field's write.
    using Binding = NameBinding;
    struct NameSubmitted {
        bool operator==(const NameSubmitted&) const = default;
    };
    struct RenameFinished {
        std::optional<client_core::AccountError> error;
        bool operator==(const RenameFinished&) const = default;
    };
    struct ComputersLoaded {
        Result<std::vector<ComputerSession>> result;
        bool operator==(const ComputersLoaded&) const = default;
    };
    struct DisconnectTapped {
        std::string sessionID;
        bool operator==(const DisconnectTapped&) const = default;
    };
    struct DisconnectConfirmed {
        bool operator==(const DisconnectConfirmed&) const = default;
    };
    struct DisconnectFinished {
        std::string sessionID;
        std::optional<client_core::AccountError> error;
        bool operator==(const DisconnectFinished&) const = default;
    };
    struct SignOutTapped {
        bool operator==(const SignOutTapped&) const = default;
    };
    struct SignOutConfirmed {
        bool operator==(const SignOutConfirmed&) const = default;
    };
    struct DeleteTapped {
        bool operator==(const DeleteTapped&) const = default;
    };
    // The deletion preview or its failure, with this computer's unsynced notes per team.
    struct PreviewLoaded {
        Result<client_core::DeletionPreview> result;
        std::map<QUuid, std::int64_t> unsynced;
        bool operator==(const PreviewLoaded&) const = default;
    };
    struct DeleteConfirmed {
        bool operator==(const DeleteConfirmed&) const = default;
    };
    struct DeleteFinished {
        std::optional<client_core::AccountError> error;
        bool operator==(const DeleteFinished&) const = default;
    };
    struct ConfirmationDismissed {
        bool operator==(const ConfirmationDismissed&) const = default;
    };
    // None follows the system.
    struct LanguageSelected {
        std::optional<std::string> language;
        bool operator==(const LanguageSelected&) const = default;
    };
    struct ShowsMarkerToggled {
        bool value = false;
        bool operator==(const ShowsMarkerToggled&) const = default;
    };
    struct AlertsOnCallToggled {
        bool value = false;
        bool operator==(const AlertsOnCallToggled&) const = default;
    };
    struct NoticeTimeSelected {
        DateComponents time;
        bool operator==(const NoticeTimeSelected&) const = default;
    };
    struct SuggestionNoticesToggled {
        bool value = false;
        bool operator==(const SuggestionNoticesToggled&) const = default;
    };
    struct OpensAtLoginToggled {
        bool value = false;
        bool operator==(const OpensAtLoginToggled&) const = default;
    };
    struct BackTapped {
        bool operator==(const BackTapped&) const = default;
    };
    FEATURE_CASES(Action,OnAppear, Binding, NameSubmitted, RenameFinished, ComputersLoaded, DisconnectTapped,
                     DisconnectConfirmed, DisconnectFinished, SignOutTapped, SignOutConfirmed, DeleteTapped,
                     PreviewLoaded, DeleteConfirmed, DeleteFinished, ConfirmationDismissed, LanguageSelected,
                     ShowsMarkerToggled, AlertsOnCallToggled, NoticeTimeSelected, SuggestionNoticesToggled,
                     OpensAtLoginToggled, BackTapped, Delegate);

    feature::Effect<Action> reduce(State& state, const Action& action);
};
