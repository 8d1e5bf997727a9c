#include "Permissions/PermissionsClient.hpp"

#include "Base/Log.hpp"
#include "Base/SettingsStore.hpp"
#include "Permissions/PermissionsLive.hpp"
#include "Audio/AudioChannel.hpp"
#include "Audio/PipeWireGraph.hpp"
#include "Audio/SoundSettingsClient.hpp"
#include "Audio/SystemAudioProbe.hpp"

#include <feature/dependencies.hpp>
#include <feature/executor.hpp>

#include <QStandardPaths>

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using feature::Task;
using AudioChannel = PermissionsClient::AudioChannel;

const Log::Logger& permissionsClientLog() {
    static const Log::Logger logger("permissions");
    return logger;
}

const char* statusName(PermissionStatus status) {
    constexpr const char* names[] = {"notDetermined", "granted", "denied"};
    return names[static_cast<int>(status)];
}

// One answer, handed from the probe's thread to whoever waits for it.
template <class R>
struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<R> value;

    void set(R r) {
        std::lock_guard lock(mutex);
        value = std::move(r);
        ready.notify_all();
    }
    std::optional<R> wait(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex);
        ready.wait_for(lock, within, [this] { return value.has_value(); });
        return value;
    }
    bool answered() {
        std::lock_guard lock(mutex);
        return value.has_value();
    }
};

// Runs a probe on a thread of its own and gives up on it after `giveUp` (the thread is left to end by
// itself). While a probe has not answered, later reads wait for that one instead of starting another, so a
// service that hangs holds one thread, not one more at every read.
template <class R>
class Probe {
  public:
    std::optional<R> within(const std::function<R()>& work, std::chrono::milliseconds giveUp) {
        std::shared_ptr<Answer<R>> answer;
        {
            std::lock_guard lock(mutex_);
            if (!pending_ || pending_->answered()) {
                pending_ = std::make_shared<Answer<R>>();
                std::thread([answer = pending_, work] {
                    // The kernel keeps 15 characters of "dev.pelmoset.macos.permissions.probe".
                    pthread_setname_np(pthread_self(), "dev.pelmoset.ma");
                    answer->set(work());
                }).detach();
            }
            answer = pending_;
        }
        return answer->wait(giveUp);
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<Answer<R>> pending_;
};

Task<void> awaitProbe(std::shared_ptr<Answer<std::int32_t>> answer) {
    const std::int32_t code = co_await SystemAudioProbe::live().run();
    answer->set(code);
}

// A daemon that holds this client back (connected, never shown the graph) shows no microphone.
bool microphoneVisible() {
    const auto graph = PipeWireGraph::connect(2);
    if (graph->error() != 0 || !graph->settled()) return false;
    return !graph->snapshot()->nodes.empty();
}

std::int32_t systemAudioCode() {
    auto answer = std::make_shared<Answer<std::int32_t>>();
    feature::detach(feature::WorkerPool::shared(), [answer] { return awaitProbe(answer); });
    return *answer->wait(std::chrono::hours(24 * 365));
}

struct Live {
    PermissionsParts parts;
    std::shared_ptr<Probe<bool>> microphoneProbe = std::make_shared<Probe<bool>>();
    std::shared_ptr<Probe<std::int32_t>> systemAudioProbe = std::make_shared<Probe<std::int32_t>>();

    PermissionStatus microphone() const {
        const auto granted = microphoneProbe->within(parts.microphone, parts.giveUp);
        return granted.value_or(false) ? PermissionStatus::granted : PermissionStatus::denied;
    }

    // The probe's code as a status; fails with `unavailable` for any other code or no answer in time.
    PermissionStatus systemAudio() const {
        const auto code = systemAudioProbe->within(parts.systemAudio, parts.giveUp);
        if (!code) {
            permissionsClientLog().error("the system audio probe failed: it did not answer within {} ms",
                                         Log::pub(static_cast<long long>(parts.giveUp.count())));
            throw PermissionRequestError::unavailable;
        }
        if (*code != 0 && *code != EPERM && *code != EACCES) {
            permissionsClientLog().error("the system audio probe failed: status {}", Log::pub(*code));
            throw PermissionRequestError::unavailable;
        }
        const PermissionStatus status = *code == 0 ? PermissionStatus::granted : PermissionStatus::denied;
        permissionsClientLog().debug("system audio probe: {}", Log::pub(statusName(status)));
        return status;
    }

    bool asked() const { return parts.settings->boolean(QStringLiteral("systemAudioAsked"), false); }

    PermissionStatus status(AudioChannel channel) const {
        if (channel == AudioChannel::Mic) return microphone();
        if (!asked()) return PermissionStatus::notDetermined;
        return systemAudio();
    }

    PermissionStatus request(AudioChannel channel) const {
        if (channel == AudioChannel::Mic) {
            const PermissionStatus status = microphone();
            permissionsClientLog().info("microphone permission {}",
                                        Log::pub(status == PermissionStatus::granted ? "granted" : "denied"));
            return status;
        }
        const PermissionStatus status = systemAudio();
        parts.settings->setBoolean(QStringLiteral("systemAudioAsked"), true);
        permissionsClientLog().info("system audio permission: {}", Log::pub(statusName(status)));
        return status;
    }

    // Only the fixed sound-settings programs with their fixed arguments are started.
    void openSettings(AudioChannel channel) const {
        permissionsClientLog().info("opening System Settings for {}", Log::pub(channelName(channel)));
        const auto command = SoundSettingsClient::command(parts.findProgram);
        if (!command) {
            permissionsClientLog().notice("no sound settings to open for {}", Log::pub(channelName(channel)));
            return;
        }
        if (!SoundSettingsClient::start(*command))
            permissionsClientLog().error("the sound settings did not start: {}", Log::pub(command->front()));
    }
};

}  // namespace

PermissionsParts PermissionsParts::standard() {
    PermissionsParts parts;
    parts.settings = &SettingsStore::shared();
    parts.microphone = microphoneVisible;
    parts.systemAudio = systemAudioCode;
    parts.findProgram = [](const std::string& program) {
        return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
    };
    return parts;
}

namespace {

// Coroutines of their own, not lambdas: a frame keeps its arguments, never a closure that may be gone.
Task<PermissionStatus> statusOf(std::shared_ptr<const Live> live, AudioChannel channel) {
    auto read = [live, channel] { return live->status(channel); };
    co_return co_await feature::blocking(read);
}

Task<PermissionStatus> requestOf(std::shared_ptr<const Live> live, AudioChannel channel) {
    auto ask = [live, channel] { return live->request(channel); };
    co_return co_await feature::blocking(ask);
}

Task<void> openSettingsOf(std::shared_ptr<const Live> live, AudioChannel channel) {
    live->openSettings(channel);
    co_return;
}

}  // namespace

PermissionsClient livePermissions(PermissionsParts parts) {
    auto live = std::make_shared<const Live>(Live{std::move(parts)});
    return {
        [live](AudioChannel channel) { return statusOf(live, channel); },
        [live](AudioChannel channel) { return requestOf(live, channel); },
        [live](AudioChannel channel) { return openSettingsOf(live, channel); },
    };
}

PermissionsClient PermissionsClient::liveValue() {
    static const PermissionsClient client = livePermissions(PermissionsParts::standard());
    return client;
}

PermissionsClient PermissionsClient::testValue() {
    using feature::unimplemented;
    return {
        unimplemented<Task<PermissionStatus>(AudioChannel)>("PermissionsClient.status"),
        unimplemented<Task<PermissionStatus>(AudioChannel)>("PermissionsClient.request"),
        unimplemented<Task<void>(AudioChannel)>("PermissionsClient.openSettings"),
    };
}
