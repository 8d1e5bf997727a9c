#include "IssueReporting.hpp"

#include "Log.hpp"

#include <atomic>

namespace IssueReporting {
namespace {

std::atomic<bool> testRunner{false};

}  // namespace

void report(std::string_view message) {
    feature::reportIssue(message);
}

void reportUnimplemented(std::string_view operation) {
    report("Unimplemented: " + std::string(operation));
}

void installTestReporter(Reporter reporter) {
    testRunner.store(true);
    feature::setIssueReporter(std::move(reporter));
}

void installLogReporter() {
    feature::setIssueReporter(
        [](std::string_view message) { Log::Logger("issues").error("{}", Log::pub(message)); });
}

bool runsUnderTestRunner() {
    return testRunner.load();
}

Capture::Capture() = default;
Capture::~Capture() = default;

std::vector<std::string> Capture::issues() const {
    return capture_.messages();
}

}  // namespace IssueReporting
