#include "Recording/SoundSettingsClient.hpp"

#include "App/Log.hpp"

#include <feature/dependencies.hpp>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

const Log::Logger& recordingLog() {
    static const Log::Logger logger("recording");
    return logger;
}

}  // namespace

std::optional<std::vector<std::string>> SoundSettingsClient::command(
    const std::function<std::string(const std::string& program)>& findProgram) {
    const std::vector<std::vector<std::string>> candidates = {{"gnome-control-center", "sound"},
                                                              {"pavucontrol"}};
    for (const auto& candidate : candidates) {
        const std::string path = findProgram(candidate.front());
        if (path.empty()) continue;
        std::vector<std::string> found = candidate;
        found.front() = path;
        return found;
    }
    return std::nullopt;
}

SoundSettingsClient SoundSettingsClient::liveValue() {
    return {[](AudioChannel channel) {
        const auto found = command([](const std::string& program) {
            return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        });
        if (!found) {
            recordingLog().notice("no sound settings to open for the {} permission",
                                  Log::pub(channelName(channel)));
            return;
        }
        QStringList arguments;
        for (std::size_t i = 1; i < found->size(); ++i) arguments << QString::fromStdString((*found)[i]);
        const QString program = QString::fromStdString(found->front());
        if (!QProcess::startDetached(program, arguments)) {
            recordingLog().error("the sound settings did not open: {} failed to start", Log::pub(program));
            return;
        }
        recordingLog().info("opened the sound settings for the {} permission",
                            Log::pub(channelName(channel)));
    }};
}

SoundSettingsClient SoundSettingsClient::testValue() {
    return {feature::unimplemented<void(AudioChannel)>("SoundSettingsClient.open")};
}
