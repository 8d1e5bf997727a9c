// Makes every issue the feature library reports a test failure (an IssueCapture still takes them first).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "feature/issues.hpp"

namespace feature::testing {

inline const bool issuesFailTests = [] {
    setIssueReporter([](std::string_view message) { ADD_FAILURE() << std::string(message); });
    return true;
}();

}  // namespace feature::testing
