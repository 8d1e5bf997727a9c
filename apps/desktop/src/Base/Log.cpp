#include "Log.hpp"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <systemd/sd-journal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

namespace Log {
namespace {

// Standard error through spdlog; the journal gets the subsystem and category as fields of their own.
spdlog::logger& standardError() {
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto made =
            std::make_shared<spdlog::logger>("pelmoset", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        made->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
        made->set_level(spdlog::level::trace);
        return made;
    }();
    return *logger;
}

// The level asked for by PELMOSET_LOG_LEVEL, if any.
std::optional<Level> askedLevel() {
    const char* asked = std::getenv("PELMOSET_LOG_LEVEL");
    if (asked == nullptr) return std::nullopt;
    for (const Level level : {Level::error, Level::defaultLevel, Level::info, Level::debug})
        if (levelName(level) == asked) return level;
    return std::nullopt;
}

std::atomic<int>& standardErrorLevel() {
    static std::atomic<int> level{static_cast<int>(askedLevel().value_or(Level::debug))};
    return level;
}

std::mutex& capturesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Capture*>& captures() {
    static std::vector<Capture*> list;
    return list;
}

}  // namespace

int journalPriority(Level level) {
    switch (level) {
        case Level::error:
            return 3;
        case Level::defaultLevel:
            return 5;
        case Level::info:
            return 6;
        case Level::debug:
            return 7;
    }
    return 5;
}

std::string_view levelName(Level level) {
    switch (level) {
        case Level::error:
            return "error";
        case Level::defaultLevel:
            return "default";
        case Level::info:
            return "info";
        case Level::debug:
            return "debug";
    }
    return "default";
}

void setStandardErrorLevel(Level fallback) {
    standardErrorLevel().store(static_cast<int>(askedLevel().value_or(fallback)));
}

void write(Level level, std::string_view category, std::string message) {
    const Record record{level, std::string(kSubsystem), std::string(category), std::move(message)};
    if (static_cast<int>(level) <= standardErrorLevel().load())
        standardError().log(spdlog::level::info, "{} [{}:{}] {}", levelName(level), record.subsystem,
                            record.category, record.message);
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%d", journalPriority(level),
                    "SYSLOG_IDENTIFIER=pelmoset", "PELMOSET_SUBSYSTEM=%s", record.subsystem.c_str(),
                    "PELMOSET_CATEGORY=%s", record.category.c_str(), nullptr);
    std::lock_guard lock(capturesMutex());
    for (Capture* capture : captures()) capture->add(record);
}

struct Capture::State {
    mutable std::mutex mutex;
    std::vector<Record> records;
};

Capture::Capture() : state_(std::make_unique<State>()) {
    std::lock_guard lock(capturesMutex());
    captures().push_back(this);
}

Capture::~Capture() {
    {
        std::lock_guard lock(capturesMutex());
        auto& list = captures();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Capture::add(const Record& record) {
    std::lock_guard lock(state_->mutex);
    state_->records.push_back(record);
}

std::vector<Record> Capture::records() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::vector<std::string> Capture::messages(std::string_view category) const {
    std::vector<std::string> found;
    for (const Record& record : records())
        if (record.category == category) found.push_back(record.message);
    return found;
}

bool Capture::contains(std::string_view category, std::string_view message) const {
    const auto found = messages(category);
    return std::find(found.begin(), found.end(), message) != found.end();
}

}  // namespace Log
