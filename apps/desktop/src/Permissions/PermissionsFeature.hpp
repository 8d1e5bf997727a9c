// The capture permissions screen: whether the application may record the microphone and the meeting
// applications' audio, asking for either, opening the system settings for either, and reading both again
// when the screen shows and when the application comes back to the front.
#pragma once

#include "Permissions/PermissionsClient.hpp"
#include "SyncRecords.hpp"

#include <feature/effect.hpp>
#include <feature/fields.hpp>

#include <map>
#include <set>
#include <string>
#include <variant>

// A capture permission's state: notDetermined, granted or denied (the permissions client lists the cases).

struct PermissionsFeature {
    // The last onboarding step, or a page of the main window.
    enum class Context { firstAccess, settings };

    struct State {
        Context context = Context::firstAccess;                          // fixed
        std::map<client_core::AudioChannel, PermissionStatus> statuses;  // no entry: not yet known
        std::set<client_core::AudioChannel> requesting;
        std::map<client_core::AudioChannel, std::string> errors;

        explicit State(Context context) : context(context) {}

        FEATURE_FIELDS(State, context, statuses, requesting, errors)
    };

    // Reports to the root feature; also the action's `delegate` case.
    struct Delegate {
        // The user is done with the permissions step.
        struct Finished {
            bool operator==(const Finished&) const = default;
        };
        std::variant<Finished> action;
        bool operator==(const Delegate&) const = default;
    };

    struct AllowTapped {
        client_core::AudioChannel channel;
        bool operator==(const AllowTapped&) const = default;
    };
    struct StatusRead {
        client_core::AudioChannel channel;
        PermissionStatus status;
        bool operator==(const StatusRead&) const = default;
    };
    // The answer to a request.
    struct StatusChanged {
        client_core::AudioChannel channel;
        PermissionStatus status;
        bool operator==(const StatusChanged&) const = default;
    };
    struct RequestFailed {
        client_core::AudioChannel channel;
        bool operator==(const RequestFailed&) const = default;
    };
    struct OpenSettingsTapped {
        client_core::AudioChannel channel;
        bool operator==(const OpenSettingsTapped&) const = default;
    };
    // The view was shown.
    struct Task {
        bool operator==(const Task&) const = default;
    };
    // The application became active again.
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct StartTapped {
        bool operator==(const StartTapped&) const = default;
    };
    struct LaterTapped {
        bool operator==(const LaterTapped&) const = default;
    };
    struct BackTapped {
        bool operator==(const BackTapped&) const = default;
    };
    using Action = std::variant<AllowTapped, StatusRead, StatusChanged, RequestFailed, OpenSettingsTapped,
                                Task, Refresh, StartTapped, LaterTapped, BackTapped, Delegate>;

    feature::Effect<Action> reduce(State& state, const Action& action);
};
