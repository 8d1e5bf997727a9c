// Every operation of the application's server-facing clients (AccountClient, MeetingStoreClient,
// MeetingSyncClient, ReminderStoreClient), once, through their live values against the development Core API
// in this process on 127.0.0.1, over one local store in a temporary folder. One row per operation, run in
// the table's order on the world the rows before it left; each row checks what the server keeps and what the
// local store holds afterwards. The table is compared with the operations the clients' headers declare, so
// an operation added without a row fails here. What would come from another computer (a meeting, a folder,
// suggestions, someone else's edit) is written into the server's own store and arrives with the sync.
#include "LocalCopy.hpp"
#include "RoadServer.hpp"

#include "Sync/AccountClient.hpp"
#include "CoreInterface.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Shared/Identifiers.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include "RunTask.hpp"

#include "records.hpp"
#include "server.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace api = client_core::sync::api;
using namespace std::chrono_literals;
using client_core::Session;

constexpr const char* kLogin = "calls@localhost";
constexpr const char* kGuest = "guest@localhost";
constexpr auto kWait = 30s;

// --- the operations the clients declare ---

// The header of that name under the application's sources, wherever its area keeps it.
fs::path sourceHeader(const std::string& name) {
    const char* root = std::getenv("PELMOSET_SOURCE_DIR");
    if (!root) return {};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "apps" / "desktop" / "src"))
        if (entry.path().filename() == name) return entry.path();
    return {};
}

// "Client.operation" for each std::function member declared at the struct's own level (the members of a
// nested struct, such as the live value's options, are no operations).
std::vector<std::string> declaredOperations(const std::string& client) {
    const fs::path header = sourceHeader(client + ".hpp");
    std::ifstream in(header);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const std::size_t start = source.find("struct " + client + " {");
    if (start == std::string::npos) return {};
    std::string own;
    int depth = 0;
    for (std::size_t i = source.find('{', start); i < source.size(); ++i) {
        const char c = source[i];
        if (c == '{' && ++depth == 1) continue;
        if (c == '}' && --depth == 0) break;
        if (depth == 1) own.push_back(c);
    }
    // Comments out, so a member's comment cannot read as a declaration.
    own = std::regex_replace(own, std::regex("//[^\n]*"), "");
    std::vector<std::string> out;
    const std::regex member(R"(std::function<[^;]*>\s+(\w+)\s*;)");
    for (auto it = std::sregex_iterator(own.begin(), own.end(), member); it != std::sregex_iterator(); ++it)
        out.push_back(client + "." + (*it)[1].str());
    return out;
}

const char* const kClients[] = {"AccountClient", "MeetingStoreClient", "MeetingSyncClient",
                                "ReminderStoreClient"};

// --- the world the rows share ---

std::string upper(const QUuid& id) {
    return Identifiers::upper(id);
}
std::string lower(const QUuid& id) {
    return Identifiers::lower(id);
}
QUuid uuid(const std::string& text) {
    return Identifiers::parse(text).value_or(QUuid());
}
// A new identifier from the core's source, as the application makes them (the store takes version 7).
QUuid fresh() {
    return uuid(client_core::newId());
}

client_core::DeviceInfo device(const std::string& id, const std::string& name) {
    return {id, name, "Linux", "Debian 12", "1.0.0", "en_US", "hw-" + id};
}

// A tone of `seconds` at 48 kHz, loud enough for the server's live stand-in to hear.
std::vector<float> tone(double seconds, double hz) {
    std::vector<float> out(static_cast<std::size_t>(seconds * 48000));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] =
            0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 48000));
    return out;
}

feature::Date now() {
    return feature::Date{static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0};
}

// What a stream carried so far, read by a task of the test's executor.
template <class T>
struct Seen {
    std::vector<T> values;
};

struct World {
    World() {
        char pattern[] = "/tmp/pelmoset-calls-XXXXXX";
        root = ::mkdtemp(pattern);
        fs::create_directories(root / "app");
        dev_server::DevServer::Options options;
        options.data = root / "server";
        options.port = 0;
        options.log = false;
        server = std::make_unique<dev_server::DevServer>(options);
        const fs::path app = root / "app";
        provider = MeetingStoreClient::makeStoreProvider([app] { return app; });
        store = MeetingStoreClient::live(provider, app / "pelmoset.sqlite");
        account = AccountClient::live(server->base_url(), provider);
        sync = MeetingSyncClient::live(provider, server->base_url(), client_core::LiveSource::cloud());
        reminders = ReminderStoreClient::live(provider);
        streams = std::make_shared<feature::TaskContext>();
        streams->executor = &testExecutor();
        streams->cancel = feature::CancelState::make();
    }
    ~World() {
        streams->cancel->cancel();
        testExecutor().runUntil([] { return false; }, 200ms);
        MeetingSyncClient::closeLive();
        server.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A fresh reader of the server's state file (the server may be writing: a failed open is tried again).
    dev_server::Store serverStore() const {
        for (int attempt = 0;; ++attempt) {
            try {
                return dev_server::Store(root / "server");
            } catch (const std::exception&) {
                if (attempt >= 20) throw;
                std::this_thread::sleep_for(50ms);
            }
        }
    }

    // Reads a stream into `seen` for the rest of the world's life.
    template <class T>
    void follow(std::shared_ptr<feature::AsyncStream<T>> stream, Seen<T>& seen) {
        feature::spawn(streams, [stream, &seen]() -> feature::Task<void> {
            while (auto value = co_await stream->next()) seen.values.push_back(std::move(*value));
        });
    }

    // Waits for `done`, running the test's executor and waking the sync every few hundred milliseconds;
    // `done` is asked at most every 100 ms (it may open the server's state file).
    bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait) {
        auto lastCheck = std::chrono::steady_clock::now() - 1s;
        auto lastWake = lastCheck;
        bool result = false;
        testExecutor().runUntil(
            [&] {
                const auto t = std::chrono::steady_clock::now();
                if (t - lastWake > 300ms) {
                    sync.syncNow();
                    lastWake = t;
                }
                if (t - lastCheck < 100ms) return false;
                lastCheck = t;
                return result = done();
            },
            timeout);
        return result;
    }

    // The meeting as the local store keeps it, recording or not.
    std::optional<road::LocalMeeting> kept(const QUuid& id) const {
        return road::LocalCopy(root / "app" / "pelmoset.sqlite").meeting(upper(id));
    }
    // The meeting as the store client lists it: stopped meetings only.
    std::optional<Meeting> local(const QUuid& id) {
        for (Meeting& m : runTask(store.load()))
            if (m.id == id) return std::move(m);
        return std::nullopt;
    }
    std::optional<dev_server::MeetingRecord> remote(const QUuid& id) const {
        return serverStore().get<dev_server::MeetingRecord>("meeting", upper(id));
    }
    template <class T>
    std::optional<T> serverGet(const std::string& kind, const std::string& id) const {
        return serverStore().get<T>(kind, id);
    }
    template <class T>
    void serverPut(const std::string& kind, const std::string& id, const std::string& owner, const T& value) {
        serverStore().put(kind, id, owner, value);
    }

    fs::path root;
    std::unique_ptr<dev_server::DevServer> server;
    StoreProvider provider;
    MeetingStoreClient store;
    AccountClient account;
    MeetingSyncClient sync;
    ReminderStoreClient reminders;
    feature::ContextPtr streams;

    // What the rows made and the later rows use.
    Session session;        // the person's, on this computer
    Session otherComputer;  // the person's, on another computer
    Session guest;          // someone else's
    std::optional<Account> me;
    std::string guestPerson;
    QUuid personal;
    std::optional<Team> team;
    std::string inviteID;
    std::string linkURL;
    std::optional<Folder> folder;
    QUuid meeting = QUuid::createUuid();
    Meeting recorded;
    feature::Date startedAt = now() - 120.0;
    std::int64_t notesVersion = 0;
    std::int64_t enhancedVersion = 0;
    QUuid seededMeeting = QUuid::createUuid();
    std::string seededFolder;
    std::optional<ReminderListModel> list;
    std::optional<Reminder> reminder;
    QUuid movedReminder = fresh();
    QUuid keptReminder = fresh();

    Seen<client_core::RemoteStatus> statuses;
    Seen<std::vector<QUuid>> meetingsChanged;
    Seen<QUuid> transcriptReplaced;
    Seen<QUuid> enhancedNotesChanged;
    Seen<QUuid> meetingRetitled;
    Seen<Signal> foldersChanged;
    Seen<std::vector<QUuid>> remindersChanged;
    Seen<PullRefusal> pullsRefused;
    Seen<QUuid> notesChanged;
    Seen<NotesConflict> notesConflicted;
    Seen<EnhancedConflict> enhancedConflicted;
    Seen<TranscriptEntry> transcripts;
    Seen<LiveStatusEntry> liveStatuses;
};

template <class T>
bool contains(const std::vector<T>& values, const T& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}
bool anyHas(const std::vector<std::vector<QUuid>>& batches, const QUuid& id) {
    return std::any_of(batches.begin(), batches.end(),
                       [&](const auto& batch) { return contains(batch, id); });
}

// The suggestion of that title the local store offers.
std::optional<Suggestion> offered(World& w, const std::string& title) {
    for (Suggestion& s : runTask(w.reminders.suggestions()))
        if (s.title == title) return std::move(s);
    return std::nullopt;
}

// The offer to move that reminder the local store holds.
std::optional<MoveSuggestion> moveOf(World& w, const QUuid& reminder) {
    for (MoveSuggestion& m : runTask(w.reminders.moveSuggestions()))
        if (m.reminderID == reminder) return std::move(m);
    return std::nullopt;
}

// Writes the meeting's record on the server as another computer's edit would leave it.
void editOnServer(World& w, const std::function<void(dev_server::MeetingRecord&)>& edit) {
    auto record = w.remote(w.meeting);
    ASSERT_TRUE(record) << "the server holds no meeting " << upper(w.meeting);
    edit(*record);
    w.serverPut("meeting", upper(w.meeting), record->meeting.recorded_by.person_id.value_or(""), *record);
}

struct Row {
    std::string name;
    std::function<void(World&)> run;
};

// clang-format off
std::vector<Row> table() {
    return {
    // --- signing in, the person, this computer ---
    {"AccountClient.previewCode", [](World& w) {
        const auto preview = runTask(w.account.previewCode(kGuest));
        EXPECT_EQ(preview.email, kGuest);
        EXPECT_EQ(preview.name, "Guest");
    }},
    {"AccountClient.redeemCode", [](World& w) {
        const auto signedIn = runTask(w.account.redeemCode(kGuest, std::nullopt, device("guest-pc", "Guest PC")));
        EXPECT_TRUE(signedIn.created);
        w.guest = {signedIn.session_id, "guest-pc"};
        w.guestPerson = signedIn.account.person.id;
        const auto kept = w.serverGet<dev_server::SessionRecord>("session", signedIn.session_id);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->device_name, "Guest PC");
    }},
    {"AccountClient.signIn", [](World& w) {
        const auto signedIn = runTask(w.account.signIn(
            {client_core::Provider::Dev, kLogin, "", std::string("Ada"), device("this-pc", "This PC")}));
        EXPECT_TRUE(signedIn.created);
        w.session = {signedIn.session_id, "this-pc"};
        ASSERT_TRUE(w.serverGet<dev_server::SessionRecord>("session", signedIn.session_id));
        // The same person on another computer, for the sessions and their revocation.
        const auto other = runTask(w.account.signIn(
            {client_core::Provider::Dev, kLogin, "", std::nullopt, device("other-pc", "Other PC")}));
        EXPECT_FALSE(other.created);
        w.otherComputer = {other.session_id, "other-pc"};
    }},
    {"AccountClient.me", [](World& w) {
        w.me = runTask(w.account.me(w.session));
        EXPECT_EQ(w.me->person.email, kLogin);
        EXPECT_EQ(w.me->person.name, "Ada");
        ASSERT_TRUE(w.me->personalTeamID());
        w.personal = *w.me->personalTeamID();
        const auto kept = w.serverGet<dev_server::TeamRecord>("team", lower(w.personal));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->kind, "personal");
    }},
    {"MeetingStoreClient.adopt", [](World& w) {
        ASSERT_TRUE(w.me);
        EXPECT_TRUE(runTask(w.store.adopt(*w.me->localAccount())));
    }},
    {"MeetingStoreClient.account", [](World& w) {
        const auto local = runTask(w.store.account());
        ASSERT_TRUE(local);
        EXPECT_EQ(*local, *w.me->localAccount());
    }},
    {"MeetingStoreClient.replaceTeams", [](World& w) {
        runTask(w.store.replaceTeams(w.me->teams));
    }},
    {"MeetingStoreClient.teams", [](World& w) {
        const auto teams = runTask(w.store.teams());
        ASSERT_EQ(teams.size(), 1u);
        EXPECT_EQ(teams[0].id, w.personal);
        EXPECT_TRUE(teams[0].isPersonal);
    }},
    {"MeetingStoreClient.begin", [](World& w) {
        runTask(w.store.begin(w.meeting, w.startedAt, w.personal));
        ASSERT_TRUE(w.kept(w.meeting)) << "the local store has no meeting";
        EXPECT_FALSE(w.local(w.meeting)) << "a meeting being recorded is not listed";
        EXPECT_FALSE(w.remote(w.meeting)) << "no session yet: nothing goes up";
        w.recorded.id = w.meeting;
        w.recorded.startedAt = w.startedAt;
        w.recorded.teamID = w.personal;
    }},
    {"MeetingStoreClient.pendingByTeam", [](World& w) {
        const auto pending = runTask(w.store.pendingByTeam());
        ASSERT_TRUE(pending.count(w.personal)) << "the meeting begun without a session waits";
        EXPECT_EQ(pending.at(w.personal), 1);
    }},
    {"MeetingSyncClient.statuses", [](World& w) {
        w.follow(w.sync.statuses(), w.statuses);
    }},
    {"MeetingSyncClient.setSession", [](World& w) {
        runTask(w.sync.setSession(w.session));
        EXPECT_TRUE(w.eventually([&] { return contains(w.statuses.values, client_core::RemoteStatus::Available); }))
            << "no Available status after the session";
    }},
    {"AccountClient.updateDevice", [](World& w) {
        runTask(w.account.updateDevice(w.session, device("this-pc", "Renamed PC")));
        EXPECT_EQ(w.serverGet<dev_server::SessionRecord>("session", w.session.session_id)->device_name, "Renamed PC");
    }},
    {"AccountClient.rename", [](World& w) {
        runTask(w.account.rename(w.session, "Ada Lovelace"));
        const auto person = w.serverGet<client_core::account::http::PersonBody>("person", lower(w.me->person.id));
        ASSERT_TRUE(person);
        EXPECT_EQ(person->name, "Ada Lovelace");
    }},
    {"AccountClient.sessions", [](World& w) {
        const auto sessions = runTask(w.account.sessions(w.session));
        ASSERT_EQ(sessions.size(), 2u);
        const auto current = std::find_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.isCurrent; });
        ASSERT_NE(current, sessions.end());
        EXPECT_EQ(current->name, "Renamed PC");
    }},
    {"AccountClient.revokeSession", [](World& w) {
        runTask(w.account.revokeSession(w.session, w.otherComputer.session_id));
        EXPECT_FALSE(w.serverGet<dev_server::SessionRecord>("session", w.otherComputer.session_id));
        EXPECT_TRUE(w.serverGet<dev_server::SessionRecord>("session", w.session.session_id));
    }},

    // --- a team, its people and invitations ---
    {"AccountClient.createTeam", [](World& w) {
        w.team = runTask(w.account.createTeam(w.session, "Research", 0x2E9E6B));
        EXPECT_EQ(w.team->name, "Research");
        EXPECT_EQ(w.team->myRole, Role::owner);
        const auto kept = w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name, "Research");
        EXPECT_TRUE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + lower(w.me->person.id)));
    }},
    {"AccountClient.updateTeam", [](World& w) {
        const Team changed = runTask(w.account.updateTeam(w.session, w.team->id, std::string("Research Lab"), std::nullopt));
        EXPECT_EQ(changed.name, "Research Lab");
        EXPECT_EQ(w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id))->name, "Research Lab");
    }},
    {"AccountClient.invite", [](World& w) {
        const auto sent = runTask(w.account.invite(w.session, w.team->id, {kGuest, "later@localhost"}));
        ASSERT_EQ(sent.size(), 2u);
        w.inviteID = sent[0].id;
        EXPECT_EQ(w.serverGet<dev_server::InvitationRecord>("invitation", sent[0].id)->email, kGuest);
        EXPECT_TRUE(w.serverGet<dev_server::InvitationRecord>("invitation", sent[1].id));
    }},
    {"AccountClient.resendInvitation", [](World& w) {
        const auto before = w.serverGet<dev_server::InvitationRecord>("invitation", w.inviteID);
        ASSERT_TRUE(before);
        std::this_thread::sleep_for(5ms);
        const auto resent = runTask(w.account.resendInvitation(w.session, w.team->id, w.inviteID));
        EXPECT_EQ(resent.id, w.inviteID);
        EXPECT_GT(w.serverGet<dev_server::InvitationRecord>("invitation", w.inviteID)->expires_at_ms, before->expires_at_ms);
    }},
    {"AccountClient.teamPeople", [](World& w) {
        const auto people = runTask(w.account.teamPeople(w.session, w.team->id));
        ASSERT_EQ(people.members.size(), 1u);
        EXPECT_EQ(people.members[0].person_id, lower(w.me->person.id));
        EXPECT_TRUE(people.members[0].owner);
        EXPECT_EQ(people.invitations.size(), 2u);
        ASSERT_TRUE(people.link);
        EXPECT_FALSE(people.link->enabled);
    }},
    {"AccountClient.cancelInvitation", [](World& w) {
        const auto people = runTask(w.account.teamPeople(w.session, w.team->id));
        std::string later;
        for (const auto& invitation : people.invitations)
            if (invitation.email == "later@localhost") later = invitation.id;
        ASSERT_FALSE(later.empty());
        runTask(w.account.cancelInvitation(w.session, w.team->id, later));
        EXPECT_FALSE(w.serverGet<dev_server::InvitationRecord>("invitation", later));
    }},
    {"AccountClient.declineInvitation", [](World& w) {
        const QUuid id = uuid(w.inviteID);
        ASSERT_FALSE(id.isNull());
        runTask(w.account.declineInvitation(w.guest, id));
        EXPECT_FALSE(w.serverGet<dev_server::InvitationRecord>("invitation", w.inviteID));
        EXPECT_FALSE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson));
    }},
    {"AccountClient.acceptInvitationByID", [](World& w) {
        const auto sent = runTask(w.account.invite(w.session, w.team->id, {kGuest}));
        ASSERT_EQ(sent.size(), 1u);
        const Team joined = runTask(w.account.acceptInvitationByID(w.guest, uuid(sent[0].id)));
        EXPECT_EQ(joined.id, w.team->id);
        EXPECT_EQ(joined.myRole, Role::member);
        EXPECT_TRUE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson));
        EXPECT_FALSE(w.serverGet<dev_server::InvitationRecord>("invitation", sent[0].id));
    }},
    {"AccountClient.setRole", [](World& w) {
        runTask(w.account.setRole(w.session, w.team->id, w.guestPerson, true));
        EXPECT_EQ(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson)->role, "owner");
    }},
    {"AccountClient.leaveTeam", [](World& w) {
        runTask(w.account.leaveTeam(w.guest, w.team->id));
        EXPECT_FALSE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson));
    }},
    {"AccountClient.setTeamLink", [](World& w) {
        const auto link = runTask(w.account.setTeamLink(w.session, w.team->id, true));
        EXPECT_TRUE(link.enabled);
        EXPECT_TRUE(w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id))->link_enabled);
    }},
    {"AccountClient.rotateTeamLink", [](World& w) {
        const std::string before = w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id))->link_token;
        const auto link = runTask(w.account.rotateTeamLink(w.session, w.team->id));
        const std::string after = w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id))->link_token;
        EXPECT_NE(after, before);
        EXPECT_NE(link.url.find(after), std::string::npos) << link.url;
        w.linkURL = link.url;
    }},
    {"AccountClient.previewInvitation", [](World& w) {
        const Invitation invitation = runTask(w.account.previewInvitation(w.linkURL));
        EXPECT_EQ(invitation.team.id, w.team->id);
        EXPECT_EQ(invitation.team.name, "Research Lab");
        EXPECT_EQ(invitation.inviterName, "Ada Lovelace");
    }},
    {"AccountClient.acceptInvitation", [](World& w) {
        const Team joined = runTask(w.account.acceptInvitation(w.guest, w.linkURL));
        EXPECT_EQ(joined.id, w.team->id);
        EXPECT_TRUE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson));
    }},
    {"AccountClient.removeMember", [](World& w) {
        runTask(w.account.removeMember(w.session, w.team->id, w.guestPerson));
        EXPECT_FALSE(w.serverGet<dev_server::MemberRecord>("member", lower(w.team->id) + "/" + w.guestPerson));
    }},

    // --- folders ---
    {"AccountClient.createFolder", [](World& w) {
        w.folder = runTask(w.account.createFolder(w.session, w.personal, "Clients", 0x3F6FD8));
        EXPECT_EQ(w.folder->teamID, w.personal);
        const auto kept = w.serverGet<client_core::sync::http::FolderBody>("folder", lower(w.folder->id));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name, "Clients");
    }},
    {"MeetingStoreClient.upsertFolder", [](World& w) {
        runTask(w.store.upsertFolder(*w.folder));
    }},
    {"MeetingStoreClient.folders", [](World& w) {
        EXPECT_TRUE(contains(runTask(w.store.folders()), *w.folder));
    }},
    {"AccountClient.updateFolder", [](World& w) {
        const Folder changed = runTask(w.account.updateFolder(w.session, w.folder->id, std::string("Clients 2027"), std::nullopt));
        EXPECT_EQ(changed.name, "Clients 2027");
        EXPECT_EQ(w.serverGet<client_core::sync::http::FolderBody>("folder", lower(w.folder->id))->name, "Clients 2027");
        w.folder = changed;
        runTask(w.store.upsertFolder(changed));
    }},
    {"MeetingSyncClient.foldersChanged", [](World& w) {
        // A folder made on another computer arrives with the sync.
        w.follow(w.sync.foldersChanged(), w.foldersChanged);
        w.seededFolder = lower(QUuid::createUuid());
        w.serverPut("folder", w.seededFolder, lower(w.personal),
                    client_core::sync::http::FolderBody{w.seededFolder, lower(w.personal), "Elsewhere", "C9892B"});
        const QUuid id = uuid(w.seededFolder);
        EXPECT_TRUE(w.eventually([&] {
            if (w.foldersChanged.values.empty()) return false;
            const auto folders = runTask(w.store.folders());
            return std::any_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.id == id; });
        })) << "the folder made elsewhere did not arrive";
    }},

    // --- a meeting, recorded and uploaded ---
    {"MeetingSyncClient.start", [](World& w) {
        EXPECT_EQ(runTask(w.sync.start(w.meeting, w.startedAt, w.personal)), client_core::RemoteStatus::Available);
        ASSERT_TRUE(w.eventually([&] { return w.remote(w.meeting).has_value(); })) << "the server has no meeting";
        EXPECT_EQ(w.remote(w.meeting)->meeting.team_id, lower(w.personal));
    }},
    {"MeetingSyncClient.watch", [](World& w) {
        w.sync.watch(w.meeting);
    }},
    {"MeetingStoreClient.updateNotes", [](World& w) {
        // No title: the AI note's title becomes the meeting's.
        runTask(w.store.updateNotes(w.meeting, "", "Agenda: the roadmap", now(), 0));
        EXPECT_EQ(w.kept(w.meeting)->notes, "Agenda: the roadmap");
        w.recorded.notes = "Agenda: the roadmap";
    }},
    {"MeetingSyncClient.syncNow", [](World& w) {
        w.sync.syncNow();
        EXPECT_TRUE(w.eventually([&] {
            auto record = w.remote(w.meeting);
            return record && record->meeting.notes == "Agenda: the roadmap";
        })) << "the notes did not go up";
    }},
    {"MeetingSyncClient.liveStatuses", [](World& w) {
        auto stream = std::make_shared<feature::AsyncStream<LiveStatusEntry>>(w.sync.liveStatuses());
        w.follow(stream, w.liveStatuses);
    }},
    {"MeetingSyncClient.transcripts", [](World& w) {
        auto stream = std::make_shared<feature::AsyncStream<TranscriptEntry>>(w.sync.transcripts());
        w.follow(stream, w.transcripts);
    }},
    {"MeetingSyncClient.pushAudio", [](World& w) {
        const std::vector<float> mic = tone(6.0, 220);
        const std::vector<float> system = tone(6.0, 440);
        for (std::uint64_t at = 0; at < mic.size(); at += 4800) {
            const auto end = std::min<std::size_t>(mic.size(), at + 4800);
            const std::vector<float> a(mic.begin() + static_cast<std::ptrdiff_t>(at), mic.begin() + static_cast<std::ptrdiff_t>(end));
            const std::vector<float> b(system.begin() + static_cast<std::ptrdiff_t>(at), system.begin() + static_cast<std::ptrdiff_t>(end));
            EXPECT_TRUE(w.sync.pushAudio(w.meeting, AudioChannel::Mic, at, a));
            EXPECT_TRUE(w.sync.pushAudio(w.meeting, AudioChannel::System, at, b));
        }
        EXPECT_TRUE(w.eventually([&] {
            const auto copy = w.serverStore();
            return copy.audio(upper(w.meeting), protocol::Channel::Mic).end_sample >= 48000 * 5 &&
                   copy.audio(upper(w.meeting), protocol::Channel::System).end_sample >= 48000 * 5;
        })) << "the audio did not reach the server";
        EXPECT_TRUE(w.eventually([&] {
            return std::any_of(w.liveStatuses.values.begin(), w.liveStatuses.values.end(),
                               [&](const LiveStatusEntry& e) { return uuid(e.meetingID) == w.meeting; });
        })) << "no live status for the meeting";
        EXPECT_TRUE(w.eventually([&] {
            return std::any_of(w.transcripts.values.begin(), w.transcripts.values.end(),
                               [&](const TranscriptEntry& e) { return uuid(e.meetingId) == w.meeting; });
        })) << "no live line for the meeting";
    }},
    {"MeetingStoreClient.save", [](World& w) {
        // A committed line as the transcription service keeps it, then the end.
        const auto sent = road::sendCommittedLine(w.server->base_url(), upper(w.meeting), w.session.session_id,
                                                  w.session.device_id, {"mic", 100, 0, "Remind me to send the slides on Friday."});
        ASSERT_FALSE(sent) << *sent;
        w.recorded.endedAt = w.startedAt + 6.0;
        w.recorded.duration = 6.0;
        runTask(w.store.save(w.recorded));
        const auto listed = w.local(w.meeting);
        ASSERT_TRUE(listed) << "the saved meeting is not listed";
        EXPECT_DOUBLE_EQ(listed->duration, 6.0);
        EXPECT_EQ(w.kept(w.meeting)->durationMs, std::optional<std::int64_t>(6000));
    }},
    {"MeetingSyncClient.meetingRetitled", [](World& w) {
        w.follow(w.sync.meetingRetitled(), w.meetingRetitled);
    }},
    {"MeetingSyncClient.enhancedNotesChanged", [](World& w) {
        w.follow(w.sync.enhancedNotesChanged(), w.enhancedNotesChanged);
    }},
    {"MeetingSyncClient.transcriptReplaced", [](World& w) {
        w.follow(w.sync.transcriptReplaced(), w.transcriptReplaced);
    }},
    {"MeetingSyncClient.end", [](World& w) {
        EXPECT_EQ(runTask(w.sync.end(*w.local(w.meeting))), client_core::RemoteStatus::Available);
        EXPECT_TRUE(w.eventually([&] {
            auto record = w.remote(w.meeting);
            return record && record->ended && record->audio_ended && record->closed;
        })) << "the server did not close the meeting";
        EXPECT_EQ(w.remote(w.meeting)->enhanced.state, "ready");
        EXPECT_TRUE(w.eventually([&] { return contains(w.enhancedNotesChanged.values, w.meeting); }))
            << "no change of the AI note";
        EXPECT_TRUE(w.eventually([&] { return contains(w.meetingRetitled.values, w.meeting); }))
            << "the meeting did not take the AI note's title";
        EXPECT_EQ(std::optional<std::string>(w.local(w.meeting)->title), w.remote(w.meeting)->enhanced.title);
    }},
    {"MeetingStoreClient.enhancedNote", [](World& w) {
        const auto note = runTask(w.store.enhancedNote(w.meeting));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->state, client_core::EnhancedState::Ready);
        ASSERT_TRUE(note->body);
        EXPECT_NE(note->body->find(road::standInNotice()), std::string::npos);
        EXPECT_EQ(note->version, w.remote(w.meeting)->enhanced.body_version);
        w.enhancedVersion = note->version;
    }},
    {"MeetingSyncClient.loadTranscript", [](World& w) {
        runTask(w.sync.loadTranscript(w.meeting));
        EXPECT_TRUE(w.eventually([&] { return contains(w.transcriptReplaced.values, w.meeting); }))
            << "the transcript was not replaced";
    }},
    {"MeetingStoreClient.transcript", [](World& w) {
        const auto lines = runTask(w.store.transcript(w.meeting));
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const TranscriptEntry& e) {
            return e.text == "Remind me to send the slides on Friday." && e.committed;
        }));
    }},
    {"MeetingStoreClient.updateEnhanced", [](World& w) {
        runTask(w.store.updateEnhanced(w.meeting, "## Edited\n\nBy hand.", now(), w.enhancedVersion));
        EXPECT_TRUE(w.eventually([&] {
            auto record = w.remote(w.meeting);
            return record && record->enhanced.body == std::optional<std::string>("## Edited\n\nBy hand.");
        })) << "the AI note's edit did not go up";
        w.enhancedVersion = w.remote(w.meeting)->enhanced.body_version;
    }},
    {"MeetingSyncClient.enhancedConflicted", [](World& w) {
        w.follow(w.sync.enhancedConflicted(), w.enhancedConflicted);
        ASSERT_NO_FATAL_FAILURE(editOnServer(w, [](dev_server::MeetingRecord& r) {
            r.enhanced.body = "## Theirs";
            r.enhanced.body_version += 1;
        }));
        runTask(w.store.updateEnhanced(w.meeting, "## Mine", now(), w.enhancedVersion));
        EXPECT_TRUE(w.eventually([&] {
            return std::any_of(w.enhancedConflicted.values.begin(), w.enhancedConflicted.values.end(),
                               [&](const EnhancedConflict& c) { return c.meetingID == w.meeting; });
        })) << "no conflict of the AI note";
        EXPECT_EQ(w.remote(w.meeting)->enhanced.body, std::optional<std::string>("## Theirs"));
    }},
    {"MeetingSyncClient.notesChanged", [](World& w) {
        w.follow(w.sync.notesChanged(), w.notesChanged);
        w.notesVersion = w.local(w.meeting)->notesVersion;
        ASSERT_NO_FATAL_FAILURE(editOnServer(w, [&](dev_server::MeetingRecord& r) {
            r.meeting.notes = "Agenda: theirs";
            r.meeting.notes_version += 1;
            r.meeting.last_edited_by = lower(QUuid::createUuid());
            r.meeting.last_edited_by_name = "Grace";
        }));
        EXPECT_TRUE(w.eventually([&] { return contains(w.notesChanged.values, w.meeting); }))
            << "someone else's notes did not arrive";
    }},
    {"MeetingStoreClient.newerNotes", [](World& w) {
        const auto copy = runTask(w.store.newerNotes(w.meeting, w.notesVersion));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->notes, "Agenda: theirs");
        EXPECT_EQ(copy->last_edited_by_name, std::optional<std::string>("Grace"));
    }},
    {"MeetingSyncClient.notesConflicted", [](World& w) {
        w.follow(w.sync.notesConflicted(), w.notesConflicted);
        const std::int64_t shown = w.local(w.meeting)->notesVersion;
        ASSERT_NO_FATAL_FAILURE(editOnServer(w, [](dev_server::MeetingRecord& r) {
            r.meeting.notes = "Agenda: theirs again";
            r.meeting.notes_version += 1;
        }));
        runTask(w.store.updateNotes(w.meeting, "", "Agenda: mine", now(), shown));
        EXPECT_TRUE(w.eventually([&] {
            return std::any_of(w.notesConflicted.values.begin(), w.notesConflicted.values.end(),
                               [&](const NotesConflict& c) { return c.meetingID == w.meeting; });
        })) << "no conflict of the notes";
        EXPECT_EQ(w.remote(w.meeting)->meeting.notes, "Agenda: theirs again");
    }},
    {"MeetingSyncClient.retryEnhance", [](World& w) {
        ASSERT_NO_FATAL_FAILURE(editOnServer(w, [](dev_server::MeetingRecord& r) { r.enhanced.state = "failed"; }));
        runTask(w.sync.retryEnhance(w.meeting));
        EXPECT_TRUE(w.eventually([&] { return w.remote(w.meeting)->enhanced.state == "ready"; }))
            << "the server did not write the note again";
    }},
    {"MeetingStoreClient.place", [](World& w) {
        runTask(w.store.place(w.meeting, w.personal, w.folder->id));
        EXPECT_EQ(w.local(w.meeting)->folderID, std::optional<QUuid>(w.folder->id));
        EXPECT_TRUE(w.eventually([&] {
            return w.remote(w.meeting)->meeting.folder_id == std::optional<std::string>(lower(w.folder->id));
        })) << "the placement did not go up";
    }},
    {"MeetingSyncClient.resume", [](World& w) {
        const auto resumed = runTask(w.sync.resume(w.meeting));
        const auto mic = w.serverStore().audio(upper(w.meeting), protocol::Channel::Mic);
        EXPECT_EQ(resumed.start_sample, mic.end_sample);
        auto record = w.remote(w.meeting);
        EXPECT_FALSE(record->ended);
        EXPECT_EQ(record->resumptions.size(), 1u);
    }},
    {"MeetingSyncClient.resumptions", [](World& w) {
        std::vector<ResumptionMarker> markers;
        EXPECT_TRUE(w.eventually([&] {
            markers = runTask(w.sync.resumptions(w.meeting));
            return markers.size() == 1;
        })) << "the resumption is not kept";
        // Recorded on, stopped again.
        Meeting ended = w.local(w.meeting).value_or(w.recorded);
        ended.endedAt = w.startedAt + 8.0;
        ended.duration = 8.0;
        runTask(w.store.save(ended));
        EXPECT_EQ(runTask(w.sync.end(ended)), client_core::RemoteStatus::Available);
        EXPECT_TRUE(w.eventually([&] { return w.remote(w.meeting)->ended; })) << "the second end did not go up";
    }},
    {"MeetingSyncClient.unwatch", [](World& w) {
        w.sync.unwatch(w.meeting);
    }},
    {"MeetingSyncClient.meetingsChanged", [](World& w) {
        // A meeting recorded on another computer arrives with the sync.
        w.follow(w.sync.meetingsChanged(), w.meetingsChanged);
        dev_server::MeetingRecord record;
        const std::int64_t t = QDateTime::currentMSecsSinceEpoch();
        record.meeting.meeting_id = upper(w.seededMeeting);
        record.meeting.started_at_ms = t - 3'600'000;
        record.meeting.ended_at_ms = t - 1'800'000;
        record.meeting.duration_ms = 1'800'000;
        record.meeting.title = "From elsewhere";
        record.meeting.team_id = lower(w.personal);
        record.meeting.recorded_by = {lower(w.me->person.id), "Ada", "C2410C"};
        record.ended = record.audio_ended = record.closed = true;
        record.enhanced = {"empty", std::nullopt, std::nullopt, 1};
        w.serverPut("meeting", upper(w.seededMeeting), lower(w.me->person.id), record);
        EXPECT_TRUE(w.eventually([&] { return anyHas(w.meetingsChanged.values, w.seededMeeting); }))
            << "the meeting made elsewhere did not arrive";
    }},
    {"MeetingStoreClient.load", [](World& w) {
        const auto seeded = w.local(w.seededMeeting);
        ASSERT_TRUE(seeded);
        EXPECT_EQ(seeded->title, "From elsewhere");
        EXPECT_TRUE(w.local(w.meeting));
    }},
    {"MeetingStoreClient.loadNewest", [](World& w) {
        // The first screenful is the head of the whole list, in its order.
        const std::vector<Meeting> all = runTask(w.store.load());
        ASSERT_GE(all.size(), 2u);
        const std::vector<Meeting> newest = runTask(w.store.loadNewest(1));
        ASSERT_EQ(newest.size(), 1u);
        EXPECT_EQ(newest.front().id, all.front().id);
        const std::vector<Meeting> more = runTask(w.store.loadNewest(64));
        ASSERT_EQ(more.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(more[i].id, all[i].id) << i;
    }},
    {"MeetingStoreClient.loadIDs", [](World& w) {
        // The meetings named, in the whole list's order, each once; an id of no meeting is left out.
        const std::vector<Meeting> all = runTask(w.store.load());
        ASSERT_GE(all.size(), 2u);
        const std::vector<Meeting> read =
            runTask(w.store.loadIDs({all.back().id, fresh(), all.front().id, all.back().id}));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read.front(), all.front());
        EXPECT_EQ(read.back(), all.back());
    }},
    {"MeetingSyncClient.pullsRefused", [](World& w) {
        // A list of more than 10 MB (a teammate's meeting with long notes) is read whole: nothing is refused.
        w.follow(w.sync.pullsRefused(), w.pullsRefused);
        const QUuid big = fresh();
        dev_server::MeetingRecord record;
        const std::int64_t t = QDateTime::currentMSecsSinceEpoch();
        record.meeting.meeting_id = upper(big);
        record.meeting.started_at_ms = t - 7'200'000;
        record.meeting.ended_at_ms = t - 5'400'000;
        record.meeting.duration_ms = 1'800'000;
        record.meeting.title = "Long notes";
        record.meeting.notes = std::string(11 * 1024 * 1024, 'n');
        record.meeting.notes_version = 1;
        record.meeting.team_id = lower(w.personal);
        record.meeting.recorded_by = {"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "Bo", "336699"};
        record.ended = record.audio_ended = record.closed = true;
        w.serverPut("meeting", upper(big), "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", record);
        EXPECT_TRUE(w.eventually([&] { return w.local(big).has_value(); })) << "the long list was not read";
        EXPECT_TRUE(w.pullsRefused.values.empty());
        // Gone from the server again, and so from here: the later rows count the account's notes.
        w.serverStore().erase("meeting", upper(big));
        EXPECT_TRUE(w.eventually([&] { return !w.local(big); })) << "the long meeting stayed";
    }},

    // --- reminders, lists and the server's offers ---
    {"ReminderStoreClient.saveList", [](World& w) {
        w.list = runTask(w.reminders.saveList({fresh(), "Errands", ListColor::verde, 1, 0}));
        EXPECT_TRUE(w.eventually([&] {
            auto kept = w.serverGet<api::RemoteList>("list", lower(w.list->id));
            return kept && kept->name == "Errands" && !kept->deleted;
        })) << "the list did not go up";
    }},
    {"ReminderStoreClient.lists", [](World& w) {
        const auto lists = runTask(w.reminders.lists());
        EXPECT_TRUE(std::any_of(lists.begin(), lists.end(), [&](const auto& l) { return l.id == w.list->id; }));
    }},
    {"ReminderStoreClient.save", [](World& w) {
        Reminder r;
        r.id = fresh();
        r.teamID = w.personal;
        r.title = "Buy stamps";
        r.position = 1;
        r.listID = w.list->id;
        w.reminder = runTask(w.reminders.save(r));
        Reminder moved = r;
        moved.id = w.movedReminder;
        moved.title = "Water the plants";
        moved.listID.reset();
        runTask(w.reminders.save(moved));
        moved.id = w.keptReminder;
        moved.title = "Feed the cat";
        runTask(w.reminders.save(moved));
        EXPECT_TRUE(w.eventually([&] {
            auto kept = w.serverGet<api::RemoteReminder>("reminder", lower(r.id));
            return kept && kept->title == "Buy stamps" && kept->list_id == std::optional<std::string>(lower(w.list->id)) &&
                   w.serverGet<api::RemoteReminder>("reminder", lower(w.movedReminder));
        })) << "the reminders did not go up";
    }},
    {"ReminderStoreClient.reminders", [](World& w) {
        const auto all = runTask(w.reminders.reminders());
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Reminder& r) { return r.id == w.reminder->id; }));
    }},
    {"ReminderStoreClient.remove", [](World& w) {
        runTask(w.reminders.remove(w.reminder->id));
        EXPECT_TRUE(w.eventually([&] { return w.serverGet<api::RemoteReminder>("reminder", lower(w.reminder->id))->deleted; }))
            << "the removal did not go up";
        const auto all = runTask(w.reminders.reminders());
        EXPECT_FALSE(std::any_of(all.begin(), all.end(), [&](const Reminder& r) { return r.id == w.reminder->id; }));
    }},
    {"MeetingSyncClient.remindersChanged", [](World& w) {
        // Two suggestions, two list offers and two moves of the server's, as its assistant makes them.
        w.follow(w.sync.remindersChanged(), w.remindersChanged);
        const std::string me = lower(w.me->person.id);
        for (const char* title : {"Send the slides", "Book the room"}) {
            api::RemoteSuggestion s;
            s.id = lower(QUuid::createUuid());
            s.team_id = lower(w.personal);
            s.source = {"meeting", upper(w.meeting)};
            s.title = title;
            s.source_keys = {std::string("key:") + title};
            s.state = "pending";
            w.serverPut("suggestion", s.id, me, s);
        }
        for (const char* name : {"Garden", "Travel"}) {
            const api::RemoteListSuggestion offer{lower(QUuid::createUuid()), name, "ouro", "pending", std::nullopt, 1};
            w.serverPut("list_suggestion", offer.id, me, offer);
        }
        for (const QUuid& reminder : {w.movedReminder, w.keptReminder}) {
            const api::RemoteMoveSuggestion move{lower(QUuid::createUuid()), lower(reminder), lower(w.list->id),
                                                 "pending"};
            w.serverPut("move_suggestion", move.id, me, move);
        }
        EXPECT_TRUE(w.eventually([&] {
            return !w.remindersChanged.values.empty() && offered(w, "Send the slides") &&
                   offered(w, "Book the room") && runTask(w.reminders.listSuggestions()).size() == 2 &&
                   runTask(w.reminders.moveSuggestions()).size() == 2;
        })) << "the server's offers did not arrive";
    }},
    {"ReminderStoreClient.suggestions", [](World& w) {
        const auto s = offered(w, "Send the slides");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->sourceMeetingID, std::optional<QUuid>(w.meeting));
        EXPECT_EQ(s->teamID, w.personal);
    }},
    {"ReminderStoreClient.accept", [](World& w) {
        const auto s = offered(w, "Send the slides");
        ASSERT_TRUE(s);
        Reminder r;
        r.id = fresh();
        r.teamID = w.personal;
        r.title = s->title + " today";
        r.position = 2;
        const Reminder accepted = runTask(w.reminders.accept(s->id, r));
        EXPECT_EQ(accepted.title, r.title);
        EXPECT_FALSE(offered(w, "Send the slides"));
        EXPECT_TRUE(w.eventually([&] {
            auto offer = w.serverGet<api::RemoteSuggestion>("suggestion", lower(s->id));
            return offer && offer->state == "accepted" && w.serverGet<api::RemoteReminder>("reminder", lower(r.id));
        })) << "the acceptance did not go up";
    }},
    {"ReminderStoreClient.dismiss", [](World& w) {
        const auto s = offered(w, "Book the room");
        ASSERT_TRUE(s);
        runTask(w.reminders.dismiss(s->id));
        EXPECT_FALSE(offered(w, "Book the room"));
        EXPECT_TRUE(w.eventually([&] {
            return w.serverGet<api::RemoteSuggestion>("suggestion", lower(s->id))->state == "dismissed";
        })) << "the dismissal did not go up";
    }},
    {"ReminderStoreClient.listSuggestions", [](World& w) {
        const auto offers = runTask(w.reminders.listSuggestions());
        ASSERT_EQ(offers.size(), 2u);
        std::set<std::string> names;
        for (const auto& o : offers) names.insert(o.name);
        EXPECT_EQ(names, (std::set<std::string>{"Garden", "Travel"}));
    }},
    {"ReminderStoreClient.acceptListSuggestion", [](World& w) {
        const auto offers = runTask(w.reminders.listSuggestions());
        ASSERT_FALSE(offers.empty());
        const QUuid listID = fresh();
        const auto made = runTask(w.reminders.acceptListSuggestion(offers[0].id, listID, offers[0].name, ListColor::ouro));
        EXPECT_EQ(made.id, listID);
        EXPECT_TRUE(w.eventually([&] {
            auto offer = w.serverGet<api::RemoteListSuggestion>("list_suggestion", lower(offers[0].id));
            return offer && offer->state == "accepted" && w.serverGet<api::RemoteList>("list", lower(listID));
        })) << "the list offer's acceptance did not go up";
    }},
    {"ReminderStoreClient.dismissListSuggestion", [](World& w) {
        const auto offers = runTask(w.reminders.listSuggestions());
        ASSERT_EQ(offers.size(), 1u);
        runTask(w.reminders.dismissListSuggestion(offers[0].id));
        EXPECT_TRUE(w.eventually([&] {
            return w.serverGet<api::RemoteListSuggestion>("list_suggestion", lower(offers[0].id))->state == "dismissed";
        })) << "the list offer's dismissal did not go up";
    }},
    {"ReminderStoreClient.moveSuggestions", [](World& w) {
        ASSERT_TRUE(moveOf(w, w.movedReminder));
        ASSERT_TRUE(moveOf(w, w.keptReminder));
        EXPECT_EQ(moveOf(w, w.movedReminder)->listID, w.list->id);
    }},
    {"ReminderStoreClient.acceptMove", [](World& w) {
        const auto move = moveOf(w, w.movedReminder);
        ASSERT_TRUE(move);
        runTask(w.reminders.acceptMove(move->id));
        EXPECT_FALSE(moveOf(w, w.movedReminder));
        EXPECT_TRUE(w.eventually([&] {
            auto offer = w.serverGet<api::RemoteMoveSuggestion>("move_suggestion", lower(move->id));
            auto moved = w.serverGet<api::RemoteReminder>("reminder", lower(w.movedReminder));
            return offer && offer->state == "accepted" && moved &&
                   moved->list_id == std::optional<std::string>(lower(w.list->id));
        })) << "the move did not go up";
    }},
    {"ReminderStoreClient.dismissMove", [](World& w) {
        const auto move = moveOf(w, w.keptReminder);
        ASSERT_TRUE(move);
        runTask(w.reminders.dismissMove(move->id));
        EXPECT_FALSE(moveOf(w, w.keptReminder));
        EXPECT_TRUE(w.eventually([&] {
            return w.serverGet<api::RemoteMoveSuggestion>("move_suggestion", lower(move->id))->state == "dismissed";
        })) << "the move's dismissal did not go up";
        EXPECT_EQ(w.serverGet<api::RemoteReminder>("reminder", lower(w.keptReminder))->list_id, std::nullopt);
    }},
    {"ReminderStoreClient.deleteList", [](World& w) {
        runTask(w.reminders.deleteList(w.list->id));
        EXPECT_TRUE(w.eventually([&] { return w.serverGet<api::RemoteList>("list", lower(w.list->id))->deleted; }))
            << "the list's deletion did not go up";
    }},

    // --- deletions, and the end of the account ---
    {"AccountClient.deletionPreview", [](World& w) {
        const auto preview = runTask(w.account.deletionPreview(w.session));
        EXPECT_EQ(preview.personal_notes, 2u);
    }},
    {"AccountClient.deleteMeeting", [](World& w) {
        runTask(w.account.deleteMeeting(w.session, w.meeting));
        EXPECT_FALSE(w.remote(w.meeting)) << "the server still holds the deleted meeting";
        EXPECT_FALSE(w.kept(w.meeting)) << "the local store still holds the deleted meeting";
        // A sync cycle later it has not come back.
        const auto changed = w.meetingsChanged.values.size();
        w.eventually([&] { return w.meetingsChanged.values.size() > changed; }, 3s);
        EXPECT_FALSE(w.kept(w.meeting)) << "the deleted meeting came back with the sync";
    }},
    {"AccountClient.deleteFolder", [](World& w) {
        runTask(w.account.deleteFolder(w.session, w.folder->id));
        EXPECT_FALSE(w.serverGet<client_core::sync::http::FolderBody>("folder", lower(w.folder->id)));
    }},
    {"MeetingStoreClient.removeFolder", [](World& w) {
        runTask(w.store.removeFolder(w.folder->id));
        EXPECT_FALSE(contains(runTask(w.store.folders()), *w.folder));
    }},
    {"AccountClient.deleteTeam", [](World& w) {
        runTask(w.account.deleteTeam(w.session, w.team->id));
        EXPECT_FALSE(w.serverGet<dev_server::TeamRecord>("team", lower(w.team->id)));
    }},
    {"AccountClient.deleteAccount", [](World& w) {
        runTask(w.account.deleteAccount(w.guest));
        EXPECT_FALSE(w.serverGet<client_core::account::http::PersonBody>("person", w.guestPerson));
        EXPECT_FALSE(w.serverGet<dev_server::SessionRecord>("session", w.guest.session_id));
    }},
    {"AccountClient.signOut", [](World& w) {
        runTask(w.account.signOut(w.session));
        EXPECT_FALSE(w.serverGet<dev_server::SessionRecord>("session", w.session.session_id));
        runTask(w.sync.setSession(std::nullopt));
    }},
    {"MeetingStoreClient.keptDamagedFile", [](World& w) {
        EXPECT_EQ(runTask(w.store.keptDamagedFile()), std::nullopt);
    }},
    {"MeetingStoreClient.checkIntegrity", [](World& w) {
        EXPECT_EQ(runTask(w.store.checkIntegrity()), std::nullopt);
    }},
    {"MeetingStoreClient.endedAtOpen", [](World& w) {
        EXPECT_TRUE(runTask(w.store.endedAtOpen()).empty());
    }},
    {"MeetingStoreClient.file", [](World& w) {
        EXPECT_EQ(fs::path(w.store.file()), w.root / "app" / "pelmoset.sqlite");
    }},
    {"MeetingStoreClient.wipe", [](World& w) {
        runTask(w.store.wipe());
        EXPECT_TRUE(runTask(w.store.load()).empty());
        EXPECT_EQ(runTask(w.store.account()), std::nullopt);
    }},
    {"MeetingStoreClient.setAside", [](World& w) {
        // Last: the file goes, kept beside its place under a dated name.
        const fs::path file = w.store.file();
        const fs::path kept = runTask(w.store.setAside());
        EXPECT_EQ(kept.parent_path(), file.parent_path());
        EXPECT_TRUE(kept.filename().string().starts_with(file.filename().string() + ".damaged-")) << kept;
        EXPECT_TRUE(fs::exists(kept));
        EXPECT_FALSE(fs::exists(file));
    }},
    };
}
// clang-format on

// Every operation the four clients declare has its row, and every row names one of them, once.
TEST(ServerCalls, TheTableHasARowForEveryOperation) {
    ASSERT_NE(std::getenv("PELMOSET_SOURCE_DIR"), nullptr);
    std::set<std::string> declared;
    for (const char* client : kClients) {
        const std::vector<std::string> operations = declaredOperations(client);
        EXPECT_GT(operations.size(), 10u) << "no operations read from " << client << ".hpp";
        declared.insert(operations.begin(), operations.end());
    }
    std::set<std::string> rows;
    for (const Row& row : table()) EXPECT_TRUE(rows.insert(row.name).second) << "two rows for " << row.name;
    for (const std::string& name : declared) EXPECT_TRUE(rows.count(name)) << "no row for " << name;
    for (const std::string& name : rows)
        EXPECT_TRUE(declared.count(name)) << "a row for no operation: " << name;
}

// The rows in order on one world; a row that cannot go on stops the road (the rows after it need its work).
TEST(ServerCalls, EveryOperationRunsAgainstTheDevelopmentServer) {
    World world;
    for (const Row& row : table()) {
        SCOPED_TRACE(row.name);
        try {
            row.run(world);
        } catch (const AccountError& error) {
            ADD_FAILURE() << row.name << " failed: " << client_core::errorDescription(error);
        } catch (const std::exception& error) {
            ADD_FAILURE() << row.name << " failed: " << error.what();
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
