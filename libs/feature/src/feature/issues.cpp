#include "feature/issues.hpp"

#include <cstdio>

namespace feature {
namespace {

std::mutex& reporterMutex() {
    static std::mutex m;
    return m;
}

IssueReporter& reporter() {
    static IssueReporter r;
    return r;
}

}  // namespace

void reportIssue(std::string_view message) {
    IssueReporter r;
    {
        std::lock_guard lock(reporterMutex());
        r = reporter();
    }
    if (r) {
        r(message);
    } else {
        std::fprintf(stderr, "feature issue: %.*s\n", static_cast<int>(message.size()), message.data());
    }
}

IssueReporter setIssueReporter(IssueReporter next) {
    std::lock_guard lock(reporterMutex());
    IssueReporter previous = std::move(reporter());
    reporter() = std::move(next);
    return previous;
}

IssueCapture::IssueCapture() {
    previous_ = setIssueReporter([this](std::string_view message) {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(message);
    });
}

IssueCapture::~IssueCapture() {
    setIssueReporter(std::move(previous_));
}

std::vector<std::string> IssueCapture::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool IssueCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const auto& m : messages_) {
        if (m.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace feature
