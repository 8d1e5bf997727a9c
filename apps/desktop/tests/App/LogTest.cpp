// The app log: private arguments hidden, levels as journal priorities, records seen by a capture.
#include "Base/BundleInfo.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"

#include <gtest/gtest.h>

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
