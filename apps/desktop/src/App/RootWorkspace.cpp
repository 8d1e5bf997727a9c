#include "App/RootWorkspace.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "App/RootLaunch.hpp"
#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/TeamSettingsRules.hpp"

#include <feature/attempt.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Action = AppFeature::Action;
using Effect = RootWorkspace::Effect;
using Send = feature::Send<Action>;
using State = AppFeature::State;
using feature::Overloaded;
using feature::StackElementId;
using feature::Task;
using Sheet = AppDestination;

const Log::Logger& log() {
    return appFeatureLog();
}

std::string upper(const QUuid& id) {
    return Identifiers::upper(id);
}

using TeamSettingsRules::userMessage;

template <class Case>
bool shows(const State& state) {
    return state.destination && std::holds_alternative<Case>(*state.destination);
}

template <class Case>
Effect sendToSheet(std::string message) {
    return Effect::send(AppFeature::DestinationAction{feature::PresentationAction<Sheet::Action>(
        Sheet::Action(Case{NameColorFeature::SubmitFailed{std::move(message)}}))});
}

Effect endSessionOn(State& state, const AppFeature& feature, const AccountError& error) {
    if (error.kind() != AccountError::Kind::Unauthorized) return Effect::none();
    return RootEffects::endSession(state, feature, error.reason());
}

std::vector<Folder> foldersOf(const State& state) {
    return {state.folders.begin(), state.folders.end()};
}

// The signed-in person as the only known member of a team they just made or joined.
void keepOnlyMe(const State& state, Team& team, Role role) {
    if (!state.account) return;
    const Person& me = state.account->person;
    team.members = {Member{me.id, me.name, me.email, role, me.color, true}};
}

// MARK: effects

Effect createTeamEffect(const AppFeature& feature, const Session& session, std::string name,
                        std::uint32_t color) {
    return Effect::run(
        [client = feature.accountClient(), session, name = std::move(name), color](Send send) -> Task<void> {
            std::optional<AccountError> failure;
            try {
                Team team = co_await client.createTeam(session, name, color);
                log().info("team {} created", Log::pub(upper(team.id)));
                send(AppFeature::TeamCreated{std::move(team)});
                co_return;
            } catch (const AccountError& error) {
                failure = error;
            }
            send(AppFeature::TeamCreated{*failure});
        });
}

// Mirrors a folder the server answered into the local store; a store failure is only logged.
Task<void> storeFolder(MeetingStoreClient store, Folder folder) {
    std::optional<StorageFailure> failure =
        co_await feature::attempt<StorageFailure>(store.upsertFolder(folder));
    if (failure) log().error("the folder was not stored: {}", Log::pub(failure->description()));
}

Effect createFolderEffect(const AppFeature& feature, const Session& session, const QUuid& teamID,
                          std::string name, std::uint32_t color) {
    return Effect::run([client = feature.accountClient(), store = feature.meetingStore(), session, teamID,
                        name = std::move(name), color](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        std::optional<Folder> folder;
        failure = co_await feature::attempt<AccountError>(folder,
                                                          client.createFolder(session, teamID, name, color));
        if (failure) {
            send(AppFeature::FolderCreated{*failure});
            co_return;
        }
        log().info("folder {} created in team {}", Log::pub(upper(folder->id)), Log::pub(upper(teamID)));
        co_await storeFolder(store, *folder);
        send(AppFeature::FolderCreated{std::move(*folder)});
    });
}

Effect updateFolderEffect(const AppFeature& feature, const Session& session, const QUuid& folderID,
                          std::optional<std::string> name, std::optional<std::uint32_t> color) {
    return Effect::run([client = feature.accountClient(), store = feature.meetingStore(), session, folderID,
                        name = std::move(name), color](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        std::optional<Folder> folder;
        failure = co_await feature::attempt<AccountError>(
            folder, client.updateFolder(session, folderID, name, color));
        if (failure) {
            send(AppFeature::FolderUpdated{*failure});
            co_return;
        }
        log().info("folder {} updated, name changed: {}, color changed: {}", Log::pub(upper(folderID)),
                   Log::pub(name.has_value()), Log::pub(color.has_value()));
        co_await storeFolder(store, *folder);
        send(AppFeature::FolderUpdated{std::move(*folder)});
    });
}

Effect deleteFolderEffect(const AppFeature& feature, const Session& session, const QUuid& folderID) {
    return Effect::run([client = feature.accountClient(), store = feature.meetingStore(), session,
                        folderID](Send send) -> Task<void> {
        std::optional<AccountError> failure =
            co_await feature::attempt<AccountError>(client.deleteFolder(session, folderID));
        if (failure) {
            send(AppFeature::FolderDeleted{*failure});
            co_return;
        }
        log().info("folder {} deleted", Log::pub(upper(folderID)));
        std::optional<StorageFailure> kept =
            co_await feature::attempt<StorageFailure>(store.removeFolder(folderID));
        if (kept) log().error("the deleted folder stayed stored: {}", Log::pub(kept->description()));
        send(AppFeature::FolderDeleted{folderID});
    });
}

// The folders as the store has them now.
Effect reloadFoldersEffect(const AppFeature& feature) {
    return Effect::run([store = feature.meetingStore()](Send send) -> Task<void> {
        std::optional<StorageFailure> failure;
        std::vector<Folder> folders;
        failure = co_await feature::attempt<StorageFailure>(folders, store.folders());
        if (failure) {
            log().error("the folders were not reloaded: {}", Log::pub(failure->description()));
            co_return;
        }
        send(AppFeature::FoldersLoaded{std::move(folders)});
    });
}

Effect joinedTeamEffect(const AppFeature& feature, const QUuid& teamID, std::vector<Team> teams) {
    Effect logged = Effect::run([teamID](Send) -> Task<void> {
        log().info("joined team {}", Log::pub(upper(teamID)));
        co_return;
    });
    return Effect::concatenate(std::move(logged), RootLaunch::storeTeams(feature, std::move(teams), {}));
}

Effect adoptNamedAccountEffect(const AppFeature& feature, client_core::LocalAccount account) {
    return Effect::run([store = feature.meetingStore(), account = std::move(account)](Send) -> Task<void> {
        co_await feature::attempt<StorageFailure>(store.adopt(account));
    });
}

// MARK: sheets

NameColorFeature::State newSheet(NameColorFeature::Kind kind) {
    return NameColorFeature::State(std::move(kind), "", NameColorFeature::kFirstColor);
}

// A failed answer to a name-and-colour sheet: the session ends on `Unauthorized` (after the sheet's message),
// an unreadable answer closes a shown sheet, any other error shows its message on a shown sheet.
template <class Case>
Effect nameSheetFailed(State& state, const AppFeature& feature, const AccountError& error, bool shown) {
    if (error.kind() == AccountError::Kind::Unauthorized) {
        Effect message = shown ? sendToSheet<Case>(userMessage(error)) : Effect::none();
        return Effect::concatenate(std::move(message), endSessionOn(state, feature, error));
    }
    if (isUnreadableAnswer(error) && shown) {
        state.destination = std::nullopt;
        return Effect::none();
    }
    return shown ? sendToSheet<Case>(userMessage(error)) : Effect::none();
}

Effect submitTeam(const AppFeature& feature, State& state, const NameColorFeature::Delegate::Submitted& s) {
    if (!state.session) {
        return sendToSheet<Sheet::CreateTeamAction>(Texts::localized("That didn't work. Try again."));
    }
    return createTeamEffect(feature, *state.session, s.name, s.color);
}

Effect submitFolder(const AppFeature& feature, State& state, const NameColorFeature::Delegate::Submitted& s) {
    if (!state.session || !state.folderTeamID) {
        state.destination = std::nullopt;
        return Effect::none();
    }
    return createFolderEffect(feature, *state.session, *state.folderTeamID, s.name, s.color);
}

Effect submitFolderEdit(const AppFeature& feature, State& state,
                        const NameColorFeature::Delegate::Submitted& s) {
    const auto* sheet =
        state.destination ? std::get_if<Sheet::EditFolderSheet>(&*state.destination) : nullptr;
    const auto* kind =
        sheet ? std::get_if<NameColorFeature::Kind::FolderEdit>(&sheet->state.kind.value) : nullptr;
    const Folder* folder = kind ? state.folders.find(kind->folder) : nullptr;
    if (!folder || !state.session) {
        state.destination = std::nullopt;
        return Effect::none();
    }
    std::optional<std::string> name;
    if (s.name != folder->name) name = s.name;
    std::optional<std::uint32_t> color;
    if (s.color != folder->color) color = s.color;
    if (!name && !color) {
        state.destination = std::nullopt;
        return Effect::none();
    }
    return updateFolderEffect(feature, *state.session, folder->id, std::move(name), color);
}

Effect invitationReport(const AppFeature& feature, State& state, const InvitationFeature::Delegate& report) {
    using D = InvitationFeature::Delegate;
    return std::visit(
        feature::Overloaded{
            [&](const D::Accepted& accepted) {
                Team team = accepted.team;
                keepOnlyMe(state, team, team.myRole);
                removeInvitations(state, team.id);
                state.teams.append(team);  // in place when known
                state.teamsVersion += 1;
                state.collapsedTeams.erase(team.id);
                state.destination = std::nullopt;
                RootEffects::presentNextInvitation(state);
                return joinedTeamEffect(feature, team.id, {state.teams.begin(), state.teams.end()});
            },
            [&](const D::Declined& declined) {
                state.invitations.remove(declined.invitation);
                state.destination = std::nullopt;
                RootEffects::presentNextInvitation(state);
                return Effect::none();
            },
            [&](const D::Gone& gone) {
                state.invitations.remove(gone.invitation);
                state.destination = std::nullopt;
                state.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::invitationGone);
                return Effect::none();
            },
            [&](const D::SessionEnded& ended) {
                if (const auto* sheet = state.destination
                                            ? std::get_if<Sheet::InvitationSheet>(&*state.destination)
                                            : nullptr) {
                    if (const auto* token = std::get_if<std::string>(&sheet->state.invitation.source.value)) {
                        state.pendingInviteToken = *token;
                    }
                }
                state.destination = std::nullopt;
                // The session is over now, not only once its end is reported: the closed sheet must not
                // preview the kept link with it.
                state.accountStatus = AppFeature::AccountStatus::sessionEnded;
                return RootEffects::endSession(state, feature, ended.reason);
            },
        },
        report.action);
}

Effect destination(const AppFeature& feature, State& state, const AppFeature::DestinationAction& action) {
    const auto* presented = std::get_if<Sheet::Action>(&action.action);
    if (!presented) return Effect::none();
    auto submitted = [](const NameColorFeature::Action& a) -> const NameColorFeature::Delegate::Submitted* {
        const auto* delegate = std::get_if<NameColorFeature::Delegate>(&a);
        if (!delegate) return nullptr;
        return std::visit([](const NameColorFeature::Delegate::Submitted& s) { return &s; },
                          delegate->action);
    };
    if (const auto* team = std::get_if<Sheet::CreateTeamAction>(presented)) {
        if (const auto* s = submitted(team->action)) return submitTeam(feature, state, *s);
    } else if (const auto* folder = std::get_if<Sheet::CreateFolderAction>(presented)) {
        if (const auto* s = submitted(folder->action)) return submitFolder(feature, state, *s);
    } else if (const auto* edit = std::get_if<Sheet::EditFolderAction>(presented)) {
        if (const auto* s = submitted(edit->action)) return submitFolderEdit(feature, state, *s);
    } else if (const auto* invitation = std::get_if<Sheet::InvitationAction>(presented)) {
        if (const auto* report = std::get_if<InvitationFeature::Delegate>(&invitation->action)) {
            return invitationReport(feature, state, *report);
        }
    }
    return Effect::none();
}

// MARK: server answers

Effect teamCreated(const AppFeature& feature, State& state, const AppFeature::TeamCreated& created) {
    if (const auto* made = std::get_if<Team>(&created.result)) {
        Team team = *made;
        keepOnlyMe(state, team, Role::owner);
        if (!state.teams.contains(team.id)) state.teams.append(team);
        state.teamsVersion += 1;
        state.collapsedTeams.erase(team.id);
        state.destination = std::nullopt;
        return RootLaunch::storeTeams(feature, {state.teams.begin(), state.teams.end()}, {});
    }
    const auto& error = feature::getOfTwo<AccountError>(created.result);
    const bool shown = shows<Sheet::CreateTeamSheet>(state);
    if (isUnreadableAnswer(error) && state.session) {
        if (shown) state.destination = std::nullopt;
        return RootLaunch::refreshMe(feature, *state.session, state.teamsVersion);
    }
    Effect end = endSessionOn(state, feature, error);
    if (shown) {
        return Effect::concatenate(sendToSheet<Sheet::CreateTeamAction>(userMessage(error)), std::move(end));
    }
    return end;
}

Effect folderCreated(const AppFeature& feature, State& state, const AppFeature::FolderCreated& created) {
    const bool shown = shows<Sheet::CreateFolderSheet>(state);
    if (const auto* error = std::get_if<AccountError>(&created.result)) {
        return nameSheetFailed<Sheet::CreateFolderAction>(state, feature, *error, shown);
    }
    const Folder& folder = feature::getOfTwo<Folder>(created.result);
    if (shown) state.destination = std::nullopt;
    state.folderTeamID.reset();
    std::vector<Folder> folders;
    for (const Folder& f : state.folders) {
        if (f.id != folder.id) folders.push_back(f);
    }
    folders.push_back(folder);
    RootEffects::replaceFolders(state, std::move(folders));
    if (!state.teams.contains(folder.teamID)) return Effect::none();
    state.sidebarSelection = SidebarItem::folder(folder.id);
    Effect path = RootEffects::replacePath(state, feature, {});
    return Effect::merge(std::move(path), RootEffects::loadFolderPeople(state, feature, folder.teamID));
}

Effect folderUpdated(const AppFeature& feature, State& state, const AppFeature::FolderUpdated& updated) {
    const bool shown = shows<Sheet::EditFolderSheet>(state);
    if (const auto* error = std::get_if<AccountError>(&updated.result)) {
        return nameSheetFailed<Sheet::EditFolderAction>(state, feature, *error, shown);
    }
    const Folder& folder = feature::getOfTwo<Folder>(updated.result);
    if (shown) state.destination = std::nullopt;
    std::vector<Folder> folders = foldersOf(state);
    for (Folder& f : folders) {
        if (f.id == folder.id) f = folder;
    }
    RootEffects::replaceFolders(state, std::move(folders));
    return Effect::none();
}

Effect folderDeleted(const AppFeature& feature, State& state, const AppFeature::FolderDeleted& deleted) {
    if (const auto* error = std::get_if<AccountError>(&deleted.result)) {
        if (error->kind() == AccountError::Kind::Unauthorized) {
            return RootEffects::endSession(state, feature, error->reason());
        }
        log().error("the folder was not deleted: {}", Log::pub(client_core::errorDescription(*error)));
        state.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::folderNotDeleted);
        return Effect::none();
    }
    const QUuid& id = feature::getOfTwo<QUuid>(deleted.result);
    for (const QUuid& meetingID : state.meetings.ids()) {
        const Meeting* meeting = state.meetings.find(meetingID);
        if (meeting->folderID == id) {
            state.meetings.modify(meetingID, [](Meeting& m) { m.folderID.reset(); });
        }
    }
    std::vector<Folder> folders;
    for (const Folder& f : state.folders) {
        if (f.id != id) folders.push_back(f);
    }
    RootEffects::replaceFolders(state, std::move(folders));
    return Effect::none();
}

Effect folderPeopleLoaded(const AppFeature& feature, State& state,
                          const AppFeature::FolderPeopleLoaded& loaded) {
    if (const auto* error = std::get_if<AccountError>(&loaded.result)) {
        if (error->kind() == AccountError::Kind::Unauthorized) {
            return RootEffects::endSession(state, feature, error->reason());
        }
        log().error("the folder's people were not loaded: {}",
                    Log::pub(client_core::errorDescription(*error)));
        return Effect::none();
    }
    const auto& people = feature::getOfTwo<client_core::TeamPeople>(loaded.result);
    state.peopleLoaded.insert(loaded.team);
    const Team* team = state.teams.find(loaded.team);
    if (!team) return Effect::none();
    std::optional<QUuid> me;
    for (const Member& member : team->members) {
        if (member.isMe) {
            me = member.id;
            break;
        }
    }
    if (!me && state.account) me = state.account->person.id;
    std::vector<Member> members;
    std::optional<Role> myRole;
    for (const auto& remote : people.members) {
        auto member = Member::from(remote, me);
        if (!member) continue;
        const bool repeated =
            std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.id == member->id; });
        if (repeated) continue;
        if (member->isMe && !myRole) myRole = member->role;
        members.push_back(std::move(*member));
    }
    state.teams.modify(loaded.team, [&](Team& t) {
        t.members = std::move(members);
        if (myRole) t.myRole = *myRole;
    });
    return Effect::none();
}

// MARK: taps

Effect createFolderTapped(State& state, const QUuid& teamID) {
    state.teamMenuOpen.reset();
    const Team* team = state.teams.find(teamID);
    if (!team) return Effect::none();
    state.folderTeamID = teamID;
    std::optional<std::string> teamName;
    if (!team->isPersonal) teamName = team->name;
    state.destination =
        Sheet::State(Sheet::CreateFolderSheet{newSheet(NameColorFeature::Kind::folder(teamName))});
    return Effect::none();
}

Effect folderEditTapped(State& state, const QUuid& folderID) {
    const Folder* folder = state.folders.find(folderID);
    if (!folder) return Effect::none();
    const Team* team = state.teams.find(folder->teamID);
    const bool isPersonal = team && team->isPersonal;
    state.destination = Sheet::State(Sheet::EditFolderSheet{NameColorFeature::State(
        NameColorFeature::Kind::folderEdit(folder->id, isPersonal), folder->name, folder->color)});
    return Effect::none();
}

Effect folderDeleteTapped(State& state, const QUuid& folderID) {
    const Folder* folder = state.folders.find(folderID);
    const Team* team = folder ? state.teams.find(folder->teamID) : nullptr;
    if (team && team->isOwner()) state.folderPendingDeletion = folderID;
    return Effect::none();
}

Effect folderDeleteConfirmed(const AppFeature& feature, State& state) {
    if (!state.folderPendingDeletion) return Effect::none();
    const QUuid id = *state.folderPendingDeletion;
    state.folderPendingDeletion.reset();
    if (!state.session) return RootEffects::endSession(state, feature, client_core::EndReason::Ended);
    return deleteFolderEffect(feature, *state.session, id);
}

Effect teamSettingsTapped(const AppFeature& feature, State& state, const QUuid& teamID) {
    state.teamMenuOpen.reset();
    const Team* team = state.teams.find(teamID);
    if (!team || team->isPersonal || !state.session) return Effect::none();
    const auto folderCount = std::count_if(state.folders.begin(), state.folders.end(),
                                           [&](const Folder& f) { return f.teamID == teamID; });
    std::vector<AppPath::State> pages;
    pages.push_back(
        AppPath::TeamSettingsPage{TeamSettingsFeature::State(*team, *state.session, folderCount)});
    return RootEffects::replacePath(state, feature, std::move(pages));
}

Effect invitationTapped(State& state, const QUuid& invitationID) {
    const Invitation* invitation = state.invitations.find(invitationID);
    if (!invitation || !state.session) return Effect::none();
    state.destination =
        Sheet::State(Sheet::InvitationSheet{InvitationFeature::State(*invitation, *state.session)});
    return Effect::none();
}

Effect named(const AppFeature& feature, State& state, const std::string& name) {
    if (state.account) state.account->person.name = name;
    state.naming = std::nullopt;
    state.accountStatus = AppFeature::AccountStatus::ready;
    state.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
    RootEffects::presentNextInvitation(state);
    Effect preview = RootEffects::previewPendingInvitation(state, feature);
    if (!state.account) return preview;
    const auto local = state.account->localAccount();
    if (!local) return preview;
    return Effect::merge(std::move(preview), adoptNamedAccountEffect(feature, *local));
}

Effect naming(const AppFeature& feature, State& state, const AppFeature::Naming& action) {
    const auto* presented = std::get_if<NameFeature::Action>(&action.action);
    const auto* delegate = presented ? std::get_if<NameFeature::Delegate>(presented) : nullptr;
    if (!delegate) return Effect::none();
    return std::visit(
        [&](const NameFeature::Delegate::Named& named_) { return named(feature, state, named_.name); },
        delegate->action);
}

// A team the person left or deleted on its settings page is forgotten; the team list is stored again.
Effect teamLeft(const AppFeature& feature, State& state, const QUuid& team) {
    Effect save = RootEffects::forgetTeam(state, feature, team);
    state.teamsVersion += 1;
    return Effect::merge(std::move(save),
                         RootLaunch::storeTeams(feature, {state.teams.begin(), state.teams.end()},
                                                meetingIDsWithUnknownTeam(state)));
}

}  // namespace

namespace RootEffects {

void presentNextInvitation(RootState& state) {
    if (state.destination || state.naming || !state.session) return;
    for (const Invitation& invitation : state.invitations) {
        if (state.teams.contains(invitation.team.id)) continue;
        state.destination =
            Sheet::State(Sheet::InvitationSheet{InvitationFeature::State(invitation, *state.session)});
        return;
    }
}

Effect forgetTeam(RootState& state, const AppFeature& feature, const QUuid& teamID) {
    if (teamID == personalTeamID(state)) return Effect::none();
    state.folders.removeIf([&](const Folder& folder) { return folder.teamID == teamID; });
    state.teams.remove(teamID);
    state.sidebarSelection = SidebarItem::home();
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    state.path = {};
    return saveNoteEdits(feature, edits);
}

}  // namespace RootEffects

namespace RootWorkspace {

Effect on(const AppFeature&, State& state, const AppFeature::FoldersLoaded& a) {
    RootEffects::replaceFolders(state, a.folders);
    return Effect::none();
}

Effect on(const AppFeature& feature, State&, const AppFeature::FoldersChanged&) {
    return reloadFoldersEffect(feature);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::SidebarItemSelected& a) {
    return RootEffects::selectSidebarItem(state, feature, a.item, std::nullopt);
}

Effect on(const AppFeature&, State& state, const AppFeature::SidebarSectionToggled& a) {
    toggleSection(state, a.section);
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::TeamBlockToggled& a) {
    toggleTeamBlock(state, a.team);
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::TeamMenuToggled& a) {
    if (state.teamMenuOpen == a.menu) {
        state.teamMenuOpen.reset();
    } else {
        state.teamMenuOpen = a.menu;
    }
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::TeamMenuDismissed&) {
    state.teamMenuOpen.reset();
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::CreateTeamTapped&) {
    state.destination = Sheet::State(Sheet::CreateTeamSheet{newSheet(NameColorFeature::Kind::team())});
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::TeamCreated& a) {
    return teamCreated(feature, state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::CreateFolderTapped& a) {
    return createFolderTapped(state, a.team);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::FolderCreated& a) {
    return folderCreated(feature, state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::FolderEditTapped& a) {
    return folderEditTapped(state, a.folder);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::FolderUpdated& a) {
    return folderUpdated(feature, state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::FolderDeleteTapped& a) {
    return folderDeleteTapped(state, a.folder);
}

Effect on(const AppFeature&, State& state, const AppFeature::FolderDeleteCancelled&) {
    state.folderPendingDeletion.reset();
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::FolderDeleteConfirmed&) {
    return folderDeleteConfirmed(feature, state);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::FolderDeleted& a) {
    return folderDeleted(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::FolderPeopleLoaded& a) {
    return folderPeopleLoaded(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::TeamSettingsTapped& a) {
    return teamSettingsTapped(feature, state, a.team);
}

Effect on(const AppFeature&, State& state, const AppFeature::InvitationTapped& a) {
    return invitationTapped(state, a.invitation);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::DestinationAction& a) {
    return destination(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::Naming& a) {
    return naming(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, StackElementId, const AppPath::TeamSettingsAction& a) {
    using D = TeamSettingsFeature::Delegate;
    const auto* delegate = std::get_if<D>(&a.action);
    if (!delegate) return Effect::none();  // the page's other actions are its own
    return std::visit(Overloaded{
                          [&](const D::Updated& updated) -> Effect {
                              auto teams = state.teams;
                              teams.append(updated.team);  // replaces a known team in place
                              state.teams = std::move(teams);
                              state.teamsVersion += 1;
                              return RootLaunch::storeTeamsOnly(
                                  feature, std::vector<Team>(state.teams.begin(), state.teams.end()));
                          },
                          [&](const D::Left& left) { return teamLeft(feature, state, left.team); },
                          [&](const D::Deleted& deleted) { return teamLeft(feature, state, deleted.team); },
                          [&](const D::SessionEnded& ended) {
                              return RootEffects::endSession(state, feature, ended.reason);
                          },
                      },
                      delegate->action);
}

}  // namespace RootWorkspace
