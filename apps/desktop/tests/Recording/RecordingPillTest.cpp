#include "Recording/CaptureBanners.hpp"
#include "Recording/RecordingPill.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <vector>

namespace {

TEST(RecordingPill, ShowsTheTitleOrNewNoteAndSendsOpenAndStop) {
    int opened = 0;
    int stopped = 0;
    RecordingPill pill([&] { ++opened; }, [&] { ++stopped; });
    struct Row {
        std::string title;
        QString shown;
    };
    const std::vector<Row> rows = {{"", "New note"}, {"  ", "  "}, {"Weekly sync", "Weekly sync"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        pill.render({row.title, feature::Date{0}, 0.5f});
        EXPECT_EQ(pill.titleText(), row.shown);
        bool labelled = false;
        for (QLabel* label : pill.findChildren<QLabel*>()) labelled = labelled || label->text() == row.shown;
        EXPECT_TRUE(labelled);
    }
    pill.show();
    QTest::mouseClick(pill.findChild<QAbstractButton*>("recordingPill"), Qt::LeftButton);
    QTest::mouseClick(pill.findChild<QAbstractButton*>("recordingPillStop"), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(pill.findChild<QAbstractButton*>("recordingPill")->accessibleName(), "Open the recording");
}

TEST(RecordingPill, LevelBarsGrowWithTheirWeights) {
    const std::vector<std::pair<float, std::vector<qreal>>> rows = {
        {0.0f, {4, 4, 4, 4}},
        {1.0f, {11.2, 16, 13.6, 10}},
    };
    for (const auto& [level, heights] : rows)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(LevelBars::barHeight(level, i), heights[i], 1e-9) << level;
}

TEST(CaptureBanner, ListsTheMicrophoneFirstAndPassesEachRowsChannel) {
    std::vector<AudioChannel> opened;
    CaptureBanner banner([&](AudioChannel channel) { opened.push_back(channel); });
    banner.render({});
    EXPECT_TRUE(banner.isHidden());

    banner.render({AudioChannel::System, AudioChannel::Mic});
    banner.resize(600, banner.sizeHint().height());
    banner.show();
    EXPECT_EQ(banner.rows(), (std::vector<AudioChannel>{AudioChannel::Mic, AudioChannel::System}));
    auto* mic = banner.findChild<QWidget*>("captureBanner.mic");
    auto* system = banner.findChild<QWidget*>("captureBanner.system");
    ASSERT_TRUE(mic && system);
    EXPECT_LT(mic->geometry().top(), system->geometry().top());

    QTest::mouseClick(banner.findChild<QAbstractButton*>("captureBannerOpenSystemSettings"), Qt::LeftButton);
    QTest::mouseClick(banner.findChild<QAbstractButton*>("captureBannerOpenMicSettings"), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<AudioChannel>{AudioChannel::System, AudioChannel::Mic}));

    LiveTranscriptBanner live;
    EXPECT_TRUE(live.isHidden());
    live.render(true);
    EXPECT_FALSE(live.isHidden());
}

}  // namespace
