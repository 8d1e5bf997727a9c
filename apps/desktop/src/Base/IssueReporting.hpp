// Reports faults that a test must notice, such as a test client's operation that nobody overrode. One hook
// serves the application and the feature library (feature::reportIssue): the application logs issues at error
// level, tests install a reporter that fails the running test. Whether a test reporter was ever installed is
// also how the process knows that it runs under a test runner.
#pragma once

#include "feature/issues.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace IssueReporting {

using Reporter = std::function<void(std::string_view message)>;

void report(std::string_view message);
// Reports "Unimplemented: Client.operation".
void reportUnimplemented(std::string_view operation);

// Installs the test runner's reporter for the rest of the process; from then on runsUnderTestRunner() is
// true.
void installTestReporter(Reporter reporter);
// The application's reporter: every issue goes to the log at error level (category "issues").
void installLogReporter();
bool runsUnderTestRunner();

// While alive, issues are collected here instead of reaching the installed reporter.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> issues() const;

  private:
    feature::IssueCapture capture_;
};

}  // namespace IssueReporting
