// The account page's reducer through the exhaustive test store, its computed texts, and the login toggle
// over a real autostart folder. The account calls answer at once from what the test set up.
#include "Sync/AccountClient.hpp"
#include "Account/AccountFeature.hpp"
#include "Account/AccountTexts.hpp"
#include "Account/LanguageClient.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/XdgAutostartEntry.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Shared/StorageFailure.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/test_store.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Feature = AccountFeature;
using State = Feature::State;
using Store = feature::TestStore<Feature>;
using AccountError = client_core::AccountError;
using client_core::EndReason;
using Calls = std::shared_ptr<std::vector<std::string>>;

const QUuid kPersonal = QUuid("{0b5e1c9a-1111-4a6e-9d8c-1f2e3d4c5b6a}");
const QUuid kDesign = QUuid("{0b5e1c9a-2222-4a6e-9d8c-1f2e3d4c5b6a}");
const QUuid kSales = QUuid("{0b5e1c9a-3333-4a6e-9d8c-1f2e3d4c5b6a}");

Team team(const QUuid& id, std::string name, bool personal = false) {
    Team t;
    t.id = id;
    t.name = std::move(name);
    t.myRole = Role::owner;
    t.isPersonal = personal;
    return t;
}

feature::IdentifiedArray<Team> teams() {
    return {team(kPersonal, "Personal", true), team(kDesign, "Design"), team(kSales, "Sales")};
}

std::string lower(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toStdString();
}

ComputerSession computer(std::string id, bool current) {
    return {std::move(id), "Ana's laptop", "ThinkPad", feature::Date{1'700'000'000}, current};
}

feature::Task<void> answerVoid(Calls calls, std::string call, std::optional<AccountError> failure) {
    calls->push_back(std::move(call));
    if (failure) throw *failure;
    co_return;
}
template <class T>
feature::Task<T> answerWith(Calls calls, std::string call, std::variant<T, AccountError> answer) {
    calls->push_back(std::move(call));
    if (auto* error = std::get_if<AccountError>(&answer)) throw *error;
    co_return std::get<T>(std::move(answer));
}
feature::Task<std::map<QUuid, std::int64_t>> countWith(Calls calls, std::optional<std::map<QUuid, std::int64_t>> c) {
    calls->push_back("pendingByTeam");
    if (!c) throw StorageFailure::unexpected("disk I/O error");
    co_return *c;
}

// The page's clients; `calls` lists what reached them, in order.
struct World {
    Calls calls = std::make_shared<std::vector<std::string>>();
    std::map<std::string, AccountError> failures;  // by operation
    std::vector<ComputerSession> computers{computer("THIS", true), computer("OTHER", false)};
    client_core::DeletionPreview preview;
    std::optional<std::map<QUuid, std::int64_t>> unsynced = std::map<QUuid, std::int64_t>{};
    std::optional<LoginItemClient> loginItem;

    std::optional<AccountError> failure(const std::string& op) const {
        auto it = failures.find(op);
        return it == failures.end() ? std::nullopt : std::optional<AccountError>(it->second);
    }
    template <class T>
    std::variant<T, AccountError> answer(const std::string& op, T value) const {
        if (auto f = failure(op)) return *f;
        return value;
    }

    std::function<void(feature::DependencyValues&)> deps() const {
        return [w = *this](feature::DependencyValues& d) {
            auto calls = w.calls;
            auto client = AccountClient::testValue();
            client.sessions = [calls, a = w.answer("sessions", w.computers)](client_core::Session s) {
                return answerWith(calls, "sessions " + s.session_id, a);
            };
            client.rename = [calls, f = w.failure("rename")](client_core::Session, std::string name) {
                return answerVoid(calls, "rename " + name, f);
            };
            client.revokeSession = [calls, f = w.failure("revokeSession")](client_core::Session, std::string id) {
                return answerVoid(calls, "revokeSession " + id, f);
            };
            client.deletionPreview = [calls, a = w.answer("deletionPreview", w.preview)](client_core::Session) {
                return answerWith(calls, "deletionPreview", a);
            };
            client.deleteAccount = [calls, f = w.failure("deleteAccount")](client_core::Session) {
                return answerVoid(calls, "deleteAccount", f);
            };
            d.set<AccountClient>(client);
            auto store = MeetingStoreClient::testValue();
            store.pendingByTeam = [calls, c = w.unsynced] { return countWith(calls, c); };
            d.set<MeetingStoreClient>(store);
            auto recording = RecordingPreferencesClient::testValue();
            recording.showsMarker = [] { return false; };
            recording.alertsOnCall = [] { return false; };
            recording.setShowsMarker = [calls](bool v) { calls->push_back("setShowsMarker " + std::to_string(v)); };
            recording.setAlertsOnCall = [calls](bool v) { calls->push_back("setAlertsOnCall " + std::to_string(v)); };
            d.set<RecordingPreferencesClient>(recording);
            auto reminders = ReminderPreferencesClient::testValue();
            reminders.noticeTime = [] { return DateComponents::hm(7, 30); };
            reminders.suggestionNotices = [] { return false; };
            reminders.setNoticeTime = [calls](DateComponents t) {
                calls->push_back("setNoticeTime " + std::to_string(*t.hour) + ":" + std::to_string(*t.minute));
            };
            reminders.setSuggestionNotices = [calls](bool v) {
                calls->push_back("setSuggestionNotices " + std::to_string(v));
            };
            d.set<ReminderPreferencesClient>(reminders);
            auto language = LanguageClient::testValue();
            language.set = [calls](const std::optional<QString>& code) {
                calls->push_back("language " + code.value_or(QStringLiteral("system")).toStdString());
            };
            d.set<LanguageClient>(language);
            if (w.loginItem) {
                d.set<LoginItemClient>(*w.loginItem);
            } else {
                auto login = LoginItemClient::testValue();
                login.isEnabled = [] { return true; };
                d.set<LoginItemClient>(login);
            }
        };
    }

    std::vector<std::string> taken() const {
        std::vector<std::string> out = *calls;
        calls->clear();
        return out;
    }
};

State page(bool recording = false) {
    return State(Person{kPersonal, "Ana Souza", "ana@example.com", 0xC2553A},
                 client_core::Session{"session-1", "device-1"}, teams(), recording);
}
State listed(bool recording = false) {
    State s = page(recording);
    s.computers = feature::IdentifiedArray<ComputerSession>{computer("THIS", true), computer("OTHER", false)};
    return s;
}

const std::string kNoConnection = "No connection to the server. Try again.";
const std::string kFailed = "That didn't work. Try again.";

Feature::Action typed(std::string name) {
    return Feature::Binding{Feature::Binding::SetName{std::move(name)}};
}
template <class D>
std::function<bool(const Feature::Delegate&)> reports(D expected) {
    return [expected](const Feature::Delegate& d) {
        const D* got = std::get_if<D>(&d.action);
        return got && *got == expected;
    };
}

}  // namespace

TEST(AccountFeature, ANewStateHoldsTheDefaultsAndReadsTheLanguageEachTime) {
    const State s = page();
    EXPECT_EQ(s.name, "Ana Souza");
    EXPECT_TRUE(s.computers.empty());
    EXPECT_FALSE(s.confirmation || s.error || s.sentName || s.isWorking || s.opensAtLogin);
    EXPECT_TRUE(s.showsMarker && s.alertsOnCall && s.suggestionNotices);
    EXPECT_EQ(s.noticeTime, DateComponents::hm(9, 0));
    EXPECT_EQ(s.language, std::nullopt);
    auto language = LanguageClient::testValue();
    language.current = [] { return std::optional<QString>(QStringLiteral("de")); };
    const State chosen = feature::withDependencies(
        [&](feature::DependencyValues& d) { d.set<LanguageClient>(language); }, [] { return page(); });
    EXPECT_EQ(chosen.language, std::optional<std::string>("de"));
}

TEST(AccountFeature, RenameTrimsAndCallsOnlyForANewName) {
    struct Row {
        const char* name;
        std::string typed;
        bool busy;
        std::function<void(State&)> expected;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {"spaces and line breaks only", " \n\t ", false, [](State& s) { s.name = "Ana Souza"; }, {}},
        {"the own name with spaces", "  Ana Souza \n", false, [](State& s) { s.name = "Ana Souza"; }, {}},
        {"no-break and ideographic spaces only",
         "\u00A0\u3000\u2007",
         false,
         [](State& s) { s.name = "Ana Souza"; },
         {}},
        {"while busy", "  Ana Maria ", true, {}, {}},
        {"a new name",
         "  Ana Maria ",
         false,
         [](State& s) {
             s.name = "Ana Maria";
             s.sentName = "Ana Maria";
             s.isWorking = true;
         },
         {"rename Ana Maria"}},
        {"a new name between no-break spaces",
         "\u00A0Ana Maria\u202F",
         false,
         [](State& s) {
             s.name = "Ana Maria";
             s.sentName = "Ana Maria";
             s.isWorking = true;
         },
         {"rename Ana Maria"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        State start = page();
        start.name = row.typed;
        start.isWorking = row.busy;
        start.error = "old";
        Store store(start, {}, world.deps());
        auto expected = row.expected;
        if (!row.calls.empty()) {
            expected = [e = row.expected](State& s) {
                e(s);
                s.error.reset();
            };
        }
        store.send(Feature::NameSubmitted{}, expected);
        if (!row.calls.empty()) {
            store.receive<Feature::RenameFinished>([](State& s) {
                s.isWorking = false;
                s.sentName.reset();
                s.person.name = "Ana Maria";
            });
            store.receive<Feature::Delegate>(reports(Feature::Delegate::Renamed{"Ana Maria"}));
        }
        EXPECT_EQ(world.taken(), row.calls);
    }
}

TEST(AccountFeature, AFailedRenamePutsTheConfirmedNameBackAndALateSuccessSendsNothing) {
    World world;
    world.failures.emplace("rename", AccountError::unreachable());
    Store store(page(), {}, world.deps());
    store.send(typed("Bia"), [](State& s) { s.name = "Bia"; });
    store.send(Feature::NameSubmitted{}, [](State& s) {
        s.sentName = "Bia";
        s.isWorking = true;
    });
    store.receive<Feature::RenameFinished>([](State& s) {
        s.isWorking = false;
        s.sentName.reset();
        s.name = "Ana Souza";
        s.error = kNoConnection;
    });
    State working = page();
    working.isWorking = true;
    Store late(working, {}, world.deps());
    late.send(Feature::RenameFinished{std::nullopt}, [](State& s) { s.isWorking = false; });
}

TEST(AccountFeature, AppearingReadsThePreferencesAndLoadsTheComputers) {
    World world;
    Store store(page(), {}, world.deps());
    store.send(Feature::OnAppear{}, [](State& s) {
        s.showsMarker = false;
        s.alertsOnCall = false;
        s.noticeTime = DateComponents::hm(7, 30);
        s.suggestionNotices = false;
        s.opensAtLogin = true;
    });
    store.receive<Feature::ComputersLoaded>([](State& s) {
        s.computers =
            feature::IdentifiedArray<ComputerSession>{computer("THIS", true), computer("OTHER", false)};
    });
    EXPECT_EQ(world.taken(), std::vector<std::string>{"sessions session-1"});

    // A revoked session goes to the root; the error line stays as it was.
    world.failures.emplace("sessions", AccountError::unauthorized(EndReason::Revoked));
    State start = listed();
    start.error = "old";
    Store revoked(start, {}, world.deps());
    revoked.send(Feature::OnAppear{}, [](State& s) {
        s.showsMarker = false;
        s.alertsOnCall = false;
        s.noticeTime = DateComponents::hm(7, 30);
        s.suggestionNotices = false;
        s.opensAtLogin = true;
    });
    revoked.receive<Feature::ComputersLoaded>();
    revoked.receive<Feature::Delegate>(reports(Feature::Delegate::SessionEnded{EndReason::Revoked}));
}

TEST(AccountFeature, DisconnectAsksOnlyForAnotherListedComputerAndTreats404AsDone) {
    World world;
    for (const char* id : {"THIS", "UNKNOWN"}) {
        Store store(listed(), {}, world.deps());
        store.send(Feature::DisconnectTapped{id});
    }
    State busy = listed();
    busy.isWorking = true;
    Store(busy, {}, world.deps()).send(Feature::DisconnectTapped{"OTHER"});

    struct Row {
        const char* name;
        std::optional<AccountError> answer;
        bool removed;
        std::optional<std::string> error;
    };
    const Row rows[] = {
        {"done", std::nullopt, true, std::nullopt},
        {"already gone", AccountError::rejected(404), true, std::nullopt},
        {"refused", AccountError::rejected(500), false, kFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        if (row.answer) w.failures.emplace("revokeSession", *row.answer);
        Store store(listed(), {}, w.deps());
        store.send(Feature::DisconnectTapped{"OTHER"}, [](State& s) {
            s.confirmation = Feature::Confirmation{Feature::Confirmation::Disconnect{"OTHER"}};
        });
        store.send(Feature::DisconnectConfirmed{}, [](State& s) {
            s.confirmation.reset();
            s.isWorking = true;
        });
        store.receive<Feature::DisconnectFinished>([&](State& s) {
            s.isWorking = false;
            if (row.removed) s.computers.remove("OTHER");
            s.error = row.error;
        });
        EXPECT_EQ(w.taken(), std::vector<std::string>{"revokeSession OTHER"});
    }
}

TEST(AccountFeature, TheDeletionCheckCountsFirstAndDecides) {
    client_core::DeletionPreview blocking;
    blocking.blocking_teams = {"Design", "Sales"};
    blocking.kept_teams = {{lower(kDesign), "Design", 4}};
    client_core::DeletionPreview kept;
    kept.personal_notes = 2;
    kept.kept_teams = {{"not-a-uuid", "Odd", 1}, {lower(kSales), "Sales", 3}, {lower(kDesign), "Design", 5}};
    client_core::DeletionPreview deleted;
    deleted.personal_notes = 2;
    deleted.deleted_teams = {{lower(kDesign), "Design", 0}};
    deleted.kept_teams = {{"not-a-uuid", "Odd", 1}};
    struct Row {
        const char* name;
        client_core::DeletionPreview preview;
        std::optional<std::map<QUuid, std::int64_t>> unsynced;
        std::function<void(State&)> decided;
        std::vector<std::string> calls;
    };
    using C = Feature::Confirmation;
    const std::vector<Row> rows = {
        {"blocking teams before unsynced notes",
         blocking,
         std::map<QUuid, std::int64_t>{{kDesign, 3}},
         [](State& s) { s.confirmation = C{C::Blocked{{"Design", "Sales"}}}; },
         {"pendingByTeam", "deletionPreview"}},
        {"a kept team with unsynced notes: the first in the page's order",
         kept,
         std::map<QUuid, std::int64_t>{{kDesign, 3}, {kSales, 1}},
         [](State& s) {
             s.error = "The notes of the Design team on this computer haven't synced yet. Wait and try again.";
         },
         {"pendingByTeam", "deletionPreview"}},
        {"unsynced notes only in the personal and a deleted team",
         deleted,
         std::map<QUuid, std::int64_t>{{kPersonal, 2}, {kDesign, 1}},
         [](State& s) {
             s.confirmation = C{C::Delete{{"2 notes only you can see are deleted.",
                                           "The Design team is deleted, with 0 notes.",
                                           "1 notes stay in the Odd team, with your name.",
                                           "3 notes on this computer haven't synced yet."}}};
         },
         {"pendingByTeam", "deletionPreview"}},
        {"the count failed: the server is not asked",
         kept,
         std::nullopt,
         [](State& s) { s.error = kNoConnection; },
         {"pendingByTeam"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World world;
        world.preview = row.preview;
        world.unsynced = row.unsynced;
        State start = page();
        start.error = "old";
        Store store(start, {}, world.deps());
        store.send(Feature::DeleteTapped{}, [](State& s) {
            s.isWorking = true;
            s.error.reset();
        });
        store.receive<Feature::PreviewLoaded>([&](State& s) {
            s.isWorking = false;
            row.decided(s);
        });
        EXPECT_EQ(world.taken(), row.calls);
    }
}

TEST(AccountFeature, DeletionAndSignOutAreRefusedWhileRecordingOrForAnotherDialog) {
    World world;
    Store recording(page(true), {}, world.deps());
    recording.send(Feature::DeleteTapped{});
    recording.send(Feature::SignOutTapped{});
    State blocked = page();
    blocked.confirmation = Feature::Confirmation{Feature::Confirmation::Blocked{{"Design"}}};
    Store store(blocked, {}, world.deps());
    store.send(Feature::DeleteConfirmed{});
    store.send(Feature::SignOutConfirmed{});
    store.send(Feature::ConfirmationDismissed{}, [](State& s) { s.confirmation.reset(); });
    store.send(Feature::SignOutTapped{},
               [](State& s) { s.confirmation = Feature::Confirmation{Feature::Confirmation::SignOut{}}; });
    store.send(Feature::SignOutConfirmed{}, [](State& s) { s.confirmation.reset(); });
    store.receive<Feature::Delegate>(reports(Feature::Delegate::SignOutRequested{}));
    State working = page();
    working.isWorking = true;
    working.confirmation = Feature::Confirmation{Feature::Confirmation::Delete{{"0 notes"}}};
    Store busy(working, {}, world.deps());
    busy.send(Feature::DeleteTapped{});
    busy.send(Feature::DeleteConfirmed{});
    busy.send(Feature::NameSubmitted{});
    EXPECT_TRUE(world.taken().empty());
}

TEST(AccountFeature, DeleteFinishedMapsEachAnswer) {
    struct Row {
        std::optional<AccountError> answer;
        std::optional<Feature::Delegate> report;
        std::optional<std::string> error;
    };
    using D = Feature::Delegate;
    const Row rows[] = {
        {std::nullopt, D{D::AccountDeleted{}}, std::nullopt},
        {AccountError::unauthorized(EndReason::Ended), D{D::AccountDeleted{}}, std::nullopt},
        {AccountError::unauthorized(EndReason::AccountDeleted), D{D::AccountDeleted{}}, std::nullopt},
        {AccountError::unauthorized(EndReason::Revoked), D{D::SessionEnded{EndReason::Revoked}}, std::nullopt},
        {AccountError::unreachable(), std::nullopt, kNoConnection},
        {AccountError::limited(30), std::nullopt, kFailed},
        {AccountError::provider_unavailable(), std::nullopt, kFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer ? client_core::errorDescription(*row.answer) : "success");
        World world;
        if (row.answer) world.failures.emplace("deleteAccount", *row.answer);
        State start = page();
        start.confirmation = Feature::Confirmation{Feature::Confirmation::Delete{{"0 notes"}}};
        Store store(start, {}, world.deps());
        store.send(Feature::DeleteConfirmed{}, [](State& s) {
            s.confirmation.reset();
            s.isWorking = true;
        });
        store.receive<Feature::DeleteFinished>([&](State& s) {
            s.isWorking = false;
            s.error = row.error;
        });
        if (row.report) {
            store.receive<Feature::Delegate>([&](const D& d) { return d == *row.report; });
        }
        EXPECT_EQ(world.taken(), std::vector<std::string>{"deleteAccount"});
    }
}

TEST(AccountFeature, PreferencesAreWrittenBeforeTheirReports) {
    World world;
    Store store(page(), {}, world.deps());
    auto wrote = [&](std::string call) {
        return [&world, call](const Feature::Delegate&) {
            return !world.calls->empty() && world.calls->back() == call;
        };
    };
    store.send(Feature::ShowsMarkerToggled{false}, [](State& s) { s.showsMarker = false; });
    store.receive<Feature::Delegate>(wrote("setShowsMarker 0"));
    store.send(Feature::NoticeTimeSelected{DateComponents::hm(6, 30)},
               [](State& s) { s.noticeTime = DateComponents::hm(6, 30); });
    store.receive<Feature::Delegate>(wrote("setNoticeTime 6:30"));
    store.send(Feature::AlertsOnCallToggled{false}, [](State& s) { s.alertsOnCall = false; });
    store.send(Feature::SuggestionNoticesToggled{false}, [](State& s) { s.suggestionNotices = false; });
    store.send(Feature::LanguageSelected{"pt-BR"}, [](State& s) { s.language = "pt-BR"; });
    store.send(Feature::LanguageSelected{std::nullopt}, [](State& s) { s.language.reset(); });
    store.settle();
    EXPECT_EQ(world.taken(), (std::vector<std::string>{"setShowsMarker 0", "setNoticeTime 6:30",
                                                       "setAlertsOnCall 0", "setSuggestionNotices 0",
                                                       "language pt-BR", "language system"}));
}

TEST(AccountFeature, TheLoginToggleShowsWhatTheAutostartFolderHolds) {
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SettingsStore settings(config.filePath(QStringLiteral("settings.json")));
    World world;
    world.loginItem = LoginItemClient::autostart(settings, XdgAutostartEntry::standardFolder(),
                                                 QStringLiteral("/usr/bin/pelmoset"));
    {
        Store store(page(), {}, world.deps());
        store.send(Feature::OpensAtLoginToggled{true}, [](State& s) { s.opensAtLogin = true; });
        EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("autostart/pelmoset.desktop"))));
        store.send(Feature::OpensAtLoginToggled{false}, [](State& s) { s.opensAtLogin = false; });
    }
    // A regular file where the autostart folder belongs: the change fails and the toggle stays off.
    ASSERT_TRUE(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Log::Capture capture;
    Store store(page(), {}, world.deps());
    store.send(Feature::OpensAtLoginToggled{true});
    EXPECT_TRUE(capture.contains("settings", "login item change failed"));
    if (previous.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", previous);
    }
}

TEST(AccountTexts, DeletionSentences) {
    const auto all = teams();
    using N = client_core::TeamNotes;
    struct Row {
        const char* name;
        std::uint64_t personal;
        std::vector<N> deleted, kept;
        std::map<QUuid, std::int64_t> unsynced;
        std::vector<std::string> sentences;
    };
    const std::vector<Row> rows = {
        {"nothing anywhere", 0, {}, {}, {}, {"0 notes only you can see are deleted."}},
        {"two deleted, one kept with notes and one without",
         3,
         {{lower(kDesign), "Design", 0}, {lower(kSales), "Sales", 7}},
         {{"x", "Ops", 2}, {"y", "Empty", 0}},
         {},
         {"3 notes only you can see are deleted.", "The Design team is deleted, with 0 notes.",
          "The Sales team is deleted, with 7 notes.", "2 notes stay in the Ops team, with your name."}},
        {"unsynced in the personal team and a named one; an unnamed team and a bad id add nothing",
         1,
         {{"not-a-uuid", "Odd", 1}},
         {{lower(kDesign), "Design", 0}},
         {{kPersonal, 2}, {kDesign, 1}, {kSales, 5}},
         {"1 notes only you can see are deleted.", "The Odd team is deleted, with 1 notes.",
          "3 notes on this computer haven't synced yet."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AccountTexts::deletionSentences(row.personal, row.deleted, row.kept, row.unsynced, all),
                  row.sentences);
    }
}

TEST(AccountTexts, OnlyOwnerAndLastUseInEnglishAndGerman) {
    const feature::Locale en{"en_US"};
    const feature::Locale de{"de_DE"};
    EXPECT_EQ(AccountTexts::onlyOwnerMessage({"Design"}, en),
              "You're the only owner of the Design team. Hand its ownership to someone else before deleting "
              "the account.");
    EXPECT_EQ(AccountTexts::onlyOwnerMessage({"Design", "Sales", "Ops"}, en),
              "You're the only owner of the Design, Sales, and Ops teams. Hand their ownership to someone else "
              "before deleting the account.");
    EXPECT_EQ(AccountTexts::onlyOwnerMessage({"Design", "Sales"}, de),
              "You're the only owner of the Design und Sales teams. Hand their ownership to someone else "
              "before deleting the account.");

    const feature::Date now{1'800'000'000};
    EXPECT_EQ(AccountTexts::relativeTimeText(now - 59.9, now, en), "just now");
    EXPECT_EQ(AccountTexts::relativeTimeText(now + 600, now, en), "just now");
    EXPECT_EQ(AccountTexts::relativeTimeText(now - 60, now, en), "1 minute ago");
    EXPECT_EQ(AccountTexts::relativeTimeText(now - 3 * 3600 - 59, now, en), "3 hours ago");
    EXPECT_EQ(AccountTexts::relativeTimeText(now - 2 * 86400, now, de), "vor 2 Tagen");
}
