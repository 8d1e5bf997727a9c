// What the benchmarks that start the whole application share: a child set up as main() sets it up, a
// temporary home for the children's settings and caches, the private keyring's session forgotten between
// starts, and a development server's account filled with meetings (and reminders) as a large account's
// first sync finds them.
#pragma once

#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "Base/AppLocale.hpp"
#include "Base/FormatLocale.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Translations.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"

#include "records.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"
#include "utils/ids.hpp"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace bench {

// What main() does between the QApplication and the Application, but the single instance: each start here
// is one of its own.
inline void prepareApplication() {
    QApplication::setApplicationName("pelmoset");
    QApplication::setDesktopFileName("pelmoset");
    IssueReporting::installLogReporter();
    const QString language = AppLocale::current(SettingsStore::shared());
    Translations::install(language);
    FormatLocale::apply(language.toStdString());
    Appearance::shared();
    Fonts::registerBundled();
}

// Makes `home`'s settings, data, state and cache folders and points the environment (and so every child)
// at them.
inline void usePrivateHome(const std::filesystem::path& home) {
    const std::filesystem::path config = home / ".config", share = home / ".local/share",
                                state = home / ".local/state", cache = home / ".cache";
    for (const std::filesystem::path& dir : {config, share, state, cache})
        std::filesystem::create_directories(dir);
    qputenv("HOME", QByteArray(home.c_str()));
    qputenv("XDG_CONFIG_HOME", QByteArray(config.c_str()));
    qputenv("XDG_DATA_HOME", QByteArray(share.c_str()));
    qputenv("XDG_STATE_HOME", QByteArray(state.c_str()));
    qputenv("XDG_CACHE_HOME", QByteArray(cache.c_str()));
}

// Removes the stored session and device from the keyring, so that the next start signs in afresh.
inline void forgetSession(const char* program) {
    try {
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));
    } catch (const SessionStoreFailure& failure) {
        std::fprintf(stderr, "%s: the keychain failed (%d)\n", program, failure.status);
    }
}

// The person that `login` signed in as on the development server whose store is `db`, and their team.
struct ServerAccount {
    client_core::account::http::PersonBody person;
    std::string team;
};
inline std::optional<ServerAccount> serverAccount(dev_server::Store& db, const char* login) {
    ServerAccount account;
    bool found = false;
    for (auto& p : db.all<client_core::account::http::PersonBody>("person", login)) {
        account.person = std::move(p);
        found = true;
    }
    if (!found) return std::nullopt;
    for (const auto& m : db.all<dev_server::MemberRecord>("member", account.person.id)) account.team = m.team_id;
    if (account.team.empty()) return std::nullopt;
    return account;
}

// The server's record of an ended meeting of `account` whose audio is all in: its transcript closed and its
// AI note written.
inline dev_server::MeetingRecord closedMeeting(const ServerAccount& account, std::string id,
                                               std::int64_t startedAtMs, std::int64_t endedAtMs) {
    dev_server::MeetingRecord record;
    client_core::sync::http::MeetingBody& m = record.meeting;
    m.meeting_id = std::move(id);
    m.started_at_ms = startedAtMs;
    m.ended_at_ms = endedAtMs;
    m.duration_ms = endedAtMs - startedAtMs;
    m.team_id = account.team;
    m.recorded_by = {account.person.id, account.person.name, account.person.color};
    record.ended = record.audio_ended = record.closed = true;
    // A ready AI note carries its body: one without is an answer the client refuses.
    record.enhanced.state = "ready";
    record.enhanced.body = "## Summary\n\n- the numbers of the week\n";
    record.enhanced.body_version = 1;
    return record;
}

// Fills the account that `login` signed in to on the development server whose data is `serverData` with
// `meetings` ended meetings an hour apart, newest first, and `reminders` reminders (a tenth due in the past,
// a tenth ahead, a seventh done). Why it could not, or nothing.
// Meetings of `noteBytes` bytes of notes each (the short agenda when 0), and reminders, for the account
// that signed in as `login`.
inline std::optional<std::string> seedAccount(const std::filesystem::path& serverData, const char* login,
                                              int meetings, int reminders, std::size_t noteBytes = 0) {
    namespace api = client_core::sync::api;
    dev_server::Store db(serverData);
    const std::optional<ServerAccount> account = serverAccount(db, login);
    if (!account) return "the sign-in made no person or no team";
    const std::string& team = account->team;
    const std::int64_t now = std::int64_t(std::time(nullptr)) * 1000;
    // Identifiers as the server keeps them: in lower case.
    const auto newId = [] {
        std::string id = client_core::utils::ids::new_id();
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return id;
    };
    for (int i = 0; i < meetings; ++i) {
        const std::int64_t started = now - 86'400'000 - i * 3'600'000LL;
        dev_server::MeetingRecord record = closedMeeting(*account, newId(), started, started + 1'800'000);
        client_core::sync::http::MeetingBody& m = record.meeting;
        m.title = "Weekly sync " + std::to_string(i);
        m.notes = "## Agenda\n\n- the numbers of the week\n\n## Decisions\n\n- ship on Thursday\n";
        while (m.notes.size() < noteBytes) m.notes += "- a line of the week's notes, as a person writes them\n";
        if (noteBytes > 0) m.notes.resize(noteBytes);
        m.notes_version = 1;
        db.put("meeting", m.meeting_id, account->person.id, record);
    }
    for (int i = 0; i < reminders; ++i) {
        api::RemoteReminder r;
        r.id = newId();
        r.team_id = team;
        r.title = "Reminder " + std::to_string(i);
        r.position = i;
        if (i % 10 == 0) r.due_date = "2026-12-20";
        if (i % 10 == 1) r.due_date = "2027-01-05";
        if (i % 7 == 0) r.completed_at_ms = now - 3'600'000;
        r.version = 1;
        db.put("reminder", r.id, account->person.id, r);
    }
    return std::nullopt;
}

}  // namespace bench
