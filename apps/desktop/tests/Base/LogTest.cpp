// The app log: private arguments hidden, levels as journal priorities, records seen by a capture.
#include "Base/BundleInfo.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

TEST(AppLog, PrivateArgumentsAreHiddenPublicOnesShown) {
    Log::Capture log;
    const Log::Logger storage("storage");
    storage.error("storage failure: unexpected {}", std::string("disk I/O error at /home/ana"));
    storage.notice("opened {} in {} ms", Log::pub("pelmoset.sqlite"), Log::pub(12));
    storage.info("{} and {}", Log::pub(QStringLiteral("shown")), QStringLiteral("hidden"));
    const auto records = log.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "storage failure: unexpected <private>");
    EXPECT_EQ(records[1].message, "opened pelmoset.sqlite in 12 ms");
    EXPECT_EQ(records[2].message, "shown and <private>");
    EXPECT_EQ(records[0].subsystem, "dev.pelmoset.macos");
    EXPECT_EQ(records[0].category, "storage");
    EXPECT_EQ(records[0].level, Log::Level::error);
    EXPECT_EQ(records[1].level, Log::Level::defaultLevel);
}

TEST(AppLog, LevelsAreJournalPriorities) {
    EXPECT_EQ(Log::journalPriority(Log::Level::error), 3);
    EXPECT_EQ(Log::journalPriority(Log::Level::defaultLevel), 5);
    EXPECT_EQ(Log::journalPriority(Log::Level::info), 6);
    EXPECT_EQ(Log::journalPriority(Log::Level::debug), 7);
}

TEST(AppLog, CapturesNestAndStopWhenGone) {
    Log::Capture outer;
    {
        Log::Capture inner;
        Log::Logger("app").info("one");
        EXPECT_EQ(inner.messages("app"), std::vector<std::string>{"one"});
    }
    Log::Logger("app").info("two");
    EXPECT_EQ(outer.messages("app"), (std::vector<std::string>{"one", "two"}));
}

// What reaches standard error: the levels up to the one set, PELMOSET_LOG_LEVEL first when it names one;
// captures get every level either way.
TEST(AppLog, StandardErrorTakesTheLevelsUpToTheOneAskedFor) {
    const std::optional<std::string> before =
        std::getenv("PELMOSET_LOG_LEVEL") ? std::optional<std::string>(std::getenv("PELMOSET_LOG_LEVEL"))
                                          : std::nullopt;
    struct Case {
        const char* asked;  // PELMOSET_LOG_LEVEL, unset when null
        Log::Level fallback;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> every{"error", "default", "info", "debug"};
    const Case cases[] = {
        {nullptr, Log::Level::info, {"error", "default", "info"}},
        {nullptr, Log::Level::debug, every},
        {nullptr, Log::Level::error, {"error"}},
        {"debug", Log::Level::info, every},
        {"default", Log::Level::debug, {"error", "default"}},
        {"loud", Log::Level::info, {"error", "default", "info"}},  // not a level: the fallback holds
    };
    for (const Case& c : cases) {
        if (c.asked)
            setenv("PELMOSET_LOG_LEVEL", c.asked, 1);
        else
            unsetenv("PELMOSET_LOG_LEVEL");
        Log::setStandardErrorLevel(c.fallback);
        Log::Capture log;
        testing::internal::CaptureStderr();
        const Log::Logger app("app");
        app.error("line at error");
        app.notice("line at default");
        app.info("line at info");
        app.debug("line at debug");
        const std::string written = testing::internal::GetCapturedStderr();
        const std::string what = std::string(c.asked ? c.asked : "unset") + ", fallback " +
                                 std::string(Log::levelName(c.fallback));
        for (const std::string& level : every) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), level) != c.shown.end();
            EXPECT_EQ(written.find(level + " [dev.pelmoset.macos:app] line at " + level) != std::string::npos,
                      shown)
                << what << ": " << level << " in\n"
                << written;
        }
        EXPECT_EQ(log.records().size(), 4u) << what;
    }
    if (before)
        setenv("PELMOSET_LOG_LEVEL", before->c_str(), 1);
    else
        unsetenv("PELMOSET_LOG_LEVEL");
    Log::setStandardErrorLevel(Log::Level::debug);
}

TEST(AppIssueReporting, ACaptureTakesIssuesAndTheRunnerIsKnown) {
    EXPECT_TRUE(IssueReporting::runsUnderTestRunner());
    IssueReporting::Capture issues;
    IssueReporting::reportUnimplemented("UpdaterClient.start");
    EXPECT_EQ(issues.issues(), std::vector<std::string>{"Unimplemented: UpdaterClient.start"});
}

TEST(AppBundleInfo, DevelopmentBuildsFallBackToLoopback) {
    BundleInfo none;
#ifdef PELMOSET_DEV_MODE
    EXPECT_EQ(none.coreAPIURLOrFallback(), "http://127.0.0.1:8080");
    EXPECT_EQ(none.webURLOrFallback(), "http://127.0.0.1:3000");
#else
    EXPECT_EQ(none.coreAPIURLOrFallback(), "");
#endif
    EXPECT_EQ(none.versionOrZero(), "0");
    BundleInfo set{"2.1", "https://api.example.test", std::nullopt, std::nullopt};
    EXPECT_EQ(set.coreAPIURLOrFallback(), "https://api.example.test");
    EXPECT_EQ(BundleInfo::main().versionOrZero(), "0.1.0");
}
