// The pages of the main window's navigation stack: a meeting's note page, a team's settings page, the
// account page and the capture permissions page, each run by its own feature. The root holds them as
// `AppFeature::Path` (its field `path` and its action case `PathAction`).
#pragma once

#include "Account/AccountFeature.hpp"
#include "Meetings/MeetingFeature.hpp"
#include "Permissions/PermissionsFeature.hpp"
#include "Workspace/TeamSettingsFeature.hpp"

#include "feature/effect.hpp"
#include "feature/store.hpp"

#include <variant>

struct AppPath {
    // One page; the cases in this order. The first case can be made empty, as the stack's storage needs.
    struct MeetingPage {
        MeetingFeature::State state{Meeting{}};
        friend bool operator==(const MeetingPage&, const MeetingPage&) = default;
    };
    struct TeamSettingsPage {
        TeamSettingsFeature::State state;
        friend bool operator==(const TeamSettingsPage&, const TeamSettingsPage&) = default;
    };
    struct AccountPage {
        AccountFeature::State state;
        friend bool operator==(const AccountPage&, const AccountPage&) = default;
    };
    struct PermissionsPage {
        PermissionsFeature::State state;
        friend bool operator==(const PermissionsPage&, const PermissionsPage&) = default;
    };
    // Equal when of the same case with equal page states.
    using State = std::variant<MeetingPage, TeamSettingsPage, AccountPage, PermissionsPage>;

    // One page's action, case for case.
    struct MeetingAction {
        MeetingFeature::Action action;
    };
    struct TeamSettingsAction {
        TeamSettingsFeature::Action action;
    };
    struct AccountAction {
        AccountFeature::Action action;
    };
    struct PermissionsAction {
        PermissionsFeature::Action action;
    };
    using Action = std::variant<MeetingAction, TeamSettingsAction, AccountAction, PermissionsAction>;

    // What a view switches over to show a page: a store of the page's own feature.
    struct MeetingStore {
        feature::ViewStore<MeetingFeature::State, MeetingFeature::Action> store;
    };
    struct TeamSettingsStore {
        feature::ViewStore<TeamSettingsFeature::State, TeamSettingsFeature::Action> store;
    };
    struct AccountStore {
        feature::ViewStore<AccountFeature::State, AccountFeature::Action> store;
    };
    struct PermissionsStore {
        feature::ViewStore<PermissionsFeature::State, PermissionsFeature::Action> store;
    };
    using CaseScope = std::variant<MeetingStore, TeamSettingsStore, AccountStore, PermissionsStore>;

    // The store of one page narrowed to the case the page holds now; a page that is gone gives a meeting
    // store without state.
    static CaseScope scope(const feature::ViewStore<State, Action>& page);

    // Runs the page's own feature when the action is of the page's case; any other pairing changes nothing.
    feature::Effect<Action> reduce(State& state, const Action& action);
};
