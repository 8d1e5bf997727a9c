#include "App/AppFeature.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "App/RootLaunch.hpp"
#include "App/RootMeetings.hpp"
#include "App/RootReminders.hpp"
#include "App/RootSignIn.hpp"
#include "App/RootWorkspace.hpp"
#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/compose.hpp>
#include <feature/fields.hpp>
#include <feature/task.hpp>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

std::string describeFolder(const Folder& folder) {
    return "Folder(" + Identifiers::upper(folder.id) + ", team: " + Identifiers::upper(folder.teamID) +
           ", name: " + feature::show(folder.name) + ", color: " + std::to_string(folder.color) + ")";
}

}  // namespace

bool operator==(const NoticeResponse& a, const NoticeResponse& b) {
    using Kind = NoticeResponse::Kind;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Kind::snoozeReminder:
            return a.id == b.id && a.snooze == b.snooze;
        case Kind::openReminder:
        case Kind::completeReminder:
        case Kind::openSuggestions:
        case Kind::openNote:
            return a.id == b.id;
        case Kind::record:
        case Kind::open:
            return true;
    }
    return true;
}

std::string describe(const NoticeResponse& response) {
    std::string out(feature::name(response.kind));
    if (response.kind == NoticeResponse::Kind::record || response.kind == NoticeResponse::Kind::open) {
        return out;
    }
    out += "(" + (response.id ? Identifiers::upper(*response.id) : std::string("nil"));
    if (response.kind == NoticeResponse::Kind::snoozeReminder) {
        out += ", " + feature::show(response.snooze);
    }
    return out + ")";
}

namespace {

// The text with "%1" replaced by `detail`.
std::string withDetail(std::string text, const std::string& detail) {
    if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, detail);
    return text;
}

}  // namespace

std::string AppFeature::EndNotice::title() const {
    switch (kind) {
        case Kind::noteNotDeleted:
            return Texts::localized("Couldn't delete the note");
        case Kind::disconnected:
            return Texts::localized("This computer was disconnected");
        case Kind::accountDeleted:
            return Texts::localized("The account was deleted");
        case Kind::invitationGone:
            return Texts::localized("This invitation expired");
        case Kind::invitationUnavailable:
            return Texts::localized("Couldn't open the invitation");
        case Kind::folderNotDeleted:
            return Texts::localized("Couldn't delete the folder");
        case Kind::noteNotSaved:
            return Texts::localized("A note isn't being saved");
        case Kind::damagedStoreKept:
            return Texts::localized("Your notes' file was damaged");
        case Kind::storeSetAside:
            return Texts::localized("Your notes' file was set aside");
    }
    return {};
}

std::string AppFeature::EndNotice::message() const {
    switch (kind) {
        case Kind::noteNotDeleted:
            switch (problem) {
                case MeetingFeature::DeleteProblem::recording:
                    return Texts::localized("The note is still being recorded.");
                case MeetingFeature::DeleteProblem::refused:
                    return Texts::localized("Only whoever recorded it or a team owner can delete this note.");
                case MeetingFeature::DeleteProblem::failed:
                    return Texts::localized("Couldn't delete the note. Try again.");
            }
            return {};
        case Kind::disconnected:
            return Texts::localized(
                "The disconnection was made on another device. Your notes stay here and sync when you sign "
                "in "
                "again.");
        case Kind::accountDeleted:
            return Texts::localized(
                "The account was deleted on another device. The notes on this computer were deleted too.");
        case Kind::invitationGone:
            return Texts::localized("Ask whoever invited you for a new invitation.");
        case Kind::invitationUnavailable:
            return Texts::localized("Check your connection and open the link again.");
        case Kind::folderNotDeleted:
            return Texts::localized("Check your connection and try again.");
        case Kind::noteNotSaved:
            return withDetail(diskFull ? Texts::localized("The disk is full, so “%1” isn't being saved. Free "
                                                          "some space and keep pelmoset open: it saves what "
                                                          "it holds once there is room.")
                                       : Texts::localized("“%1” isn't being saved: pelmoset can't write to "
                                                          "its storage. Keep pelmoset open, or what it holds "
                                                          "of this note is lost."),
                              detail.empty() ? Texts::localized("New note") : detail);
        case Kind::damagedStoreKept:
            return withDetail(
                Texts::localized("pelmoset made a new one and copied into it what could still be "
                                 "read of the notes and audio not yet sent; your synced notes "
                                 "come back from the server. The damaged file was kept at %1"),
                detail);
        case Kind::storeSetAside:
            return withDetail(
                Texts::localized("pelmoset started again with a new file, and your synced notes come back "
                                 "from the server. Notes and changes not yet sent to the server are only in "
                                 "the file set aside, kept at %1"),
                detail);
    }
    return {};
}

std::string describe(const AppFeature::StorageStatus& status) {
    using Kind = AppFeature::StorageStatus::Kind;
    switch (status.kind) {
        case Kind::unavailable: {
            std::string failure = status.failure ? status.failure->description() : "nil";
            if (status.failure && status.failure->kind() == StorageFailure::Case::unexpected) {
                failure += "(" + feature::show(status.failure->message()) + ")";
            }
            return "unavailable(" + failure + ")";
        }
        case Kind::idle:
            return "idle";
        case Kind::loading:
            return "loading";
        case Kind::ready:
            return "ready";
    }
    return "idle";
}

std::string describe(AppFeature::AccountStatus status) {
    return std::string(feature::name(status));
}

std::string describe(const AppFeature::EndNotice& notice) {
    std::string out(feature::name(notice.kind));
    if (notice.kind == AppFeature::EndNotice::Kind::noteNotDeleted) {
        out += "(" + std::string(feature::name(notice.problem)) + ")";
    }
    if (!notice.detail.empty() || notice.diskFull) {
        out += "(" + feature::show(notice.detail) + (notice.diskFull ? ", diskFull" : "") + ")";
    }
    return out;
}

std::string describe(const AppFeature::State::HomeRowPlace& place) {
    using Kind = AppFeature::State::HomeRowPlace::Kind;
    switch (place.kind) {
        case Kind::teamFolder:
            return "teamFolder(team: " + feature::show(place.team) + ", " + describeFolder(place.folder) +
                   ")";
        case Kind::personal:
            return "personal";
        case Kind::onlyYou:
            return "onlyYou";
    }
    return "personal";
}

std::string describe(const AppFeature::State::RowPlace& place) {
    if (place.kind == AppFeature::State::RowPlace::Kind::folder) {
        return "folder(" + describeFolder(place.folder) + ")";
    }
    return "onlyYou";
}

// MARK: composition

namespace {

using Action = AppFeature::Action;
using Effect = RootEffects::Effect;
using Send = feature::Send<AppFeature::Action>;

// The root's dispatch: each case of an owner's list (AppFeature.hpp) goes to that owner's `on` overload for
// it. A case named in two lists does not compile, nor does one whose owner has no overload for it.
template <class Case>
struct Owner;
#define ROOT_OWNER(Area, Case)                                                                              \
    template <>                                                                                             \
    struct Owner<AppFeature::Case> {                                                                        \
        static Effect reduce(const AppFeature& feature, RootState& state, const AppFeature::Case& action) { \
            return Area::on(feature, state, action);                                                        \
        }                                                                                                   \
    };
#define ROOT_OWNS(Area, ...) FEATURE_FOR_EACH(ROOT_OWNER, Area, __VA_ARGS__)

ROOT_OWNS(RootLaunch, ROOT_LAUNCH_CASES)
ROOT_OWNS(RootMeetings, ROOT_MEETINGS_CASES)
ROOT_OWNS(RootWorkspace, ROOT_WORKSPACE_CASES)
ROOT_OWNS(RootReminders, ROOT_REMINDERS_CASES)
ROOT_OWNS(RootSignIn, ROOT_SIGN_IN_CASES)
#undef ROOT_OWNS
#undef ROOT_OWNER

// The stack's pages report to the owner of their case, by the page's id; the same check holds per page case.
template <class Page>
struct PageOwner;
#define ROOT_PAGE_OWNER(Area, Page)                                                                   \
    template <>                                                                                       \
    struct PageOwner<AppPath::Page> {                                                                 \
        static Effect reduce(const AppFeature& feature, RootState& state, feature::StackElementId id, \
                             const AppPath::Page& action) {                                           \
            return Area::on(feature, state, id, action);                                              \
        }                                                                                             \
    };
#define ROOT_OWNS_PAGES(Area, ...) FEATURE_FOR_EACH(ROOT_PAGE_OWNER, Area, __VA_ARGS__)

ROOT_OWNS_PAGES(RootMeetings, MeetingAction)
ROOT_OWNS_PAGES(RootWorkspace, TeamSettingsAction)
ROOT_OWNS_PAGES(RootSignIn, AccountAction, PermissionsAction)
#undef ROOT_OWNS_PAGES
#undef ROOT_PAGE_OWNER

// A page's action goes to its page's owner; a push or a pop changes nothing more here.
template <>
struct Owner<AppFeature::PathAction> {
    static Effect reduce(const AppFeature& feature, RootState& state, const AppFeature::PathAction& path) {
        const auto* element = std::get_if<feature::StackElement<AppPath::Action>>(&path.action);
        if (!element) return Effect::none();
        return std::visit(
            [&](const auto& page) {
                return PageOwner<std::decay_t<decltype(page)>>::reduce(feature, state, element->id, page);
            },
            element->action);
    }
};

// The root's own answer to one action, from the handler that owns its case.
Effect coreReduce(const AppFeature& feature, RootState& state, const Action& action) {
    return std::visit(
        [&](const auto& c) { return Owner<std::decay_t<decltype(c)>>::reduce(feature, state, c); },
        static_cast<const Action::Cases&>(action));
}

// The custom list the menu-bar panel shows goes back to Today once no shown list has its id.
void closeGoneMenuBarList(RootState& state) {
    const ReminderList& list = state.menuBar.list;
    if (list.kind != ReminderList::Kind::list) return;
    for (const auto& shown : shownLists(state)) {
        if (shown.id == list.list) return;
    }
    state.menuBar.list = ReminderList::of(ReminderList::Kind::today);
}

}  // namespace

namespace RootEffects {

Effect previewPendingInvitation(RootState& state, const AppFeature& feature) {
    if (!state.pendingInviteToken || !state.session) return Effect::none();
    if (state.accountStatus != AppFeature::AccountStatus::ready || state.naming) return Effect::none();
    std::string token = std::move(*state.pendingInviteToken);
    state.pendingInviteToken.reset();
    return Effect::run([client = feature.accountClient(), token](Send send) -> feature::Task<void> {
        std::optional<AccountError> failure;
        try {
            Invitation invitation = co_await client.previewInvitation(token);
            send(AppFeature::InvitationPreviewed{std::move(invitation)});
            co_return;
        } catch (const AccountError& error) {
            failure = error;
        }
        send(AppFeature::InvitationPreviewed{*failure});
    });
}

Effect alertNewCalls(RootState& state, const AppFeature& feature) {
    std::vector<CallInput> fresh;
    for (const auto& call : state.calls) {
        if (!state.alertedCallPIDs.contains(call.pid)) fresh.push_back(call);
    }
    if (!state.account || fresh.empty()) return Effect::none();
    if (!state.recording && !feature.recordingPreferences().alertsOnCall()) return Effect::none();
    auto alerted = state.alertedCallPIDs;
    for (const auto& call : fresh) alerted.insert(call.pid);
    state.alertedCallPIDs = std::move(alerted);
    if (state.recording) return Effect::none();
    std::vector<Effect> notices;
    for (const auto& call : fresh) {
        BarNotice notice{"call." + std::to_string(call.pid), BarNotice::CallStarted{call.appName, call.pid}};
        notices.push_back(Effect::send(AppFeature::Notices{NoticesFeature::Posted{std::move(notice)}}));
    }
    return Effect::concatenate(std::move(notices));
}

}  // namespace RootEffects

feature::Effect<AppFeature::Action> AppFeature::reduce(State& state, const Action& action) {
    using feature::Compose;
    std::vector<Effect> effects;
    effects.push_back(
        Compose(state, action)
            .scope<Updates, UpdatesFeature>(&State::updates)
            .scope<RemindersScreen, RemindersFeature>(
                [](const State& s) { return remindersScreen(s); },
                [](State& s, const RemindersFeature::State& screen) { setRemindersScreen(s, screen); })
            .scope<Notices, NoticesFeature>(&State::notices)
            .scope<MenuBar, MenuBarFeature>(&State::menuBar)
            .done());

    const bool hadAccount = state.account.has_value();
    const bool hadNoSheet = !state.destination;
    effects.push_back(Compose(state, action)
                          .ifLet<Permissions, PermissionsFeature>(&State::permissions)
                          .ifLet<Naming, NameFeature>(&State::naming)
                          .ifLet<SignIn, SignInFeature>(&State::signIn)
                          .ifLet<DestinationAction, AppDestination>(&State::destination)
                          .ifLet<Recording, RecordingFeature>(&State::recording)
                          .forEach<PathAction, AppPath>(&State::path)
                          .reduce([this](State& s, const Action& a) { return coreReduce(*this, s, a); }));
    if (!hadNoSheet && !state.destination) {
        effects.push_back(RootEffects::previewPendingInvitation(state, *this));
    }
    if (!hadAccount && state.account) effects.push_back(RootEffects::alertNewCalls(state, *this));

    effects.push_back(RootMeetings::unfollowLeftPages(*this, state));
    closeGoneMenuBarList(state);
    effects.push_back(RootEffects::armRefusedWritesRetry(state, *this));
    return Effect::merge(std::move(effects));
}
