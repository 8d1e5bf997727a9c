// One hook through which the library reports misuse and test failures: unimplemented dependencies,
// test-store mismatches, effects that fail. The application logs these at error level; tests fail on them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace feature {

using IssueReporter = std::function<void(std::string_view message)>;

// Reports one issue through the installed reporter (standard error when none is installed). Any thread.
void reportIssue(std::string_view message);

// Installs the reporter and returns the one it replaces.
IssueReporter setIssueReporter(IssueReporter reporter);

// Collects the issues reported while it lives instead of passing them on: for tests that a failure is
// reported.
class IssueCapture {
  public:
    IssueCapture();
    ~IssueCapture();
    IssueCapture(const IssueCapture&) = delete;
    IssueCapture& operator=(const IssueCapture&) = delete;

    std::vector<std::string> messages() const;
    // True when some captured message contains `text`.
    bool contains(std::string_view text) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    IssueReporter previous_;
};

}  // namespace feature
