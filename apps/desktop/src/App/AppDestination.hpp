// The root's one sheet slot: the name-and-colour sheet for a new team, a new folder or an edited folder, or
// the sheet that answers an invitation. At most one is on screen; the root holds it as
// `AppFeature::Destination` (its field `destination` and its action case `DestinationAction`).
#pragma once

#include "Workspace/InvitationFeature.hpp"
#include "Shared/NameColorFeature.hpp"

#include "feature/effect.hpp"
#include "feature/store.hpp"

#include <variant>

struct AppDestination {
    // The sheet; the cases in this order. The three name-and-colour cases differ only in their case and
    // the values the root put into the sheet's state.
    struct CreateTeamSheet {
        NameColorFeature::State state;
        friend bool operator==(const CreateTeamSheet&, const CreateTeamSheet&) = default;
    };
    struct CreateFolderSheet {
        NameColorFeature::State state;
        friend bool operator==(const CreateFolderSheet&, const CreateFolderSheet&) = default;
    };
    struct EditFolderSheet {
        NameColorFeature::State state;
        friend bool operator==(const EditFolderSheet&, const EditFolderSheet&) = default;
    };
    struct InvitationSheet {
        InvitationFeature::State state;
        friend bool operator==(const InvitationSheet&, const InvitationSheet&) = default;
    };
    // Equal when of the same case with equal sheet states: a new-team and a new-folder sheet never are.
    using State = std::variant<CreateTeamSheet, CreateFolderSheet, EditFolderSheet, InvitationSheet>;

    struct CreateTeamAction {
        NameColorFeature::Action action;
    };
    struct CreateFolderAction {
        NameColorFeature::Action action;
    };
    struct EditFolderAction {
        NameColorFeature::Action action;
    };
    struct InvitationAction {
        InvitationFeature::Action action;
    };
    using Action = std::variant<CreateTeamAction, CreateFolderAction, EditFolderAction, InvitationAction>;

    // What a view that shows the slot as one sheet switches over.
    struct CreateTeamStore {
        feature::ViewStore<NameColorFeature::State, NameColorFeature::Action> store;
    };
    struct CreateFolderStore {
        feature::ViewStore<NameColorFeature::State, NameColorFeature::Action> store;
    };
    struct EditFolderStore {
        feature::ViewStore<NameColorFeature::State, NameColorFeature::Action> store;
    };
    struct InvitationStore {
        feature::ViewStore<InvitationFeature::State, InvitationFeature::Action> store;
    };
    using CaseScope = std::variant<CreateTeamStore, CreateFolderStore, EditFolderStore, InvitationStore>;

    // The store of the sheet narrowed to the case it holds now; an absent sheet gives a new-team store
    // without state.
    static CaseScope scope(const feature::ViewStore<State, Action>& sheet);

    // Runs the sheet's feature when the action is of the sheet's case; an action of another case changes
    // nothing.
    feature::Effect<Action> reduce(State& state, const Action& action);
};
