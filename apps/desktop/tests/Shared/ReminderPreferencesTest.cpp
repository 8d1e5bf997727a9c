// The reminder preferences over a temporary settings file: defaults, the stored forms, and what a
// hand-edited file reads as.
#include "Base/SettingsStore.hpp"
#include "Shared/ReminderPreferencesClient.hpp"

#include <feature/issues.hpp>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ReminderPreferencesTest : public ::testing::Test {
  protected:
    QString path() const { return dir_.filePath(QStringLiteral("settings.json")); }
    // A settings file as a person might have edited it.
    void writeFile(const QByteArray& json) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QTemporaryDir dir_;
};

TEST_F(ReminderPreferencesTest, AFreshInstallationReadsTheDefaults) {
    SettingsStore settings(path());
    const auto prefs = ReminderPreferencesClient::live(settings);
    EXPECT_EQ(prefs.noticeTime(), DateComponents::hm(9, 0));
    EXPECT_TRUE(prefs.suggestionNotices());
    EXPECT_FALSE(prefs.clockCheckedAt());
}

TEST_F(ReminderPreferencesTest, WritesStoreMinutesAFlagAndADate) {
    {
        SettingsStore settings(path());
        const auto prefs = ReminderPreferencesClient::live(settings);
        prefs.setNoticeTime(DateComponents::hm(17, 45));
        EXPECT_EQ(settings.number(QStringLiteral("reminders.noticeMinutes")), 1065);
        prefs.setNoticeTime(DateComponents{{}, {}, {}, 8, {}});
        EXPECT_EQ(settings.number(QStringLiteral("reminders.noticeMinutes")), 480);
        prefs.setNoticeTime(DateComponents{});
        EXPECT_EQ(prefs.noticeTime(), DateComponents::hm(0, 0));
        prefs.setNoticeTime(DateComponents::hm(17, 45));
        prefs.setSuggestionNotices(false);
        prefs.setClockCheckedAt(feature::Date{1'781'000'000.5});
        prefs.setClockCheckedAt(feature::Date{1'781'006'400.25});
    }
    SettingsStore reopened(path());
    const auto prefs = ReminderPreferencesClient::live(reopened);
    EXPECT_EQ(prefs.noticeTime(), DateComponents::hm(17, 45));
    EXPECT_FALSE(prefs.suggestionNotices());
    ASSERT_TRUE(prefs.clockCheckedAt());
    EXPECT_DOUBLE_EQ(prefs.clockCheckedAt()->seconds, 1'781'006'400.25);
}

TEST_F(ReminderPreferencesTest, StoredValuesThatAreNoMinuteOfTheDayReadAsNine) {
    const struct {
        const char* stored;
        DateComponents reads;
    } cases[] = {
        {"600.0", DateComponents::hm(10, 0)},  {"600.5", DateComponents::hm(9, 0)},
        {"\"600\"", DateComponents::hm(9, 0)}, {"0", DateComponents::hm(0, 0)},
        {"1439", DateComponents::hm(23, 59)},  {"1440", DateComponents::hm(9, 0)},
        {"-5", DateComponents::hm(9, 0)},      {"1e300", DateComponents::hm(9, 0)},
        {"true", DateComponents::hm(9, 0)},
    };
    for (const auto& c : cases) {
        writeFile(QByteArray(R"({"reminders.noticeMinutes": )") + c.stored +
                  R"(, "reminders.suggestionNotices": "no", "reminders.clockCheckedAt": 12})");
        SettingsStore settings(path());
        const auto prefs = ReminderPreferencesClient::live(settings);
        EXPECT_EQ(prefs.noticeTime(), c.reads) << c.stored;
        EXPECT_TRUE(prefs.suggestionNotices()) << "a text is no flag";
        EXPECT_FALSE(prefs.clockCheckedAt()) << "a number is no date";
    }
}

TEST_F(ReminderPreferencesTest, TheTestValueReportsEachOperationAndAnswersTheDefaults) {
    const auto prefs = ReminderPreferencesClient::testValue();
    feature::IssueCapture issues;
    EXPECT_EQ(prefs.noticeTime(), DateComponents::hm(9, 0));
    EXPECT_TRUE(prefs.suggestionNotices());
    EXPECT_FALSE(prefs.clockCheckedAt());
    prefs.setNoticeTime(DateComponents::hm(8, 0));
    prefs.setSuggestionNotices(false);
    prefs.setClockCheckedAt(feature::Date{1});
    EXPECT_EQ(issues.messages(), (std::vector<std::string>{
                                     "Unimplemented: ReminderPreferencesClient.noticeTime",
                                     "Unimplemented: ReminderPreferencesClient.suggestionNotices",
                                     "Unimplemented: ReminderPreferencesClient.clockCheckedAt",
                                     "Unimplemented: ReminderPreferencesClient.setNoticeTime",
                                     "Unimplemented: ReminderPreferencesClient.setSuggestionNotices",
                                     "Unimplemented: ReminderPreferencesClient.setClockCheckedAt",
                                 }));
}

}  // namespace
