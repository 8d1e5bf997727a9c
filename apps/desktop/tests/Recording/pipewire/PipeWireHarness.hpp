// What the tests against the private PipeWire of scripts/test-services share: whether it runs, fake
// programs (copies of pw-cat under an application's binary name, so that their client carries that
// application.process.binary), tone files, commands, and a reader of a feature stream with a time-out.
#pragma once

#include "RunTask.hpp"

#include <feature/async_stream.hpp>
#include <feature/cancel.hpp>
#include <feature/executor.hpp>
#include <feature/task.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pipewire_test {

inline bool available() {
    const char* flag = std::getenv("PELMOSET_PIPEWIRE");
    return flag != nullptr && std::string(flag) == "1";
}

#define SKIP_WITHOUT_PIPEWIRE()                                          \
    if (!pipewire_test::available())                                     \
    GTEST_SKIP() << "no private PipeWire (scripts/test-services starts " \
                    "one)"

// A temporary folder, removed with its contents.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmoset-pw-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// A program we start and stop by its pid.
class Process {
  public:
    // `env`: NAME=value entries added to ours.
    Process(const std::filesystem::path& program, std::vector<std::string> args,
            std::vector<std::string> env = {}) {
        std::vector<char*> envp;
        for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // None of our descriptors: a child that held the test server's listening socket kept accepting
        // connections for a server already stopped.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (posix_spawn(&pid_, name.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// The exit status of a command run to its end.
inline int run(const std::filesystem::path& program, std::vector<std::string> args) {
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const int spawned = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// pw-cat copied under the given name into `dir`: its client's application.process.binary is that name.
inline std::filesystem::path fakeApp(const std::filesystem::path& dir, const std::string& name) {
    const auto copy = dir / name;
    std::filesystem::copy_file("/usr/bin/pw-cat", copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    return copy;
}

// A 48 kHz mono float file of a sine tone.
inline void writeTone(const std::filesystem::path& file, double frequency, float amplitude, double seconds) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr);
    std::vector<float> samples(static_cast<std::size_t>(seconds * 48000));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            amplitude * static_cast<float>(std::sin(2 * M_PI * frequency * static_cast<double>(i) / 48000));
    }
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(out);
}

// A file's frames as mono.
inline std::vector<float> readMono(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) return {};
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(in, frames.data(), info.frames);
    sf_close(in);
    // The channels' average, as the capture makes mono.
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> mono(static_cast<std::size_t>(info.frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += frames[i * channels + c];
        mono[i] = sum / static_cast<float>(channels);
    }
    return mono;
}

inline double rmsDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? -200 : 10 * std::log10(sum / static_cast<double>(samples.size()) + 1e-20);
}

// Waits until `done()` holds, checking every 20 ms.
template <class Done>
bool eventually(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Consumes a feature stream on a thread of its own and hands its values over with a time-out; the stream
// ends (its consumer cancelled) when the reader goes.
template <class T>
class StreamReader {
  public:
    explicit StreamReader(feature::AsyncStream<T> stream) : cancel_(feature::CancelState::make()) {
        auto shared = std::make_shared<feature::AsyncStream<T>>(std::move(stream));
        thread_ = std::thread([this, shared]() mutable {
            feature::ManualExecutor& executor = testExecutor();
            auto ctx = std::make_shared<feature::TaskContext>();
            ctx->executor = &executor;
            ctx->cancel = cancel_;
            bool done = false;
            feature::spawn(
                ctx,
                [this, shared]() -> feature::Task<void> {
                    while (auto value = co_await shared->next()) {
                        std::lock_guard lock(mutex_);
                        values_.push_back(std::move(*value));
                        ready_.notify_all();
                    }
                },
                [&done](std::exception_ptr) { done = true; });
            executor.runUntil([&] { return done; }, std::chrono::minutes(5));
            shared.reset();
            std::lock_guard lock(mutex_);
            ended_ = true;
            ready_.notify_all();
        });
    }
    ~StreamReader() {
        cancel_->cancel();
        thread_.join();
    }

    std::optional<T> next(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [this] { return !values_.empty() || ended_; });
        if (values_.empty()) return std::nullopt;
        T value = std::move(values_.front());
        values_.pop_front();
        return value;
    }
    // The next value for which `test` holds, skipping the others.
    template <class Test>
    std::optional<T> nextWhere(Test test, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            auto value = next(left);
            if (!value) return std::nullopt;
            if (test(*value)) return value;
        }
    }

  private:
    std::shared_ptr<feature::CancelState> cancel_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> values_;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace pipewire_test
