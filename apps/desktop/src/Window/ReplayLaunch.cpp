#include "ReplayLaunch.hpp"

#ifdef PELMOSET_DEV_MODE

#include "Sync/AccountClient.hpp"
#include "Account/Keychain.hpp"
#include "Account/SessionStoreClient.hpp"
#include "App/AppDependencies.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"
#include "Permissions/PermissionsClient.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/ReplayCapture.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Updates/UpdaterClient.hpp"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <filesystem>
#include <map>
#include <mutex>

namespace {

std::filesystem::path pathOf(const QUrl& url) {
    return (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
}

// One store provider per data folder for the whole process, as the default folder has one: a relaunch in
// the same process finds the store it opened, which holds the file against a second one.
StoreProvider folderProvider(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, StoreProvider> providers;
    std::lock_guard lock(mutex);
    auto [found, fresh] = providers.try_emplace(folder);
    if (fresh) {
        found->second = MeetingStoreClient::makeStoreProvider([folder] {
            std::filesystem::create_directories(folder);
            return folder;
        });
    }
    return found->second;
}

// Permissions held for the run: none decided at first, a request grants.
PermissionsClient memoryPermissions() {
    auto granted = std::make_shared<std::map<AudioChannel, PermissionStatus>>();
    auto mutex = std::make_shared<std::mutex>();
    return {
        [granted, mutex](AudioChannel channel) -> feature::Task<PermissionStatus> {
            std::lock_guard lock(*mutex);
            auto found = granted->find(channel);
            co_return found == granted->end() ? PermissionStatus::notDetermined : found->second;
        },
        [granted, mutex](AudioChannel channel) -> feature::Task<PermissionStatus> {
            std::lock_guard lock(*mutex);
            (*granted)[channel] = PermissionStatus::granted;
            co_return PermissionStatus::granted;
        },
        [](AudioChannel) -> feature::Task<void> { co_return; },
    };
}

// Reminder preferences held for the run, from the standard defaults.
ReminderPreferencesClient memoryReminderPreferences() {
    struct Values {
        std::mutex mutex;
        DateComponents noticeTime = ReminderPreferencesClient::defaultNoticeTime();
        bool suggestionNotices = true;
        std::optional<feature::Date> clockCheckedAt;
    };
    auto values = std::make_shared<Values>();
    return {
        [values] {
            std::lock_guard lock(values->mutex);
            return values->noticeTime;
        },
        [values](DateComponents time) {
            std::lock_guard lock(values->mutex);
            values->noticeTime = time;
        },
        [values] {
            std::lock_guard lock(values->mutex);
            return values->suggestionNotices;
        },
        [values](bool enabled) {
            std::lock_guard lock(values->mutex);
            values->suggestionNotices = enabled;
        },
        [values] {
            std::lock_guard lock(values->mutex);
            return values->clockCheckedAt;
        },
        [values](feature::Date date) {
            std::lock_guard lock(values->mutex);
            values->clockCheckedAt = date;
        },
    };
}

// An updater that does nothing; with a version, it announces that version as ready once.
UpdaterClient quietUpdater(std::optional<QString> ready) {
    return {
        [] {},
        [ready] {
            UpdaterEventStream events;
            if (ready) events.yield(UpdaterEvent{{*ready}});
            events.finish();
            return events;
        },
        [] {},
        [] {},
    };
}

}  // namespace

std::optional<LaunchOptions> ReplayLaunch::parse(const QStringList& arguments, std::string* error) {
    LaunchOptions options;
    bool any = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QStringLiteral("--"))) {
                if (error) *error = flag.toStdString() + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (flag == QStringLiteral("--first-access")) {
            options.firstAccess = true;
        } else if (flag == QStringLiteral("--replay-case") || flag == QStringLiteral("--data-dir")) {
            auto folder = value();
            if (!folder) return std::nullopt;
            const QUrl url = QUrl::fromLocalFile(QFileInfo(*folder).absoluteFilePath());
            (flag == QStringLiteral("--replay-case") ? options.replayCase : options.dataDir) = url;
        } else if (flag == QStringLiteral("--core-url")) {
            options.coreURL = value();
            if (!options.coreURL) return std::nullopt;
        } else if (flag == QStringLiteral("--dev-login")) {
            options.devLogin = value();
            if (!options.devLogin) return std::nullopt;
        } else if (flag == QStringLiteral("--update-ready")) {
            options.updateReady = value();
            if (!options.updateReady) return std::nullopt;
        } else {
            continue;
        }
        any = true;
    }
    if (!any) return std::nullopt;
    return options;
}

// The session store of a data folder: the device's identifier in "device.json" there, the session (a secret)
// in the Secret Service under an account of the folder's own ("session-" and the first 16 hex digits of the
// SHA-256 of its path), so a development run never reads or replaces the user's own session.
SessionStoreClient ReplayLaunch::folderSessions(const std::filesystem::path& folder) {
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(QString::fromStdString(folder.string())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString account = QStringLiteral("session-") + QString::fromLatin1(digest);
    const QString deviceFile = QString::fromStdString((folder / "device.json").string());
    auto deviceLock = std::make_shared<std::mutex>();
    auto decode = [](const QByteArray& data) -> std::optional<client_core::Session> {
        const QJsonObject object = QJsonDocument::fromJson(data).object();
        const QJsonValue session = object.value(QStringLiteral("sessionId"));
        const QJsonValue device = object.value(QStringLiteral("deviceId"));
        if (!session.isString() || !device.isString())
            throw StoredSessionUnreadable(
                "the stored session is not a JSON object with sessionId and deviceId");
        return client_core::Session{session.toString().toStdString(), device.toString().toStdString()};
    };
    return {
        [account, decode]() -> std::optional<client_core::Session> {
            const std::optional<QByteArray> data = Keychain::shared().read(account);
            if (!data) return std::nullopt;
            return decode(*data);
        },
        [account](client_core::Session session) {
            QJsonObject object;
            object.insert(QStringLiteral("sessionId"), QString::fromStdString(session.session_id));
            object.insert(QStringLiteral("deviceId"), QString::fromStdString(session.device_id));
            Keychain::shared().write(account, QJsonDocument(object).toJson(QJsonDocument::Compact));
        },
        [account] { Keychain::shared().remove(account); },
        [folder, deviceFile, deviceLock]() -> std::string {
            std::lock_guard lock(*deviceLock);
            QFile file(deviceFile);
            if (file.open(QIODevice::ReadOnly)) {
                const QString id = QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("deviceId"))
                                       .toString();
                if (!id.isEmpty()) return id.toStdString();
            }
            const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            std::filesystem::create_directories(folder);
            QSaveFile out(deviceFile);
            QJsonObject object;
            object.insert(QStringLiteral("deviceId"), made);
            if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(object).toJson()) < 0 ||
                !out.commit())
                throw SessionStoreFailure(-1);
            Log::Logger("session").info("device id created in the data folder");
            return made.toStdString();
        },
    };
}

void ReplayLaunch::apply(const LaunchOptions& options, feature::DependencyValues& values) {
    // 1. The data folder.
    StoreProvider provider = MeetingStoreClient::storeProvider();
    if (options.dataDir) {
        const std::filesystem::path folder = pathOf(*options.dataDir);
        provider = folderProvider(folder);
        values.set<MeetingStoreClient>(MeetingStoreClient::live(provider, folder / "pelmoset.sqlite"));
        values.set<ReminderStoreClient>(ReminderStoreClient::live(provider));
        values.set<UpdaterClient>(quietUpdater(std::nullopt));
        values.set<SessionStoreClient>(ReplayLaunch::folderSessions(folder));
        values.set<PermissionsClient>(memoryPermissions());
        values.set<ReminderPreferencesClient>(memoryReminderPreferences());
        values.set<LoginItemClient>(LoginItemClient::inMemory());
    }
    // 2. The server and the live transcript.
    if (options.dataDir || options.coreURL) {
        const std::string baseURL =
            options.coreURL ? options.coreURL->toStdString() : MeetingSyncClient::coreAPIURL();
        const client_core::LiveSource source =
            options.replayCase
                ? client_core::LiveSource::replay((pathOf(*options.replayCase) / "reference.jsonl").string())
                : client_core::LiveSource::cloud();
        values.set<MeetingSyncClient>(MeetingSyncClient::live(provider, baseURL, source));
        values.set<AccountClient>(AccountClient::live(baseURL, provider));
    }
    // 3. A ready update.
    if (options.updateReady) values.set<UpdaterClient>(quietUpdater(options.updateReady));
    // 4. The development sign-in, made at launch when no session is stored.
    if (options.devLogin) {
        values.set<DevLoginKey>(options.devLogin->toStdString());
        values.set<DevLoginFirstAccessKey>(options.firstAccess);
    }
    // 5. The replayed capture; its start reads meetingSync as the live one does.
    if (options.replayCase) {
        const std::filesystem::path folder = pathOf(*options.replayCase);
        auto engine = std::make_shared<LiveAudioCapture>(
            [folder](const CaptureSink& sink) { return ReplayCapture::captures(sink, folder); });
        values.set<AudioCaptureClient>(AudioCaptureClient::over(engine));
    }
}

#endif
