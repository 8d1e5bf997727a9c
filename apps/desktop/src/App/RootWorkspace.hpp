// The root's answers to the workspace: the sidebar's toggles and menus, the team and folder sheets and the
// server calls behind them, the people of a team, the team settings page, the invitations and the end of the
// name step; and the effects that make the changes on the server and mirror them in the local store.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootHandler.hpp"

namespace RootWorkspace {

using Effect = feature::Effect<AppFeature::Action>;

// The root's action cases this file owns, one handler each (App/RootHandler.hpp).
ROOT_HANDLERS(FoldersLoaded, FoldersChanged, SidebarItemSelected, SidebarSectionToggled, TeamBlockToggled,
              TeamMenuToggled, TeamMenuDismissed, CreateTeamTapped, TeamCreated, CreateFolderTapped,
              FolderCreated, FolderEditTapped, FolderUpdated, FolderDeleteTapped, FolderDeleteCancelled,
              FolderDeleteConfirmed, FolderDeleted, FolderPeopleLoaded, TeamSettingsTapped, InvitationTapped,
              DestinationAction, Naming)
// The team settings page's actions, by the page's stack id.
Effect on(const AppFeature& feature, AppFeature::State& state, feature::StackElementId page,
          const AppPath::TeamSettingsAction& action);

}  // namespace RootWorkspace
