#include "App/RootSignIn.hpp"

#include "Account/SignInLink.hpp"
#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "App/RootLaunch.hpp"
#include "App/RootReminders.hpp"
#include "Shared/Identifiers.hpp"
#include "Workspace/InvitationLink.hpp"

#include <feature/attempt.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <exception>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Action = AppFeature::Action;
using Effect = RootSignIn::Effect;
using Send = feature::Send<Action>;
using State = AppFeature::State;
using AccountStatus = AppFeature::AccountStatus;
using feature::Overloaded;
using feature::StackElementId;
using feature::Task;

const Log::Logger& log() {
    return appFeatureLog();
}

Action toSignIn(SignInFeature::Action action) {
    return AppFeature::SignIn{feature::PresentationAction<SignInFeature::Action>(std::move(action))};
}

bool isSignedOut(const State& state) {
    return state.accountStatus == AccountStatus::signedOut ||
           state.accountStatus == AccountStatus::sessionEnded;
}

SignInFeature::State newSignIn(const State& state) {
    return SignInFeature::State(state.pendingInviteToken);
}

// MARK: effects

// Completes the session with this computer's device id and adopts the account; tells the sheet when that
// fails. Not cancellable: nothing in the root stops an adoption half-way.
Effect signInAdoptionEffect(const AppFeature& feature, client_core::SignedIn signedIn, Account account) {
    return Effect::run([deps = static_cast<const AppDependencies&>(feature), signedIn = std::move(signedIn),
                        account = std::move(account)](Send send) -> Task<void> {
        // Off the main thread, like every keychain call: one that does not answer waits out its time-out.
        auto readDeviceID = [sessions = deps.sessionStore()] { return sessions.deviceID(); };
        std::string deviceID;
        try {
            deviceID = co_await feature::blocking(readDeviceID);
        } catch (const std::exception&) {
            log().error("signed in, but there is no device id: the account was not adopted");
            send(toSignIn(SignInFeature::AdoptionFailed{}));
            co_return;
        }
        client_core::Session session{signedIn.session_id, deviceID};
        auto adoption = co_await RootLaunch::adopt(deps, session, account, signedIn.created, true);
        if (!adoption) {
            log().error("signed in, but the local database did not take the account");
            send(toSignIn(SignInFeature::AdoptionFailed{}));
            co_return;
        }
        log().info("signed in as person {}, new account: {}", Log::pub(Identifiers::upper(account.person.id)),
                   Log::pub(signedIn.created));
        send(AppFeature::AccountAdopted{std::move(*adoption)});
    });
}

// Local first: the stored session goes and the sync engine lets go of it before `signedOut`; the server
// hears of it last, and its answer changes nothing.
Effect signOutEffect(const AppFeature& feature, std::optional<client_core::Session> session) {
    return Effect::run([sessions = feature.sessionStore(), sync = feature.meetingSync(),
                        client = feature.accountClient(),
                        session = std::move(session)](Send send) -> Task<void> {
        log().info("signing out");
        auto clearSession = [sessions] { sessions.clear(); };
        co_await feature::attempt<std::exception>(feature::blocking(clearSession));
        co_await sync.setSession(std::nullopt);
        send(AppFeature::SignedOut{});
        if (!session) co_return;
        co_await feature::attempt<AccountError>(client.signOut(*session));
    });
}

// The flag is set before the store is touched and cleared only after a wipe that worked, so a run that
// ends half-way redoes it at the next launch. `localDataWiped` follows either way.
Effect wipeLocalDataEffect(const AppFeature& feature) {
    return Effect::run([sync = feature.meetingSync(), wipe = feature.wipePending(),
                        store = feature.meetingStore(),
                        sessions = feature.sessionStore()](Send send) -> Task<void> {
        log().info("the account was deleted: wiping the local data");
        co_await sync.setSession(std::nullopt);
        wipe.mark();
        std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(store.wipe());
        if (failure) {
            log().error("the local data was not wiped: {}", Log::pub(std::string(failure->description())));
        } else {
            wipe.clear();
        }
        auto clearSession = [sessions] { sessions.clear(); };
        co_await feature::attempt<std::exception>(feature::blocking(clearSession));
        send(AppFeature::LocalDataWiped{});
    });
}

// MARK: handlers

// A link is read as written, by the links' own parsers. A sign-in link with a `state` is a browser
// callback: one that reached the root matched no sign-in in progress (a stray or replayed callback) and is
// refused, leaving any sign-in as it was.
Effect urlOpened(const AppFeature& feature, State& state, const std::string& link) {
    if (auto token = InvitationLink::token(link)) {
        state.pendingInviteToken = std::move(*token);
        if (isSignedOut(state) && !state.naming && !state.signIn) state.signIn = newSignIn(state);
        return RootEffects::previewPendingInvitation(state, feature);
    }
    auto code = SignInLink::code(link);
    if (!code) return Effect::none();
    if (SignInLink::state(link)) {
        log().notice("a sign-in callback was refused: its state belongs to no sign-in in progress");
        return Effect::none();
    }
    switch (state.accountStatus) {
        case AccountStatus::loading:
            if (!state.session) state.pendingSignInCode = std::move(*code);
            return Effect::none();
        case AccountStatus::signedOut:
        case AccountStatus::sessionEnded:
            return RootSignIn::openSignInWithCode(state, std::move(*code));
        case AccountStatus::ready:
            return Effect::none();
    }
    return Effect::none();
}

Effect invitationPreviewed(State& state, const AppFeature::InvitationPreviewed& previewed) {
    using Kind = AppFeature::EndNotice::Kind;
    if (const auto* error = std::get_if<AccountError>(&previewed.result)) {
        if (error->kind() == AccountError::Kind::Rejected && error->status() == 404) {
            state.endNotice = AppFeature::EndNotice::of(Kind::invitationGone);
        } else {
            log().error("the invitation was not previewed: {}",
                        Log::pub(client_core::errorDescription(*error)));
            state.endNotice = AppFeature::EndNotice::of(Kind::invitationUnavailable);
        }
        return Effect::none();
    }
    const Invitation& invitation = feature::getOfTwo<Invitation>(previewed.result);
    bool free = !state.destination;
    if (const auto* sheet = state.destination.get()) {
        const auto* invitationSheet = std::get_if<AppDestination::InvitationSheet>(sheet);
        free = invitationSheet && !invitationSheet->state.isWorking;
    }
    if (state.session && state.accountStatus == AccountStatus::ready && free) {
        state.destination = AppDestination::State(
            AppDestination::InvitationSheet{InvitationFeature::State(invitation, *state.session)});
        return Effect::none();
    }
    if (const auto* token = std::get_if<std::string>(&invitation.source.value))
        state.pendingInviteToken = *token;
    return Effect::none();
}

Effect signedInDelegate(const AppFeature& feature, State& state, const client_core::SignedIn& signedIn) {
    std::optional<Account> account = Account::from(signedIn.account);
    if (!account) {
        if (state.signIn) {
            state.signIn->phase = SignInFeature::State::Phase{SignInFeature::State::Phase::Idle{}};
            state.signIn->error = SignInFeature::unusableAccountMessage();
        }
        return Effect::none();
    }
    // The server took the invitation when it made the account: it is not previewed again.
    if (signedIn.created && state.signIn && state.signIn->invite && state.pendingInviteToken &&
        *state.signIn->invite == *state.pendingInviteToken) {
        state.pendingInviteToken.reset();
    }
    return RootSignIn::cancelMeChain(state, feature,
                                     signInAdoptionEffect(feature, signedIn, std::move(*account)));
}

Effect signIn(const AppFeature& feature, State& state, const AppFeature::SignIn& action) {
    const auto* child = std::get_if<SignInFeature::Action>(&action.action);
    if (!child) return Effect::none();
    const auto* delegate = std::get_if<SignInFeature::Delegate>(child);
    if (!delegate) return Effect::none();
    return std::visit(
        [&](const SignInFeature::Delegate::SignedIn& signedIn) {
            return signedInDelegate(feature, state, signedIn.signedIn);
        },
        delegate->action);
}

Effect permissions(State& state, const AppFeature::Permissions& action) {
    const auto* child = std::get_if<PermissionsFeature::Action>(&action.action);
    if (child && std::holds_alternative<PermissionsFeature::Delegate>(*child))
        state.permissions = std::nullopt;
    return Effect::none();
}

Effect accountTapped(const AppFeature& feature, State& state) {
    state.isAccountMenuOpen = false;
    if (!state.account || !state.session) return Effect::none();
    AccountFeature::State page(state.account->person, *state.session, state.teams,
                               state.recording.has_value());
    return RootEffects::replacePath(state, feature, {AppPath::AccountPage{std::move(page)}});
}

Effect permissionsTapped(const AppFeature& feature, State& state) {
    state.isAccountMenuOpen = false;
    return RootEffects::replacePath(
        state, feature,
        {AppPath::PermissionsPage{PermissionsFeature::State(PermissionsFeature::Context::settings)}});
}

Effect localDataWiped(const AppFeature& feature, State& state) {
    state.isWipingLocalData = false;
    (void)RootEffects::resetForSignedOut(state, feature);  // the pages' edits go with the data
    state.destination = std::nullopt;
    state.meetings = {};
    RootEffects::forgetAccountData(state);
    state.teams = feature::IdentifiedArray<Team>{Team::personal(Team::placeholderID())};
    return RootEffects::stopReminderNotices(state, feature);
}

// The store takes the account as the account page renamed it.
Effect adoptRenamedAccount(const AppFeature& feature, const Account& account) {
    const auto local = account.localAccount();
    if (!local) return Effect::none();
    return Effect::run([store = feature.meetingStore(), local = *local](Send) -> Task<void> {
        co_await feature::attempt<StorageFailure>(store.adopt(local));
    });
}

}  // namespace

namespace RootSignIn {

Effect openSignInWithCode(State& state, std::string code) {
    if (state.naming) return Effect::none();
    if (!state.signIn) state.signIn = newSignIn(state);
    return Effect::send(toSignIn(SignInFeature::CodeReceived{std::move(code)}));
}

Effect cancelMeChain(State& state, const AppFeature& feature, Effect after) {
    if (!state.loadOwnedByMeChain) return Effect::merge(Effect::cancel(AppCancelID::me), std::move(after));
    state.loadOwnedByMeChain = false;
    return Effect::merge(Effect::cancel(AppCancelID::me),
                         Effect::concatenate(std::move(after), RootLaunch::loadMeetings(feature, false)));
}

#ifdef PELMOSET_DEV_MODE
Effect devSignIn(const AppFeature& feature, std::string login) {
    return Effect::run([deps = static_cast<const AppDependencies&>(feature),
                        login = std::move(login)](Send send) -> Task<void> {
        log().info("dev sign-in");
        auto readDeviceID = [sessions = deps.sessionStore()] { return sessions.deviceID(); };
        std::string deviceID;
        try {
            deviceID = co_await feature::blocking(readDeviceID);
        } catch (const std::exception&) {
            send(AppFeature::SignedOut{});
            co_return;
        }
        client_core::DeviceInfo device = deps.deviceInfo().current();
        device.id = deviceID;
        client_core::SignInRequest request{client_core::Provider::Dev, login, "", std::nullopt, device};
        std::optional<client_core::SignedIn> signedIn;
        co_await feature::attempt<AccountError>(signedIn, deps.accountClient().signIn(request));
        std::optional<Account> account;
        if (signedIn) account = Account::from(signedIn->account);
        if (!account) {
            log().notice("dev sign-in failed: showing the sign-in screen");
            send(AppFeature::SignedOut{});
            co_return;
        }
        const bool created = signedIn->created && deps.devLoginFirstAccess();
        // A named session: g++ 12 copies a temporary built inside a co_await operand bitwise, leaving its
        // strings pointing into this frame.
        const client_core::Session session{signedIn->session_id, deviceID};
        auto adoption = co_await RootLaunch::adopt(deps, session, std::move(*account), created, true);
        if (!adoption) {
            send(AppFeature::SignedOut{});
            co_return;
        }
        send(AppFeature::AccountAdopted{std::move(*adoption)});
    });
}
#endif

Effect on(const AppFeature& feature, State& state, StackElementId, const AppPath::AccountAction& a) {
    using D = AccountFeature::Delegate;
    const auto* delegate = std::get_if<D>(&a.action);
    if (!delegate) return Effect::none();  // the page's other actions are its own
    return std::visit(
        Overloaded{
            [&](const D::Renamed& renamed) {
                if (!state.account) return Effect::none();
                Account account = *state.account;
                account.person.name = renamed.name;
                state.account = account;
                return adoptRenamedAccount(feature, account);
            },
            [&](const D::SignOutRequested&) {
                return state.recording ? Effect::none() : RootEffects::signOut(state, feature);
            },
            [&](const D::AccountDeleted&) { return Effect::send(AppFeature::AccountDeleted{}); },
            [&](const D::SessionEnded& ended) {
                return RootEffects::endSession(state, feature, ended.reason);
            },
            [&](const D::MarkerSettingChanged& marker) {
                state.markerEnabled = marker.showsMarker;
                return Effect::none();
            },
            [&](const D::NoticeTimeChanged& notice) {
                state.noticeTime = notice.time;
                Effect withdrawals = RootReminders::withdrawStaleReminderNotices(state, feature);
                return Effect::merge(std::move(withdrawals), RootEffects::reminderNoticesDue(state, feature));
            },
        },
        delegate->action);
}

// The permissions page reports nothing to the root.
Effect on(const AppFeature&, State&, StackElementId, const AppPath::PermissionsAction&) {
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::UrlOpened& opened) {
    return urlOpened(feature, state, opened.link);
}

Effect on(const AppFeature&, State& state, const AppFeature::InvitationPreviewed& previewed) {
    return invitationPreviewed(state, previewed);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::SignIn& sheet) {
    return signIn(feature, state, sheet);
}

Effect on(const AppFeature&, State& state, const AppFeature::Permissions& sheet) {
    return permissions(state, sheet);
}

Effect on(const AppFeature&, State& state, const AppFeature::AccountMenuToggled&) {
    state.isAccountMenuOpen = !state.isAccountMenuOpen;
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::AccountTapped&) {
    return accountTapped(feature, state);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::PermissionsTapped&) {
    return permissionsTapped(feature, state);
}

Effect on(const AppFeature&, State& state, const AppFeature::SignOutTapped&) {
    if (state.recording) return Effect::none();
    state.isAccountMenuOpen = false;
    state.isConfirmingSignOut = true;
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::SignOutConfirmed&) {
    state.isConfirmingSignOut = false;
    if (state.recording) return Effect::none();
    return RootEffects::signOut(state, feature);
}

Effect on(const AppFeature&, State& state, const AppFeature::SignOutCancelled&) {
    state.isConfirmingSignOut = false;
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::EndNoticeDismissed&) {
    state.endNotice.reset();
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::AccountDeleted&) {
    state.endNotice.reset();
    return RootEffects::wipeLocalData(state, feature);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::LocalDataWiped&) {
    return localDataWiped(feature, state);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::SignedOut&) {
    Effect reset = RootEffects::resetForSignedOut(state, feature);
    return Effect::merge(std::move(reset), RootEffects::stopReminderNotices(state, feature));
}

Effect on(const AppFeature&, State& state, const AppFeature::BannerSignInTapped&) {
    state.signIn = newSignIn(state);
    return Effect::none();
}

}  // namespace RootSignIn

namespace RootEffects {

Effect redeemPendingSignInCode(RootState& state, const AppFeature&) {
    if (!state.pendingSignInCode) return Effect::none();
    std::string code = std::move(*state.pendingSignInCode);
    state.pendingSignInCode.reset();
    if (!isSignedOut(state)) return Effect::none();
    return RootSignIn::openSignInWithCode(state, std::move(code));
}

void forgetAccountData(RootState& state) {
    state.hoveredMeetingID.reset();
    state.unsavedMeetings.clear();
    state.folders = {};
    state.reminders = {};
    state.suggestions = {};
    state.lists = {};
    state.listSuggestions = {};
    state.moveSuggestions = {};
    state.remindersUI = RemindersFeature::State{};
    state.quotes.clear();
    state.invitations = {};
    state.sidebarSelection = SidebarItem::home();
    state.collapsedTeams.clear();
    state.teamMenuOpen.reset();
    state.folderTeamID.reset();
    state.refusedPulls.clear();
    state.syncDiskFull = false;
}

Effect resetForSignedOut(RootState& state, const AppFeature& feature) {
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    state.path = {};
    state.permissions = std::nullopt;
    state.session.reset();
    state.account.reset();
    state.deviceUpdated = false;
    state.peopleLoaded.clear();
    // The server's refusals were of this session's pulls.
    state.refusedPulls.clear();
    state.syncDiskFull = false;
    state.accountStatus = AccountStatus::signedOut;
    state.signIn = newSignIn(state);
    MenuBarFeature::State panel;
    panel.isOpen = state.menuBar.isOpen;
    panel.list = state.menuBar.list;
    state.menuBar = std::move(panel);
    return saveNoteEdits(feature, edits);
}

Effect endSession(RootState& state, const AppFeature&, client_core::account::EndReason reason) {
    using Reason = client_core::account::EndReason;
    switch (reason) {
        case Reason::Ended:
            state.accountStatus = AccountStatus::sessionEnded;
            return Effect::none();
        case Reason::Revoked:
            return Effect::send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::Disconnected});
        case Reason::AccountDeleted:
            return Effect::send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::AccountDeleted});
    }
    return Effect::none();
}

Effect wipeLocalData(RootState& state, const AppFeature& feature) {
    if (state.recording) {
        state.wipesAfterStop = true;
        return Effect::send(AppFeature::Recording{
            feature::PresentationAction<RecordingFeature::Action>(RecordingFeature::StopNow{})});
    }
    if (state.isWipingLocalData) return Effect::none();
    state.isWipingLocalData = true;
    return RootSignIn::cancelMeChain(state, feature, wipeLocalDataEffect(feature));
}

Effect signOut(RootState& state, const AppFeature& feature) {
    // The refresh's meetings load may run beside the sign-out: the local data stays.
    Effect cancel = RootSignIn::cancelMeChain(state, feature);
    return Effect::merge(std::move(cancel), signOutEffect(feature, state.session));
}

}  // namespace RootEffects
