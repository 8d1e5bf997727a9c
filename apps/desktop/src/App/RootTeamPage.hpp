// The root's side of a team's page and of a team's menu: the page's model read from the root state, its
// actions sent as root actions, and the page bound to the root store so that it draws again whenever a root
// field its model reads has changed.
#pragma once

#include "App/RootDerived.hpp"
#include "App/RootViewStore.hpp"
#include "Workspace/TeamView.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The team menu: "New folder", then "Team settings" for every team but the personal one.
struct TeamMenuEntry {
    std::string title;
    std::string identifier;
    enum class Kind { newFolder, teamSettings } kind = Kind::newFolder;
    friend bool operator==(const TeamMenuEntry&, const TeamMenuEntry&) = default;
};
std::vector<TeamMenuEntry> teamMenuEntries(const Team& team);
AppFeature::Action teamMenuAction(const TeamMenuEntry& entry, const QUuid& team);
// The entries of a team's menu, each sending its action.
std::vector<TeamMenuItem> teamMenuItems(const Team& team,
                                        const std::function<void(AppFeature::Action)>& send);

// The page of `shown` as the root state has it now: the team as the root holds it, else as it was shown.
TeamPageModel teamPageModel(const RootState& state, const Team& shown,
                            const std::function<void(AppFeature::Action)>& send);

// The page of the team, drawn now and again after each change of what its model reads.
TeamView* makeTeamPage(RootViewStore store, Team team, MeetingSections::Environment environment,
                       std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(),
                       QWidget* parent = nullptr);
