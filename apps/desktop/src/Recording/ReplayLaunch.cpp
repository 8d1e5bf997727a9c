#include "ReplayLaunch.hpp"

#ifdef PELMOSET_DEV_MODE

#include "Account/AccountClient.hpp"
#include "App/AppDependencies.hpp"
#include "AudioCaptureClient.hpp"
#include "ReplayCapture.hpp"
#include "Reminders/ReminderStoreClient.hpp"
#include "Storage/MeetingStoreClient.hpp"
#include "Sync/MeetingSyncClient.hpp"
#include "Updates/UpdaterClient.hpp"

#include <QFileInfo>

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

void ReplayLaunch::apply(const LaunchOptions& options, feature::DependencyValues& values) {
    // 1. The data folder.
    StoreProvider provider = MeetingStoreClient::storeProvider();
    if (options.dataDir) {
        const std::filesystem::path folder = pathOf(*options.dataDir);
        provider = folderProvider(folder);
        values.set<MeetingStoreClient>(MeetingStoreClient::live(provider));
        values.set<ReminderStoreClient>(ReminderStoreClient::live(provider));
        values.set<UpdaterClient>(quietUpdater(std::nullopt));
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
