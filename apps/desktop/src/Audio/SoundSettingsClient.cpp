#include "Audio/SoundSettingsClient.hpp"

#include "Base/Log.hpp"

#include <feature/dependencies.hpp>

#include <QStandardPaths>

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace {

const Log::Logger& soundSettingsLog() {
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

bool SoundSettingsClient::start(const std::vector<std::string>& command) {
    if (command.empty()) return false;
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    // Reaped whenever it ends, so that it leaves no zombie behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

SoundSettingsClient SoundSettingsClient::liveValue() {
    return {[](AudioChannel channel) {
        const auto found = command([](const std::string& program) {
            return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
        });
        if (!found) {
            soundSettingsLog().notice("no sound settings to open for the {} permission",
                                      Log::pub(channelName(channel)));
            return;
        }
        if (!start(*found)) {
            soundSettingsLog().error("the sound settings did not open: {} failed to start",
                                     Log::pub(found->front()));
            return;
        }
        soundSettingsLog().info("opened the sound settings for the {} permission",
                                Log::pub(channelName(channel)));
    }};
}

SoundSettingsClient SoundSettingsClient::testValue() {
    return {feature::unimplemented<void(AudioChannel)>("SoundSettingsClient.open")};
}
