#include "IssueReporting.hpp"

#include "Log.hpp"

#include <atomic>
#include <mutex>

namespace IssueReporting {
namespace {

struct Registry {
    std::mutex mutex;
    Reporter reporter;
    Capture* capture = nullptr;
    std::vector<std::pair<Capture*, std::string>> captured;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

std::atomic<bool> testRunner{false};

}  // namespace

void report(std::string_view message) {
    Reporter reporter;
    {
        std::lock_guard lock(registry().mutex);
        if (registry().capture != nullptr) {
            registry().captured.emplace_back(registry().capture, std::string(message));
            return;
        }
        reporter = registry().reporter;
    }
    if (reporter) {
        reporter(message);
        return;
    }
    Log::Logger("issues").error("{}", Log::pub(message));
}

void reportUnimplemented(std::string_view operation) {
    report("Unimplemented: " + std::string(operation));
}

void installTestReporter(Reporter reporter) {
    std::lock_guard lock(registry().mutex);
    registry().reporter = std::move(reporter);
    testRunner.store(true);
}

bool runsUnderTestRunner() {
    return testRunner.load();
}

Capture::Capture() {
    std::lock_guard lock(registry().mutex);
    outer_ = registry().capture;
    registry().capture = this;
}

Capture::~Capture() {
    std::lock_guard lock(registry().mutex);
    registry().capture = outer_;
    std::erase_if(registry().captured, [this](const auto& entry) { return entry.first == this; });
}

std::vector<std::string> Capture::issues() const {
    std::lock_guard lock(registry().mutex);
    std::vector<std::string> found;
    for (const auto& [owner, message] : registry().captured)
        if (owner == this) found.push_back(message);
    return found;
}

}  // namespace IssueReporting
