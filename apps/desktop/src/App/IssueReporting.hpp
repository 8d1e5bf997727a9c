// Reports faults that a test must notice, such as a test client's operation that nobody overrode. Tests
// install a reporter that fails the running test; without one an issue is logged. Whether a test reporter was
// ever installed is also how the process knows that it runs under a test runner.
#pragma once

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
    Capture* outer_;
};

}  // namespace IssueReporting
