// The shared world of the root's tests, compiled once instead of in every test file that sets it up.
#include "RootFixture.hpp"

namespace rootfixture {

client_core::LocalAccount cachedAccount() {
    return {kPerson.toString(QUuid::WithoutBraces).toStdString(), "Ana Souza", "ana@example.com", 0xC2553A,
            kPersonal.toString(QUuid::WithoutBraces).toStdString()};
}

Team personalTeam() {
    Team team = Team::personal(kPersonal);
    return team;
}

Account account() {
    Account a;
    a.person = Person{kPerson, "Ana Souza", "ana@example.com", 0xC2553A};
    a.teams = {personalTeam()};
    return a;
}

State readySignedIn() {
    State initial;
    initial.session = kSession;
    applyAccount(initial, account());
    initial.accountStatus = AppFeature::AccountStatus::ready;
    initial.meetingsStarted = true;
    initial.storageStatus = AppFeature::StorageStatus::ready();
    return initial;
}

void recordingClients(feature::DependencyValues& d, std::shared_ptr<std::vector<std::string>> log) {
    auto capture = AudioCaptureClient::testValue();
    capture.start = [log](QUuid, std::uint64_t) {
        log->push_back("capture.start");
        return CaptureEventStream::finished();
    };
    capture.stop = [log]() -> feature::Task<void> {
        log->push_back("capture.stop");
        co_return;
    };
    d.set<AudioCaptureClient>(capture);
    auto prefs = d.get<RecordingPreferencesClient>();
    prefs.inputChoice = [] { return InputChoice::automatic(); };
    d.set<RecordingPreferencesClient>(prefs);
    auto devices = d.get<AudioDevicesClient>();
    devices.inputs = [] { return feature::AsyncStream<std::vector<AudioInputDevice>>::finished(); };
    d.set<AudioDevicesClient>(devices);
    auto sync = d.get<MeetingSyncClient>();
    sync.transcripts = [] { return feature::AsyncStream<TranscriptEntry>::finished(); };
    sync.liveStatuses = [] { return feature::AsyncStream<LiveStatusEntry>::finished(); };
    d.set<MeetingSyncClient>(sync);
}

void World::apply(feature::DependencyValues& d) const {
    auto log = calls;
    const World world = *this;
    d.now = [now = now] { return now; };
    d.set<UpdaterClient>({[] {},
                          [] {
                              UpdaterEventStream events;
                              events.finish();
                              return events;
                          },
                          [] {}, [] {}});
    auto prefs = RecordingPreferencesClient::testValue();
    prefs.showsMarker = [] { return false; };
    prefs.alertsOnCall = [] { return true; };
    d.set<RecordingPreferencesClient>(prefs);
    auto reminderPrefs = ReminderPreferencesClient::testValue();
    reminderPrefs.noticeTime = [] { return DateComponents::hm(8, 30); };
    d.set<ReminderPreferencesClient>(reminderPrefs);

    WipePendingClient wipe;
    auto pending = std::make_shared<bool>(wipePending);
    wipe.isPending = [pending] { return *pending; };
    wipe.mark = [pending, log] {
        log->push_back("wipe.mark");
        *pending = true;
    };
    wipe.clear = [pending, log] {
        log->push_back("wipe.clear");
        *pending = false;
    };
    d.set<WipePendingClient>(wipe);

    auto store = MeetingStoreClient::testValue();
    store.wipe = [log, world]() -> feature::Task<void> {
        log->push_back("store.wipe");
        if (world.wipeFails) throw *world.wipeFails;
        co_return;
    };
    store.account = [world]() -> feature::Task<std::optional<client_core::LocalAccount>> {
        if (world.storeFails && !*world.wasSetAside) throw *world.storeFails;
        co_return world.cached;
    };
    store.setAside = [log, world]() -> feature::Task<std::string> {
        log->push_back("store.setAside");
        if (!world.setAsideAs) throw StorageFailure(StorageFailure::Case::storageUnavailable);
        *world.wasSetAside = true;
        co_return *world.setAsideAs;
    };
    store.teams = [world]() -> feature::Task<std::vector<Team>> { co_return world.teams; };
    store.keptDamagedFile = [world]() -> feature::Task<std::optional<std::string>> {
        co_return world.keptDamagedFile;
    };
    store.checkIntegrity = [kept = std::make_shared<std::optional<std::string>>(world.keptByCheck)]()
        -> feature::Task<std::optional<std::string>> { co_return std::exchange(*kept, std::nullopt); };
    store.endedAtOpen = [world]() -> feature::Task<std::vector<QUuid>> { co_return world.endedAtOpen; };
    store.file = [] { return std::string("/data/Pelmoset/pelmoset.sqlite"); };
    store.load = [log, world]() -> feature::Task<std::vector<Meeting>> {
        log->push_back("store.load");
        co_return world.meetings;
    };
    store.folders = [log]() -> feature::Task<std::vector<Folder>> {
        log->push_back("store.folders");
        co_return std::vector<Folder>{};
    };
    store.save = [log](Meeting) -> feature::Task<void> {
        log->push_back("store.save");
        co_return;
    };
    store.adopt = [log, world](client_core::LocalAccount) -> feature::Task<bool> {
        log->push_back("store.adopt");
        co_return world.storeWiped;
    };
    store.replaceTeams = [log](std::vector<Team> teams) -> feature::Task<std::uint32_t> {
        log->push_back("store.replaceTeams");
        co_return static_cast<std::uint32_t>(teams.size());
    };
    d.set<MeetingStoreClient>(store);

    // An empty reminder store: the session's first load finds nothing to send.
    auto reminderStore = ReminderStoreClient::testValue();
    reminderStore.reminders = [log]() -> feature::Task<std::vector<Reminder>> {
        log->push_back("reminders.load");
        co_return std::vector<Reminder>{};
    };
    reminderStore.suggestions = []() -> feature::Task<std::vector<Suggestion>> {
        co_return std::vector<Suggestion>{};
    };
    d.set<ReminderStoreClient>(reminderStore);

    SessionStoreClient sessions = SessionStoreClient::testValue();
    auto stored = std::make_shared<std::optional<client_core::Session>>(storedSession);
    sessions.load = [stored] { return *stored; };
    sessions.clear = [log, stored] {
        log->push_back("session.clear");
        stored->reset();
    };
    sessions.save = [log](client_core::Session) { log->push_back("session.save"); };
    sessions.deviceID = [] { return std::string("device-1"); };
    d.set<SessionStoreClient>(sessions);

    auto devices = AudioDevicesClient::test();
    devices.callInputs = [world] {
        auto [stream, continuation] = feature::AsyncStream<std::vector<CallInput>>::make();
        for (const auto& list : world.callLists) continuation.yield(list);
        continuation.finish();
        return std::move(stream);
    };
    d.set<AudioDevicesClient>(devices);
    d.set<LegacyNotices>({[log] { log->push_back("legacy.clear"); }});

    auto login = LoginItemClient::test();
    login.wasOffered = [world] { return world.loginOffered; };
    login.setEnabled = [log, world](bool) -> std::optional<LoginItemError> {
        log->push_back("login.setEnabled");
        if (world.loginFails) return LoginItemError{QStringLiteral("refused")};
        return std::nullopt;
    };
    login.markOffered = [log] { log->push_back("login.markOffered"); };
    d.set<LoginItemClient>(login);

    auto sleep = SleepClient::test();
    sleep.didWake = [] { return feature::AsyncStream<Signal>::finished(); };
    sleep.willSleep = [log] {
        log->push_back("observe.willSleep");
        return feature::AsyncStream<Signal>::finished();
    };
    sleep.delaySleep = [] {};
    sleep.allowSleep = [] {};
    d.set<SleepClient>(sleep);
    d.set<TimeZoneClient>({[] { return feature::AsyncStream<TimeZoneChange>::finished(); }});

    auto sync = MeetingSyncClient::testValue();
    sync.setSession = [log](std::optional<client_core::Session> s) -> feature::Task<void> {
        log->push_back(s ? "sync.setSession" : "sync.setSession(nil)");
        co_return;
    };
    sync.statuses = [log] {
        log->push_back("observe.statuses");
        return ended<client_core::RemoteStatus>();
    };
    sync.meetingsChanged = [log] {
        log->push_back("observe.meetingsChanged");
        return ended<std::vector<QUuid>>();
    };
    sync.transcriptReplaced = [] { return ended<QUuid>(); };
    sync.enhancedNotesChanged = [] { return ended<QUuid>(); };
    sync.meetingRetitled = [] { return ended<QUuid>(); };
    sync.foldersChanged = [] { return ended<Signal>(); };
    sync.remindersChanged = [] { return ended<std::vector<QUuid>>(); };
    sync.pullsRefused = [] { return ended<PullRefusal>(); };
    sync.notesChanged = [] { return ended<QUuid>(); };
    sync.notesConflicted = [] { return ended<NotesConflict>(); };
    sync.enhancedConflicted = [] { return ended<EnhancedConflict>(); };
    sync.end = [log, status = endStatus](Meeting) -> feature::Task<client_core::RemoteStatus> {
        log->push_back("sync.end");
        co_return status;
    };
    d.set<MeetingSyncClient>(sync);

    auto client = AccountClient::testValue();
    client.me = [log, world](client_core::Session) -> feature::Task<Account> {
        log->push_back("account.me");
        if (world.meFails) throw *world.meFails;
        co_return account();
    };
    client.updateDevice = [log](client_core::Session, client_core::DeviceInfo) -> feature::Task<void> {
        log->push_back("account.updateDevice");
        co_return;
    };
    d.set<AccountClient>(client);
    auto device = DeviceInfoClient::testValue();
    device.current = [] { return client_core::DeviceInfo{}; };
    d.set<DeviceInfoClient>(device);
    recordingClients(d, log);
}

std::function<void(feature::DependencyValues&)> World::deps() const {
    return [world = *this](feature::DependencyValues& d) { world.apply(d); };
}

std::vector<std::string> World::only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const auto& call : *calls)
        for (const char* prefix : prefixes)
            if (call.rfind(prefix, 0) == 0) {
                out.push_back(call);
                break;
            }
    return out;
}

std::size_t World::count(const std::string& call) const {
    std::size_t n = 0;
    for (const auto& c : *calls) n += c == call;
    return n;
}

void signedOutReset(State& s) {
    s.path = {};
    s.session.reset();
    s.account.reset();
    s.deviceUpdated = false;
    s.peopleLoaded.clear();
    s.accountStatus = AppFeature::AccountStatus::signedOut;
    s.signIn = SignInFeature::State(s.pendingInviteToken);
    s.menuBar = MenuBarFeature::State{};
}

}  // namespace rootfixture
