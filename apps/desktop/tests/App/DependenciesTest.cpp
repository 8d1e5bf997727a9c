// The application's dependency keys: every test value's operation reports itself by its own
// "Client.operation", the placeholder live values log each use, and the root's handles read the dependencies
// in effect where they are read.
#include "Sync/AccountClient.hpp"
#include "Account/DeviceInfoClient.hpp"
#include "Account/LanguageClient.hpp"
#include "Account/PKCE.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Account/WebSignInClient.hpp"
#include "Account/WipePendingClient.hpp"
#include "App/AppDependencies.hpp"
#include "Base/AppActivationClient.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/TimeZoneClient.hpp"
#include "Design/PasteboardClient.hpp"
#include "MenuBar/LegacyNotices.hpp"
#include "Permissions/PermissionsClient.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Recording/SleepClient.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Reminders/ReminderWriteOrder.hpp"
#include "RunTask.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Updates/UpdaterClient.hpp"

#include <feature/dependencies.hpp>
#include <feature/effect.hpp>
#include <feature/executor.hpp>
#include <feature/fields.hpp>
#include <feature/store.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<feature::Task<T>> : std::true_type {};

// Calls the operation with value-initialised arguments and runs the task it gives, if any; what it throws
// is its placeholder answer, not a fault.
template <class R, class... Args>
void callWithPlaceholders(const std::function<R(Args...)>& operation) {
    try {
        if constexpr (IsTask<R>::value) {
            runTask(operation(std::decay_t<Args>{}...));
        } else {
            (void)operation(std::decay_t<Args>{}...);
        }
    } catch (...) {
    }
}

struct Operation {
    std::string client;
    std::string name;  // what its test value reports
    std::function<void(const feature::DependencyValues&)> call;
};

// The operation `member` of the client that `values` holds for the key `Client`.
template <class Client, class Signature>
Operation operation(std::string client, std::string name, std::function<Signature> Client::*member) {
    return {client, client + "." + name, [member](const feature::DependencyValues& values) {
                callWithPlaceholders(values.get<Client>().*member);
            }};
}

#define OPERATION(Client, member) operation(#Client, #member, &Client::member)

// Every operation of every client the application declares, each with the name its test value reports.
std::vector<Operation> allOperations() {
    return {
        OPERATION(AccountClient, signIn),
        OPERATION(AccountClient, previewCode),
        OPERATION(AccountClient, redeemCode),
        OPERATION(AccountClient, me),
        OPERATION(AccountClient, rename),
        OPERATION(AccountClient, updateDevice),
        OPERATION(AccountClient, signOut),
        OPERATION(AccountClient, createTeam),
        OPERATION(AccountClient, updateTeam),
        OPERATION(AccountClient, leaveTeam),
        OPERATION(AccountClient, deleteTeam),
        OPERATION(AccountClient, sessions),
        OPERATION(AccountClient, revokeSession),
        OPERATION(AccountClient, deletionPreview),
        OPERATION(AccountClient, deleteAccount),
        OPERATION(AccountClient, teamPeople),
        OPERATION(AccountClient, invite),
        OPERATION(AccountClient, resendInvitation),
        OPERATION(AccountClient, cancelInvitation),
        OPERATION(AccountClient, setTeamLink),
        OPERATION(AccountClient, rotateTeamLink),
        OPERATION(AccountClient, setRole),
        OPERATION(AccountClient, removeMember),
        OPERATION(AccountClient, previewInvitation),
        OPERATION(AccountClient, acceptInvitation),
        OPERATION(AccountClient, acceptInvitationByID),
        OPERATION(AccountClient, declineInvitation),
        OPERATION(AccountClient, createFolder),
        OPERATION(AccountClient, updateFolder),
        OPERATION(AccountClient, deleteFolder),
        OPERATION(AccountClient, deleteMeeting),
        OPERATION(AppActivationClient, activate),
        OPERATION(AudioCaptureClient, start),
        OPERATION(AudioCaptureClient, stop),
        OPERATION(AudioCaptureClient, selectInput),
        OPERATION(AudioDevicesClient, inputs),
        OPERATION(AudioDevicesClient, defaultInputUID),
        OPERATION(AudioDevicesClient, callInputs),
        OPERATION(DeviceInfoClient, current),
        OPERATION(LanguageClient, current),
        OPERATION(LanguageClient, set),
        OPERATION(LegacyNotices, clear),
        OPERATION(LoginItemClient, isEnabled),
        OPERATION(LoginItemClient, setEnabled),
        OPERATION(LoginItemClient, wasOffered),
        OPERATION(LoginItemClient, markOffered),
        OPERATION(MeetingStoreClient, load),
        OPERATION(MeetingStoreClient, loadNewest),
        OPERATION(MeetingStoreClient, loadIDs),
        OPERATION(MeetingStoreClient, begin),
        OPERATION(MeetingStoreClient, save),
        OPERATION(MeetingStoreClient, updateNotes),
        OPERATION(MeetingStoreClient, updateEnhanced),
        OPERATION(MeetingStoreClient, transcript),
        OPERATION(MeetingStoreClient, enhancedNote),
        OPERATION(MeetingStoreClient, newerNotes),
        OPERATION(MeetingStoreClient, place),
        OPERATION(MeetingStoreClient, account),
        OPERATION(MeetingStoreClient, adopt),
        OPERATION(MeetingStoreClient, teams),
        OPERATION(MeetingStoreClient, replaceTeams),
        OPERATION(MeetingStoreClient, wipe),
        OPERATION(MeetingStoreClient, pendingByTeam),
        OPERATION(MeetingStoreClient, folders),
        OPERATION(MeetingStoreClient, upsertFolder),
        OPERATION(MeetingStoreClient, removeFolder),
        OPERATION(MeetingStoreClient, keptDamagedFile),
        OPERATION(MeetingStoreClient, checkIntegrity),
        OPERATION(MeetingStoreClient, endedAtOpen),
        OPERATION(MeetingStoreClient, setAside),
        OPERATION(MeetingStoreClient, file),
        OPERATION(MeetingSyncClient, start),
        OPERATION(MeetingSyncClient, end),
        OPERATION(MeetingSyncClient, setSession),
        OPERATION(MeetingSyncClient, pushAudio),
        OPERATION(MeetingSyncClient, statuses),
        OPERATION(MeetingSyncClient, meetingsChanged),
        OPERATION(MeetingSyncClient, transcriptReplaced),
        OPERATION(MeetingSyncClient, enhancedNotesChanged),
        OPERATION(MeetingSyncClient, meetingRetitled),
        OPERATION(MeetingSyncClient, foldersChanged),
        OPERATION(MeetingSyncClient, remindersChanged),
        OPERATION(MeetingSyncClient, pullsRefused),
        OPERATION(MeetingSyncClient, notesChanged),
        OPERATION(MeetingSyncClient, notesConflicted),
        OPERATION(MeetingSyncClient, enhancedConflicted),
        OPERATION(MeetingSyncClient, loadTranscript),
        OPERATION(MeetingSyncClient, retryEnhance),
        OPERATION(MeetingSyncClient, resume),
        OPERATION(MeetingSyncClient, resumptions),
        OPERATION(MeetingSyncClient, transcripts),
        OPERATION(MeetingSyncClient, liveStatuses),
        OPERATION(MeetingSyncClient, watch),
        OPERATION(MeetingSyncClient, unwatch),
        OPERATION(MeetingSyncClient, syncNow),
        OPERATION(PasteboardClient, copy),
        OPERATION(PermissionsClient, status),
        OPERATION(PermissionsClient, request),
        OPERATION(PermissionsClient, openSettings),
        {"PKCEKey", "pkce",
         [](const feature::DependencyValues& values) { callWithPlaceholders(values.get<PKCEKey>()); }},
        OPERATION(RecordingPreferencesClient, inputChoice),
        OPERATION(RecordingPreferencesClient, setInputChoice),
        OPERATION(RecordingPreferencesClient, showsMarker),
        OPERATION(RecordingPreferencesClient, setShowsMarker),
        OPERATION(RecordingPreferencesClient, alertsOnCall),
        OPERATION(RecordingPreferencesClient, setAlertsOnCall),
        OPERATION(RecordingPreferencesClient, markerY),
        OPERATION(RecordingPreferencesClient, setMarkerY),
        OPERATION(ReminderPreferencesClient, noticeTime),
        OPERATION(ReminderPreferencesClient, setNoticeTime),
        OPERATION(ReminderPreferencesClient, suggestionNotices),
        OPERATION(ReminderPreferencesClient, setSuggestionNotices),
        OPERATION(ReminderPreferencesClient, clockCheckedAt),
        OPERATION(ReminderPreferencesClient, setClockCheckedAt),
        OPERATION(ReminderStoreClient, reminders),
        OPERATION(ReminderStoreClient, suggestions),
        OPERATION(ReminderStoreClient, save),
        operation("ReminderStoreClient", "delete", &ReminderStoreClient::remove),
        OPERATION(ReminderStoreClient, accept),
        OPERATION(ReminderStoreClient, dismiss),
        OPERATION(ReminderStoreClient, lists),
        OPERATION(ReminderStoreClient, listSuggestions),
        OPERATION(ReminderStoreClient, moveSuggestions),
        OPERATION(ReminderStoreClient, saveList),
        OPERATION(ReminderStoreClient, deleteList),
        OPERATION(ReminderStoreClient, acceptListSuggestion),
        OPERATION(ReminderStoreClient, dismissListSuggestion),
        OPERATION(ReminderStoreClient, acceptMove),
        OPERATION(ReminderStoreClient, dismissMove),
        OPERATION(ReminderWriteOrder, ticket),
        OPERATION(ReminderWriteOrder, run),
        OPERATION(ReminderWriteOrder, drain),
        OPERATION(SessionStoreClient, load),
        OPERATION(SessionStoreClient, save),
        OPERATION(SessionStoreClient, clear),
        OPERATION(SessionStoreClient, deviceID),
        OPERATION(SleepClient, willSleep),
        OPERATION(SleepClient, didWake),
        OPERATION(SleepClient, delaySleep),
        OPERATION(SleepClient, allowSleep),
        OPERATION(TimeZoneClient, changes),
        OPERATION(UpdaterClient, start),
        OPERATION(UpdaterClient, events),
        OPERATION(UpdaterClient, checkForUpdates),
        OPERATION(UpdaterClient, installAndRelaunch),
        OPERATION(WebSignInClient, signIn),
        OPERATION(WipePendingClient, isPending),
        OPERATION(WipePendingClient, mark),
        OPERATION(WipePendingClient, clear),
    };
}

// The test operations that answer without a report: the language override's reading, the pending-wipe
// flag, the reminder store's three offer lists, and the write order (every ticket 0, every write at once).
bool isSilentInTests(const std::string& name) {
    static const std::set<std::string> silent = {
        "LanguageClient.current",
        "MeetingStoreClient.loadNewest",
        "ReminderStoreClient.lists",
        "ReminderStoreClient.listSuggestions",
        "ReminderStoreClient.moveSuggestions",
    };
    return silent.contains(name) || name.starts_with("WipePendingClient.") ||
           name.starts_with("ReminderWriteOrder.");
}

// How many operations a client has: clients hold nothing but their operations.
template <class Client>
std::pair<std::string, std::size_t> operationCount(std::string client) {
    return {std::move(client), sizeof(Client) / sizeof(std::function<void()>)};
}

}  // namespace

TEST(Dependencies, EveryTestOperationReportsItsOwnName) {
    const feature::DependencyValues values = feature::DependencyValues::test();
    for (const Operation& op : allOperations()) {
        IssueReporting::Capture issues;
        op.call(values);
        const std::vector<std::string> expected =
            isSilentInTests(op.name) ? std::vector<std::string>{} : std::vector{"Unimplemented: " + op.name};
        EXPECT_EQ(issues.issues(), expected) << op.name;
    }
}

TEST(Dependencies, TheTableHoldsEveryOperationOfEveryClient) {
    std::map<std::string, std::size_t> listed;
    for (const Operation& op : allOperations()) ++listed[op.client];
    const std::map<std::string, std::size_t> declared = {
        operationCount<AccountClient>("AccountClient"),
        operationCount<AppActivationClient>("AppActivationClient"),
        operationCount<AudioCaptureClient>("AudioCaptureClient"),
        operationCount<AudioDevicesClient>("AudioDevicesClient"),
        operationCount<DeviceInfoClient>("DeviceInfoClient"),
        operationCount<LanguageClient>("LanguageClient"),
        operationCount<LegacyNotices>("LegacyNotices"),
        operationCount<LoginItemClient>("LoginItemClient"),
        operationCount<MeetingStoreClient>("MeetingStoreClient"),
        operationCount<MeetingSyncClient>("MeetingSyncClient"),
        operationCount<PasteboardClient>("PasteboardClient"),
        operationCount<PermissionsClient>("PermissionsClient"),
        {"PKCEKey", 1},
        operationCount<RecordingPreferencesClient>("RecordingPreferencesClient"),
        operationCount<ReminderPreferencesClient>("ReminderPreferencesClient"),
        operationCount<ReminderStoreClient>("ReminderStoreClient"),
        operationCount<ReminderWriteOrder>("ReminderWriteOrder"),
        operationCount<SessionStoreClient>("SessionStoreClient"),
        operationCount<SleepClient>("SleepClient"),
        operationCount<TimeZoneClient>("TimeZoneClient"),
        operationCount<UpdaterClient>("UpdaterClient"),
        operationCount<WebSignInClient>("WebSignInClient"),
        operationCount<WipePendingClient>("WipePendingClient"),
    };
    EXPECT_EQ(listed, declared);
}

TEST(Dependencies, TestValuesAnswerTheirPlaceholders) {
    IssueReporting::Capture issues;
    EXPECT_EQ(PKCEKey::testValue()(), PKCE{});

    const SessionStoreClient sessions = SessionStoreClient::testValue();
    EXPECT_EQ(sessions.load(), std::nullopt);
    EXPECT_EQ(sessions.deviceID(), "");
    EXPECT_THROW(sessions.save({"session", "device"}), SessionStoreFailure);
    EXPECT_THROW(sessions.clear(), SessionStoreFailure);

    EXPECT_EQ(runTask(WebSignInClient::testValue().signIn("challenge", std::nullopt)), "");

    const RecordingPreferencesClient preferences = RecordingPreferencesClient::testValue();
    preferences.setInputChoice(InputChoice::device("usb"));
    preferences.setShowsMarker(false);
    preferences.setAlertsOnCall(false);
    preferences.setMarkerY(0);
    EXPECT_EQ(preferences.inputChoice(), InputChoice::automatic());
    EXPECT_TRUE(preferences.showsMarker());
    EXPECT_TRUE(preferences.alertsOnCall());
    EXPECT_EQ(preferences.markerY(), std::nullopt);

    const WipePendingClient wipe = WipePendingClient::testValue();
    wipe.mark();
    EXPECT_FALSE(wipe.isPending());
}

#ifdef PELMOSET_DEV_MODE
TEST(Dependencies, DevelopmentSignInKeysDefaultToAbsentAndFalse) {
    for (const feature::DependencyValues& values :
         {feature::DependencyValues::live(), feature::DependencyValues::test()}) {
        EXPECT_EQ(values.get<DevLoginKey>(), std::nullopt);
        EXPECT_FALSE(values.get<DevLoginFirstAccessKey>());
    }
    const AppDependencies root;
    EXPECT_EQ(root.devLogin(), std::nullopt);
    EXPECT_FALSE(root.devLoginFirstAccess());
}
#endif

namespace {

// Reads the root's handles in its reduce step and, from a copy captured by the effect, after a hop to
// the worker pool.
struct HandleProbe {
    struct State {
        std::vector<std::string> seen;
        FEATURE_FIELDS(State, seen)
    };
    struct Go {};
    struct Saw {
        std::string what;
    };
    using Action = std::variant<Go, Saw>;

    static std::string reading(const AppDependencies& root) {
        return std::to_string(static_cast<long long>(root.now().seconds)) + " " +
               (root.wipePending().isPending() ? "pending" : "idle") + " " +
               root.uuid().toString(QUuid::WithoutBraces).toStdString();
    }

    feature::Effect<Action> reduce(State& state, const Action& action) {
        using Effect = feature::Effect<Action>;
        if (const auto* saw = std::get_if<Saw>(&action)) {
            state.seen.push_back(saw->what);
            return Effect::none();
        }
        state.seen.push_back(reading(root));
        return Effect::run([root = root](feature::Send<Action> send) -> feature::Task<void> {
            co_await feature::blocking([] {});
            send(Saw{reading(root)});
        });
    }

    AppDependencies root;
};

}  // namespace

TEST(Dependencies, HandlesReadTheStoresValuesInTheReduceAndInItsEffects) {
    feature::ManualExecutor main;
    feature::DependencyValues values = feature::DependencyValues::test();
    values.now = [] { return feature::Date{100}; };
    values.uuid = feature::incrementingUuid();
    values.set<WipePendingClient>({[] { return true; }, [] {}, [] {}});
    feature::Store<HandleProbe> store(HandleProbe::State{}, {&main, nullptr, values});
    store.send(HandleProbe::Go{});
    main.runUntil([&] { return store.state().seen.size() == 2; }, std::chrono::seconds(20));
    EXPECT_EQ(store.state().seen,
              (std::vector<std::string>{"100 pending 00000000-0000-0000-0000-000000000000",
                                        "100 pending 00000000-0000-0000-0000-000000000001"}));
}
