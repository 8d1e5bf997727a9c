#include "App/RootTeamPage.hpp"

#include "App/RootMeetingList.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"

#include <feature/qt/view_binding.hpp>

std::vector<TeamMenuEntry> teamMenuEntries(const Team& team) {
    const std::string id = Accessibility::uuidText(team.id).toStdString();
    std::vector<TeamMenuEntry> entries{
        {Texts::localized("New folder"), "sidebarNewFolder." + id, TeamMenuEntry::Kind::newFolder}};
    if (!team.isPersonal)
        entries.push_back(
            {Texts::localized("Team settings"), "teamSettingsOpen." + id, TeamMenuEntry::Kind::teamSettings});
    return entries;
}

AppFeature::Action teamMenuAction(const TeamMenuEntry& entry, const QUuid& team) {
    if (entry.kind == TeamMenuEntry::Kind::newFolder) return AppFeature::CreateFolderTapped{team};
    return AppFeature::TeamSettingsTapped{team};
}

std::vector<TeamMenuItem> teamMenuItems(const Team& team,
                                        const std::function<void(AppFeature::Action)>& send) {
    std::vector<TeamMenuItem> items;
    for (const TeamMenuEntry& entry : teamMenuEntries(team)) {
        const AppFeature::Action action = teamMenuAction(entry, team.id);
        items.push_back({QString::fromStdString(entry.title), QString::fromStdString(entry.identifier),
                         [send, action] { send(action); }});
    }
    return items;
}

TeamPageModel teamPageModel(const RootState& state, const Team& shown,
                            const std::function<void(AppFeature::Action)>& send) {
    TeamPageModel model;
    // Its name and people change while the page is shown.
    const Team* now = state.teams.find(shown.id);
    model.team = now ? *now : shown;
    model.meetings = meetingsInTeam(state, model.team.id);
    model.peopleLoaded = state.peopleLoaded.count(model.team.id) > 0;
    model.menuOpen = state.teamMenuOpen == TeamMenu{model.team.id, TeamMenu::Place::screen};
    model.menuItems = teamMenuItems(model.team, send);
    model.newNoteEnabled = !state.signIn.has_value();
    const auto counts = meetingCountsByFolder(state);
    for (const Folder& folder : state.folders) {
        if (folder.teamID != model.team.id) continue;
        const auto count = counts.find(folder.id);
        model.folders.emplace_back(folder, count == counts.end() ? 0 : static_cast<int>(count->second));
    }
    model.rows = meetingRowSource(state, {true, false});
    return model;
}

TeamView* makeTeamPage(RootViewStore store, Team team, MeetingSections::Environment environment,
                       std::shared_ptr<MenuPresenter> presenter, QWidget* parent) {
    const auto send = sender(store);
    TeamPageActions actions{
        [send, id = team.id] {
            send(AppFeature::TeamMenuToggled{TeamMenu{id, TeamMenu::Place::screen}});
        },
        [send] { send(AppFeature::TeamMenuDismissed{}); }, newNoteActions(send),
        [send](const QUuid& folder) { send(AppFeature::SidebarItemSelected{SidebarItem::folder(folder)}); },
        meetingListActions(send)};
    auto* view = new TeamView(std::move(actions), std::move(environment), std::move(presenter), parent);
    feature::qt::bind(
        view, store,
        [view, store, send, shown = std::move(team)](feature::qt::Reader<AppFeature::State>& read) mutable {
            read(&AppFeature::State::meetings);
            read(&AppFeature::State::folders);
            read(&AppFeature::State::peopleLoaded);
            read(&AppFeature::State::teamMenuOpen);
            read(&AppFeature::State::signIn);
            // What the meeting rows show besides the meetings and folders.
            read(&AppFeature::State::hoveredMeetingID);
            read(&AppFeature::State::account);
            read(&AppFeature::State::teams);
            read(&AppFeature::State::suggestions);
            read(&AppFeature::State::resumingMeeting);
            const TeamPageModel model = teamPageModel(*store.state(), shown, send);
            shown = model.team;
            view->render(model);
        });
    return view;
}
