#include "App/RootLaunch.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "App/RootSignIn.hpp"
#include "Base/MemoryTrim.hpp"
#include "Base/ZoneNotice.hpp"

#include <feature/attempt.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Action = AppFeature::Action;
using Effect = RootLaunch::Effect;
using Send = feature::Send<Action>;
using State = AppFeature::State;
using Status = client_core::RemoteStatus;
using feature::Task;

constexpr double kRefreshInterval = 60;

const Log::Logger& log() {
    return appFeatureLog();
}

std::string caseName(const StorageFailure& failure) {
    return failure.description();
}

// MARK: launch effects

Effect launchLoadEffect(const AppFeature& feature) {
    return Effect::run([wipe = feature.wipePending(), store = feature.meetingStore(),
                        sessions = feature.sessionStore()](Send send) -> Task<void> {
        if (wipe.isPending()) {
            log().notice("a local wipe is pending from the last launch");
            std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(store.wipe());
            if (failure) {
                log().error("the pending wipe failed again: {}", Log::pub(caseName(*failure)));
                send(AppFeature::AccountLoaded{});
                co_return;
            }
            wipe.clear();
            auto clearSession = [sessions] { sessions.clear(); };
            co_await feature::attempt<SessionStoreFailure>(feature::blocking(clearSession));
        }
        // Off the main thread, so the window draws while the keychain answers (or times out).
        auto loadSession = [sessions] { return sessions.load(); };
        std::optional<client_core::Session> session;
        co_await feature::attempt<SessionStoreFailure>(session, feature::blocking(loadSession));
        std::optional<client_core::LocalAccount> account;
        std::optional<StorageFailure> storeFailure =
            co_await feature::attempt<StorageFailure>(account, store.account());
        // A store that cannot be read is shown as such: signing in would only fail on it again.
        if (storeFailure) {
            log().error("launch: the store cannot be used: {}", Log::pub(caseName(*storeFailure)));
            send(AppFeature::AccountLoaded{std::move(session),
                                           std::nullopt,
                                           {},
                                           std::move(storeFailure),
                                           store.file(),
                                           std::nullopt,
                                           {}});
            co_return;
        }
        std::vector<Team> teams;
        co_await feature::attempt<StorageFailure>(teams, store.teams());
        std::optional<std::string> kept;
        co_await feature::attempt<StorageFailure>(kept, store.keptDamagedFile());
        std::vector<QUuid> cutShort;
        co_await feature::attempt<StorageFailure>(cutShort, store.endedAtOpen());
        log().debug("launch: session {}, cached account {}, {} teams",
                    Log::pub(std::string(session ? "stored" : "absent")),
                    Log::pub(std::string(account ? "present" : "absent")), Log::pub(teams.size()));
        send(AppFeature::AccountLoaded{std::move(session),
                                       std::move(account),
                                       std::move(teams),
                                       std::nullopt,
                                       {},
                                       std::move(kept),
                                       std::move(cutShort)});
    });
}

Effect callInputsEffect(const AppFeature& feature) {
    return Effect::run([devices = feature.audioDevices()](Send send) -> Task<void> {
               auto calls = devices.callInputs();
               while (auto element = co_await calls.next()) {
                   send(AppFeature::CallInputsChanged{std::move(*element)});
               }
           })
        .cancellable(AppCancelID::callInputs, true);
}

Effect clearLegacyNoticesEffect(const AppFeature& feature) {
    return Effect::run([notices = feature.legacyNotices()](Send) -> Task<void> {
        notices.clear();
        co_return;
    });
}

Effect loginItemEffect(const AppFeature& feature) {
    return Effect::run([loginItem = feature.loginItem()](Send) -> Task<void> {
        if (loginItem.wasOffered()) co_return;
        if (auto error = loginItem.setEnabled(true)) {
            log().error("the login item didn't turn on: {}", Log::pub(error->message.toStdString()));
            co_return;
        }
        loginItem.markOffered();
    });
}

Effect wakesEffect(const AppFeature& feature) {
    return Effect::run([sleep = feature.sleep()](Send send) -> Task<void> {
               auto wakes = sleep.didWake();
               while (co_await wakes.next()) send(AppFeature::SystemDidWake{});
           })
        .cancellable(AppCancelID::wakes, true);
}

// A new system time zone: the current calendar reads it at once, the views that keep days and times read
// them again, and the reminder clock's pass reckons the counts, the due texts and the next wake-up in it.
Effect timeZonesEffect(const AppFeature& feature) {
    return Effect::run([timeZone = feature.timeZone()](Send send) -> Task<void> {
               auto changes = timeZone.changes();
               while (co_await changes.next()) {
                   feature::Calendar::refreshCurrentZone();
                   ZoneNotice::announce();
                   send(AppFeature::ReminderClockFired{});
               }
           })
        .cancellable(AppCancelID::timeZones, true);
}

// MARK: account effects

Effect meEffect(const AppFeature& feature, const client_core::Session& session, std::int64_t teamsVersion) {
    return Effect::run([client = feature.accountClient(), session, teamsVersion](Send send) -> Task<void> {
        std::optional<AccountError> failure;
        try {
            Account account = co_await client.me(session);
            send(AppFeature::MeFinished{std::move(account), teamsVersion});
            co_return;
        } catch (const AccountError& error) {
            failure = error;
        }
        send(AppFeature::MeFinished{*failure, teamsVersion});
    });
}

// The launch's first read: the newest meetings, as many as the home page's list makes rows for at the top of
// a screen-high window (its viewport and as much again below), with the folders their rows name, sent on
// their own while the rest is read. `whole` when they were every meeting: then they went out as the list.
struct FirstScreenful {
    bool read = false;
    bool whole = false;
};

Task<FirstScreenful> loadFirstScreenful(MeetingStoreClient store, bool fromMeChain, Send send) {
    constexpr std::uint32_t kFirstScreenful = 64;
    std::vector<Meeting> newest;
    try {
        newest = co_await store.loadNewest(kFirstScreenful);
    } catch (const StorageFailure&) {
        // The whole list's read tells the failure.
        co_return FirstScreenful{};
    }
    std::optional<std::vector<Folder>> folders;
    std::optional<StorageFailure> failure =
        co_await feature::attempt<StorageFailure>(folders, store.folders());
    if (failure) log().error("the folders were not loaded: {}", Log::pub(caseName(*failure)));
    const bool whole = newest.size() < kFirstScreenful;
    log().debug("the newest {} meetings loaded, the whole list: {}", Log::pub(newest.size()),
                Log::pub(whole));
    AppFeature::MeetingsLoaded loaded{std::move(newest), std::move(folders), whole && fromMeChain, {}};
    loaded.firstScreenful = !whole;
    send(std::move(loaded));
    co_return FirstScreenful{true, whole};
}

Effect loadMeetingsEffect(const AppFeature& feature, bool fromMeChain) {
    return Effect::run([store = feature.meetingStore(), fromMeChain](Send send) -> Task<void> {
        const FirstScreenful first = co_await loadFirstScreenful(store, fromMeChain, send);
        if (!first.whole) {
            std::optional<StorageFailure> failure;
            std::vector<Meeting> meetings;
            failure = co_await feature::attempt<StorageFailure>(meetings, store.load());
            if (failure) {
                log().error("the meetings were not loaded: {}", Log::pub(caseName(*failure)));
                send(AppFeature::MeetingsLoadFailed{*failure, fromMeChain});
                co_return;
            }
            log().debug("{} meetings loaded, from the me chain: {}", Log::pub(meetings.size()),
                        Log::pub(fromMeChain));
            // Read with the first screenful already.
            std::optional<std::vector<Folder>> folders;
            if (!first.read) {
                failure = co_await feature::attempt<StorageFailure>(folders, store.folders());
                if (failure) log().error("the folders were not loaded: {}", Log::pub(caseName(*failure)));
            }
            send(AppFeature::MeetingsLoaded{std::move(meetings), std::move(folders), fromMeChain, {}});
        }
        MemoryTrim::afterLargeWork();
        // The integrity check the store's open left for later, once the rows are on their way; a damaged
        // file set aside now is told as one set aside at the open.
        std::optional<std::string> kept;
        co_await feature::attempt<StorageFailure>(kept, store.checkIntegrity());
        if (kept) send(AppFeature::DamagedStoreKept{std::move(*kept)});
    });
}

// Stores the teams and, when reloading, sends the meetings read after.
Task<void> storeTeams(MeetingStoreClient store, std::vector<Team> teams, bool reloading,
                      std::vector<QUuid> changed, Send send) {
    std::optional<StorageFailure> failure;
    std::uint32_t moved = 0;
    failure = co_await feature::attempt<StorageFailure>(moved, store.replaceTeams(teams));
    if (failure) {
        log().error("the teams were not stored: {}", Log::pub(caseName(*failure)));
        co_return;
    }
    // A list read again when no meeting moved and none was of an unknown team would be the one listed.
    reloading = reloading && (moved > 0 || !changed.empty());
    log().debug("{} teams stored, reloading: {}", Log::pub(teams.size()), Log::pub(reloading));
    if (!reloading) co_return;
    std::vector<Meeting> meetings;
    failure = co_await feature::attempt<StorageFailure>(meetings, store.load());
    if (failure) {
        log().error("the teams were not stored: {}", Log::pub(caseName(*failure)));
        co_return;
    }
    send(AppFeature::MeetingsLoaded{std::move(meetings), std::nullopt, false, std::move(changed)});
}

Effect storeTeamsEffect(const AppFeature& feature, std::vector<Team> teams, std::vector<QUuid> changed) {
    return Effect::run([store = feature.meetingStore(), teams = std::move(teams),
                        changed = std::move(changed)](Send send) -> Task<void> {
        co_await storeTeams(store, teams, true, changed, send);
    });
}

Effect setSessionEffect(const AppFeature& feature, const client_core::Session& session) {
    return Effect::run(
        [sync = feature.meetingSync(), session](Send) -> Task<void> { co_await sync.setSession(session); });
}

// Hands the account to the local store and the session to the sync engine; nothing when the account has
// no personal team or the store refuses it.
Task<std::optional<AppFeature::AccountAdoption>> adopt(AppDependencies deps, client_core::Session session,
                                                       Account account, bool created, bool savesSession) {
    const MeetingSyncClient sync = deps.meetingSync();
    const MeetingStoreClient store = deps.meetingStore();
    co_await sync.setSession(std::nullopt);
    const auto local = account.localAccount();
    if (!local) {
        log().error("the account has no Pessoal: it was not adopted");
        co_return std::nullopt;
    }
    bool wiped = false;
    bool adopted = false;
    try {
        wiped = co_await store.adopt(*local);
        adopted = true;
    } catch (const StorageFailure&) {
    }
    if (!adopted) co_return std::nullopt;
    if (wiped) log().info("the local database belonged to another person: wiped for this account");
    deps.wipePending().clear();
    if (savesSession) {
        auto saveSession = [sessions = deps.sessionStore(), session] { sessions.save(session); };
        co_await feature::attempt<SessionStoreFailure>(feature::blocking(saveSession));
    }
    std::optional<std::vector<Meeting>> reloaded;
    if (wiped) {
        reloaded.emplace();
        co_await feature::attempt<StorageFailure>(*reloaded, store.load());
    }
    co_await sync.setSession(session);
    co_return AppFeature::AccountAdoption{std::move(session), std::move(account), created,
                                          std::move(reloaded)};
}

Effect adoptEffect(const AppFeature& feature, const client_core::Session& session, const Account& account) {
    return Effect::run(
        [deps = static_cast<const AppDependencies&>(feature), session, account](Send send) -> Task<void> {
            auto adoption = co_await adopt(deps, session, account, false, false);
            if (adoption) {
                send(AppFeature::AccountAdopted{std::move(*adoption)});
            } else {
                send(AppFeature::SignedOut{});
            }
        });
}

Effect cacheAccountEffect(const AppFeature& feature, const Account& account, std::vector<QUuid> changed,
                          bool sendsDevice, const client_core::Session& session) {
    return Effect::run([deps = static_cast<const AppDependencies&>(feature), account,
                        changed = std::move(changed), sendsDevice, session](Send send) -> Task<void> {
        const MeetingStoreClient store = deps.meetingStore();
        if (const auto local = account.localAccount()) {
            std::optional<StorageFailure> failure =
                co_await feature::attempt<StorageFailure>(store.adopt(*local));
            if (failure) {
                log().error("the account from me was not cached: {}", Log::pub(caseName(*failure)));
            }
        } else {
            log().error("the account from me was not cached: it has no Pessoal");
        }
        if (co_await feature::isCancelled()) co_return;
        co_await storeTeams(store, account.teams, true, changed, send);
        if (co_await feature::isCancelled()) co_return;
        if (!sendsDevice) co_return;
        auto readDeviceID = [sessions = deps.sessionStore()] { return sessions.deviceID(); };
        std::string deviceID;
        try {
            deviceID = co_await feature::blocking(readDeviceID);
        } catch (const SessionStoreFailure&) {
            co_return;
        }
        auto device = deps.deviceInfo().current();
        device.id = deviceID;
        bool sent = false;
        try {
            co_await deps.accountClient().updateDevice(session, device);
            sent = true;
        } catch (const AccountError&) {
        }
        if (sent) log().debug("device details sent");
    });
}

Effect refusedSessionEffect(const AppFeature& feature) {
    return Effect::run([sessions = feature.sessionStore()](Send) -> Task<void> {
        log().notice("the stored session was refused: signing out");
        auto clearSession = [sessions] { sessions.clear(); };
        co_await feature::attempt<SessionStoreFailure>(feature::blocking(clearSession));
    });
}

// MARK: session observers

// One consumer of a stream of the sync engine, for the rest of the process.
template <class Stream, class ToAction>
Effect observeStream(std::function<Stream()> open, ToAction toAction) {
    return Effect::run([open = std::move(open), toAction](Send send) -> Task<void> {
        auto stream = open();
        while (auto element = co_await stream->next()) send(toAction(std::move(*element)));
    });
}

// Each report of the sync reads only the meetings it names, a slice at a time, and the root merges that
// slice: the read never holds more than a slice at once, however large the report (a whole team's list).
// Each merge still makes the views look over the list (its day sections, the sidebar's counts), so the
// reports of a large first sync are taken together, at most one merge every kMergeGap: the first at once,
// the next with what came meanwhile. An empty report, the end of a pass that
// found nothing, reads the list.
Effect observeMeetingsChanged(const AppFeature& feature) {
    return Effect::run([sync = feature.meetingSync(), store = feature.meetingStore(),
                        clock = feature.clock()](Send send) -> Task<void> {
        constexpr std::size_t kSlice = 1000;
        const feature::Duration kMergeGap = feature::seconds(0.5);
        auto stream = sync.meetingsChanged();
        std::optional<feature::Instant> lastMerge;
        const auto awaitGap = [&]() -> Task<void> {
            if (lastMerge && clock->now() < *lastMerge + kMergeGap)
                co_await clock->sleepUntil(*lastMerge + kMergeGap);
        };
        while (auto ids = co_await stream->next()) {
            if (ids->empty()) {
                std::optional<std::vector<Meeting>> meetings;
                co_await feature::attempt<StorageFailure>(meetings, store.load());
                if (meetings)
                    send(AppFeature::MeetingsLoaded{std::move(*meetings), std::nullopt, false, {}, true});
                continue;
            }
            co_await awaitGap();
            // What came meanwhile joins it; an empty report among them, a pass that changed nothing, says no
            // more than the merge does.
            std::set<QUuid> seen(ids->begin(), ids->end());
            while (auto more = stream->poll()) {
                for (const QUuid& id : *more)
                    if (seen.insert(id).second) ids->push_back(id);
            }
            for (std::size_t at = 0; at < ids->size(); at += kSlice) {
                if (at > 0) co_await awaitGap();
                const auto first = ids->begin() + static_cast<std::ptrdiff_t>(at);
                std::vector<QUuid> slice(
                    first, first + static_cast<std::ptrdiff_t>(std::min(kSlice, ids->size() - at)));
                std::optional<std::vector<Meeting>> meetings;
                co_await feature::attempt<StorageFailure>(meetings, store.loadIDs(slice));
                lastMerge = clock->now();
                if (meetings)
                    send(AppFeature::MeetingsLoaded{std::move(*meetings), std::nullopt, false,
                                                    std::move(slice), true});
                MemoryTrim::afterLargeWork();
            }
        }
    });
}

Effect observeWillSleep(const AppFeature& feature) {
    return Effect::run([sleep = feature.sleep()](Send send) -> Task<void> {
        auto stream = sleep.willSleep();
        while (co_await stream.next()) send(AppFeature::SystemWillSleep{});
    });
}

std::vector<Effect> observers(const AppFeature& feature) {
    const MeetingSyncClient sync = feature.meetingSync();
    std::vector<Effect> out;
    out.push_back(observeStream(sync.remindersChanged, [](std::vector<QUuid> ids) {
        return Action(AppFeature::RemindersChanged{ids});
    }));
    out.push_back(
        observeStream(sync.statuses, [](Status s) { return Action(AppFeature::RemoteStatusChanged{s}); }));
    out.push_back(observeStream(sync.pullsRefused, [](PullRefusal r) {
        return Action(AppFeature::PullRefused{r.list, r.refused, r.diskFull});
    }));
    out.push_back(observeStream(sync.transcriptReplaced,
                                [](QUuid id) { return Action(AppFeature::TranscriptReplaced{id}); }));
    out.push_back(observeStream(sync.enhancedNotesChanged,
                                [](QUuid id) { return Action(AppFeature::EnhancedNotesChanged{id}); }));
    out.push_back(observeStream(sync.meetingRetitled,
                                [](QUuid id) { return Action(AppFeature::MeetingTitleChanged{id}); }));
    out.push_back(
        observeStream(sync.foldersChanged, [](Signal) { return Action(AppFeature::FoldersChanged{}); }));
    out.push_back(
        observeStream(sync.notesChanged, [](QUuid id) { return Action(AppFeature::NotesChanged{id}); }));
    out.push_back(observeStream(sync.notesConflicted, [](NotesConflict c) {
        return Action(AppFeature::NotesConflicted{std::move(c)});
    }));
    out.push_back(observeStream(sync.enhancedConflicted, [](EnhancedConflict c) {
        return Action(AppFeature::EnhancedConflicted{std::move(c)});
    }));
    out.push_back(observeMeetingsChanged(feature));
    out.push_back(observeWillSleep(feature));
    return out;
}

// The invitations of an account by id, the first of each id kept at its position.
feature::IdentifiedArray<Invitation> invitationsOf(const Account& account) {
    feature::IdentifiedArray<Invitation> out;
    for (const auto& invitation : account.invitations) {
        if (!out.contains(invitation.id)) out.append(invitation);
    }
    return out;
}

// MARK: handlers

Effect task(const AppFeature& feature, State& state) {
    if (state.storageStatus.kind != AppFeature::StorageStatus::Kind::idle) return Effect::none();
    state.storageStatus = AppFeature::StorageStatus::loading();
    state.markerEnabled = feature.recordingPreferences().showsMarker();
    state.noticeTime = feature.reminderPreferences().noticeTime();
    return Effect::merge(Effect::send(AppFeature::Updates{UpdatesFeature::Task{}}), launchLoadEffect(feature),
                         callInputsEffect(feature), clearLegacyNoticesEffect(feature),
                         loginItemEffect(feature), wakesEffect(feature), timeZonesEffect(feature));
}

Effect appBecameActive(const AppFeature& feature, State& state) {
    state.isAppActive = true;
    state.countsDate = feature.now();
    Effect notices = RootEffects::reminderNoticesDue(state, feature);
    Effect permissions = Effect::none();
    if (state.permissions) {
        permissions = Effect::send(AppFeature::Permissions{
            feature::PresentationAction<PermissionsFeature::Action>(PermissionsFeature::Refresh{})});
    } else if (!state.path.empty() &&
               std::holds_alternative<AppPath::PermissionsPage>(state.path.back().state)) {
        permissions = Effect::send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
            state.path.back().id, AppPath::PermissionsAction{PermissionsFeature::Refresh{}}}});
    }
    Effect refresh = Effect::none();
    const feature::Date now = feature.now();
    if (state.session && state.accountStatus == AppFeature::AccountStatus::ready &&
        !state.loadOwnedByMeChain &&
        (!state.lastMeCheck || now.timeIntervalSince(*state.lastMeCheck) >= kRefreshInterval)) {
        state.lastMeCheck = now;
        refresh = RootLaunch::refreshMe(feature, *state.session, state.teamsVersion);
    }
    return Effect::merge(std::move(notices), std::move(permissions), std::move(refresh));
}

Effect stopRecording() {
    return Effect::send(AppFeature::Recording{
        feature::PresentationAction<RecordingFeature::Action>(RecordingFeature::StopNow{})});
}

Effect remoteStatusChanged(const AppFeature& feature, State& state, Status status) {
    const Status old = state.remoteStatus;
    state.remoteStatus = status;
    if (!state.account) return Effect::none();
    switch (status) {
        case Status::Available:
        case Status::Unavailable:
        case Status::Outdated:
            return Effect::none();
        case Status::SessionEnded:
            state.accountStatus = AppFeature::AccountStatus::sessionEnded;
            return Effect::none();
        case Status::Disconnected:
            state.accountStatus = AppFeature::AccountStatus::sessionEnded;
            if (old == Status::Disconnected) return Effect::none();
            state.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::disconnected);
            return state.recording ? stopRecording() : Effect::none();
        case Status::AccountDeleted:
            if (old == Status::AccountDeleted || state.isWipingLocalData) return Effect::none();
            state.endNotice = AppFeature::EndNotice::of(AppFeature::EndNotice::Kind::accountDeleted);
            return RootEffects::wipeLocalData(state, feature);
    }
    return Effect::none();
}

Effect accountLoaded(const AppFeature& feature, State& state, const AppFeature::AccountLoaded& loaded) {
    if (loaded.storeFailure) {
        state.storeFailure = loaded.storeFailure;
        state.storeFile = loaded.storeFile;
        return Effect::none();
    }
    if (loaded.keptDamagedFile)
        state.endNotice = AppFeature::EndNotice::damagedStoreKept(*loaded.keptDamagedFile);
    if (!loaded.endedAtOpen.empty())
        state.endedAtOpen.insert(loaded.endedAtOpen.begin(), loaded.endedAtOpen.end());
#ifdef PELMOSET_DEV_MODE
    if (!loaded.session && feature.devLogin()) {
        state.pendingSignInCode.reset();
        return RootSignIn::devSignIn(feature, *feature.devLogin());
    }
#endif
    if (!loaded.session) {
        state.accountStatus = AppFeature::AccountStatus::signedOut;
        state.signIn = SignInFeature::State(state.pendingInviteToken);
        return RootEffects::redeemPendingSignInCode(state, feature);
    }
    state.session = loaded.session;
    std::optional<Account> account;
    if (loaded.account) account = Account::from(*loaded.account, loaded.teams);
    if (!account) return RootLaunch::refreshMe(feature, *loaded.session, state.teamsVersion);
    const UnsavedNoteEdits edits = applyAccount(state, *account);
    state.accountStatus = AppFeature::AccountStatus::ready;
    return Effect::merge(RootEffects::saveNoteEdits(feature, edits),
                         setSessionEffect(feature, *loaded.session),
                         RootLaunch::sessionEffects(feature, state, loaded.session),
                         RootEffects::previewPendingInvitation(state, feature));
}

Effect meFailed(const AppFeature& feature, State& state, const AccountError& error) {
    if (!state.session) return Effect::none();
    const bool unauthorized = error.kind() == AccountError::Kind::Unauthorized;
    if (!state.account) {
        Effect reset = RootEffects::resetForSignedOut(state, feature);
        Effect redeem = RootEffects::redeemPendingSignInCode(state, feature);
        if (unauthorized) {
            return Effect::merge(std::move(reset), std::move(redeem), refusedSessionEffect(feature));
        }
        return Effect::merge(std::move(reset), std::move(redeem));
    }
    if (unauthorized) {
        Effect end = RootEffects::endSession(state, feature, error.reason());
        return Effect::merge(std::move(end), RootEffects::redeemPendingSignInCode(state, feature));
    }
    state.pendingSignInCode.reset();
    return Effect::none();
}

Effect meSucceeded(const AppFeature& feature, State& state, const Account& account,
                   std::int64_t teamsVersion) {
    if (!state.session) return Effect::none();
    state.pendingSignInCode.reset();
    const client_core::Session session = *state.session;
    if (!state.account) return adoptEffect(feature, session, account);
    if (teamsVersion != state.teamsVersion)
        return RootLaunch::refreshMe(feature, session, state.teamsVersion);
    const UnsavedNoteEdits edits = applyAccount(state, account);
    state.invitations = invitationsOf(account);
    RootEffects::presentNextInvitation(state);
    if (state.accountStatus == AppFeature::AccountStatus::sessionEnded) {
        state.accountStatus = AppFeature::AccountStatus::ready;
    }
    const bool sendsDevice = !state.deviceUpdated;
    state.deviceUpdated = true;
    std::vector<QUuid> changed = meetingIDsWithUnknownTeam(state);
    Effect preview = RootEffects::previewPendingInvitation(state, feature);
    return Effect::merge(std::move(preview), RootEffects::saveNoteEdits(feature, edits),
                         cacheAccountEffect(feature, account, std::move(changed), sendsDevice, session)
                             .cancellable(AppCancelID::me, false));
}

Effect accountAdopted(const AppFeature& feature, State& state, const AppFeature::AccountAdoption& adoption) {
    if (adoption.reloadedMeetings) {
        state.meetings = feature::IdentifiedArray<Meeting>(*adoption.reloadedMeetings);
        sortMeetingsNewestFirst(state);
        RootEffects::forgetAccountData(state);
        state.peopleLoaded.clear();
        state.path = {};
    }
    state.session = adoption.session;
    if (state.remoteStatus == Status::Disconnected || state.remoteStatus == Status::AccountDeleted) {
        state.remoteStatus = Status::Available;
    }
    state.deviceUpdated = false;
    const UnsavedNoteEdits edits = applyAccount(state, adoption.account);
    state.invitations = invitationsOf(adoption.account);
    state.signIn = std::nullopt;
    if (adoption.created) {
        state.naming =
            NameFeature::State(adoption.session, adoption.account.person.name, adoption.account.person.color);
    } else {
        state.accountStatus = AppFeature::AccountStatus::ready;
        RootEffects::presentNextInvitation(state);
    }
    std::vector<QUuid> changed = meetingIDsWithUnknownTeam(state);
    Effect session = RootLaunch::sessionEffects(feature, state, std::nullopt);
    Effect teams = storeTeamsEffect(feature, adoption.account.teams, std::move(changed));
    Effect preview = RootEffects::previewPendingInvitation(state, feature);
    Effect save = RootEffects::saveNoteEdits(feature, edits);
    Effect stop =
        adoption.reloadedMeetings ? RootEffects::stopReminderNotices(state, feature) : Effect::none();
    return Effect::merge(std::move(session), std::move(teams), std::move(preview), std::move(save),
                         std::move(stop));
}

}  // namespace

namespace RootLaunch {

Effect refreshMe(const AppFeature& feature, const client_core::Session& session, std::int64_t teamsVersion) {
    return meEffect(feature, session, teamsVersion).cancellable(AppCancelID::me, true);
}

Effect storeTeams(const AppFeature& feature, std::vector<Team> teams, std::vector<QUuid> changed) {
    return storeTeamsEffect(feature, std::move(teams), std::move(changed));
}

Effect storeTeamsOnly(const AppFeature& feature, std::vector<Team> teams) {
    return Effect::run([store = feature.meetingStore(), teams = std::move(teams)](Send send) -> Task<void> {
        const std::vector<QUuid> unchanged;
        co_await ::storeTeams(store, teams, false, unchanged, send);
    });
}

Effect sessionEffects(const AppFeature& feature, State& state,
                      const std::optional<client_core::Session>& session) {
    if (state.meetingsStarted)
        return session ? refreshMe(feature, *session, state.teamsVersion) : Effect::none();
    state.meetingsStarted = true;
    if (state.storageStatus.kind == AppFeature::StorageStatus::Kind::idle) {
        state.storageStatus = AppFeature::StorageStatus::loading();
    }
    Effect load = Effect::none();
    if (session) {
        state.loadOwnedByMeChain = true;
        load = Effect::concatenate(loadMeetingsEffect(feature, true),
                                   meEffect(feature, *session, state.teamsVersion))
                   .cancellable(AppCancelID::me, true);
    } else {
        load = loadMeetingsEffect(feature, false);
    }
    std::vector<Effect> effects;
    effects.push_back(std::move(load));
    effects.push_back(RootEffects::reloadReminders(feature));
    for (auto& observer : observers(feature)) effects.push_back(std::move(observer));
    return Effect::merge(std::move(effects));
}

// At quit every edit still waiting is written at once: the meeting screens' notes and AI notes, the
// recording's notes and the edits the store refused earlier; the reminders drain their own writes.
// `writingAtQuit` names the meetings until the writes have ended, for the application to wait on.
Effect willTerminate(const AppFeature& feature, State& state) {
    Effect reminders = Effect::send(AppFeature::RemindersScreen{RemindersFeature::Quitting{}});
    if (!state.writingAtQuit.empty()) return reminders;
    // The held edits first: an open screen's newer copy of the same meeting is written after them.
    UnsavedNoteEdits edits;
    for (const auto& [id, held] : state.heldEdits) {
        if (held.notes) {
            edits.meetings.push_back(*held.notes);
        } else if (held.ended) {
            // A refused end's notes; the next launch ends the meeting where its audio ends.
            const Meeting* listed = state.meetings.find(id);
            edits.meetings.push_back(listed ? *listed : *held.ended);
        }
        if (held.enhanced) edits.enhancedEdits.push_back(*held.enhanced);
    }
    state.heldEdits.clear();
    UnsavedNoteEdits taken = takeUnsavedNoteEdits(state);
    edits.meetings.insert(edits.meetings.end(), taken.meetings.begin(), taken.meetings.end());
    edits.enhancedEdits.insert(edits.enhancedEdits.end(), taken.enhancedEdits.begin(),
                               taken.enhancedEdits.end());
    if (state.recording && state.recording->hasPendingEdit) {
        Meeting notes;
        notes.id = state.recording->meetingID;
        notes.title = state.recording->title;
        notes.notes = state.recording->notes;
        notes.notesVersion = state.recording->notesVersion;
        state.recording->hasPendingEdit = false;
        edits.meetings.push_back(std::move(notes));
    }
    std::vector<QUuid> writing;
    for (const Meeting& meeting : edits.meetings) writing.push_back(meeting.id);
    for (const auto& edit : edits.enhancedEdits) writing.push_back(edit.id);
    if (writing.empty()) return reminders;
    state.writingAtQuit = std::move(writing);
    // The screens' own waiting saves end: their edits are written here.
    std::vector<Effect> effects;
    effects.push_back(std::move(reminders));
    for (const feature::StackElementId screen : taken.screens) {
        effects.push_back(Effect::send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
            screen,
            AppPath::MeetingAction{MeetingFeature::NoteEditing{NoteEditingFeature::EditsHandedOver{}}}}}));
    }
    effects.push_back(Effect::concatenate(RootEffects::saveNoteEdits(feature, edits),
                                          Effect::send(AppFeature::QuitWritten{})));
    return Effect::merge(std::move(effects));
}

Effect on(const AppFeature& feature, State& state, const AppFeature::Task&) {
    return task(feature, state);
}

// The updates' feature reduces its own actions; the root adds nothing.
Effect on(const AppFeature&, State&, const AppFeature::Updates&) {
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::AppBecameActive&) {
    return appBecameActive(feature, state);
}

Effect on(const AppFeature&, State& state, const AppFeature::AppResignedActive&) {
    state.isAppActive = false;
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::SystemWillSleep&) {
    return state.recording ? stopRecording() : Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::WillTerminate&) {
    return willTerminate(feature, state);
}

Effect on(const AppFeature&, State& state, const AppFeature::QuitWritten&) {
    state.writingAtQuit.clear();
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RemoteStatusChanged& changed) {
    return remoteStatusChanged(feature, state, changed.status);
}

Effect on(const AppFeature&, State& state, const AppFeature::PullRefused& refused) {
    if (refused.diskFull) {
        state.syncDiskFull = refused.refused;
    } else if (refused.refused) {
        state.refusedPulls.insert(refused.list);
    } else {
        state.refusedPulls.erase(refused.list);
    }
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::AccountLoaded& loaded) {
    return accountLoaded(feature, state, loaded);
}

// The file goes aside only while no store has it open: the launch's open failed, so none has.
Effect on(const AppFeature& feature, State& state, const AppFeature::StoreSetAsideTapped&) {
    if (!state.storeFailure) return Effect::none();
    return Effect::run([store = feature.meetingStore()](Send send) -> Task<void> {
        std::optional<std::string> kept;
        try {
            kept = co_await store.setAside();
        } catch (const StorageFailure&) {
        }
        send(AppFeature::StoreSetAside{std::move(kept)});
    });
}

// A new store opens in its place on the launch's load again, and the first sync fills it.
Effect on(const AppFeature& feature, State& state, const AppFeature::StoreSetAside& aside) {
    if (!aside.kept) {
        state.storeSetAsideFailed = true;
        return Effect::none();
    }
    state.storeFailure.reset();
    state.storeFile.clear();
    state.storeSetAsideFailed = false;
    state.endNotice = AppFeature::EndNotice::storeSetAside(*aside.kept);
    return launchLoadEffect(feature);
}

Effect on(const AppFeature&, State& state, const AppFeature::DamagedStoreKept& kept) {
    state.endNotice = AppFeature::EndNotice::damagedStoreKept(kept.path);
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::MeFinished& finished) {
    if (const auto* error = std::get_if<AccountError>(&finished.result))
        return meFailed(feature, state, *error);
    return meSucceeded(feature, state, feature::getOfTwo<Account>(finished.result), finished.teamsVersion);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::AccountAdopted& adopted) {
    return accountAdopted(feature, state, adopted.adoption);
}

Effect loadMeetings(const AppFeature& feature, bool fromMeChain) {
    return loadMeetingsEffect(feature, fromMeChain);
}

Task<std::optional<AppFeature::AccountAdoption>> adopt(AppDependencies deps, client_core::Session session,
                                                       Account account, bool created, bool savesSession) {
    return ::adopt(std::move(deps), std::move(session), std::move(account), created, savesSession);
}

}  // namespace RootLaunch
