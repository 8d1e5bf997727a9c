// The session and connection banners offscreen: what each status draws and what the buttons call.
#include "Design/SessionBanners.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

TEST(SessionBanners, TheConnectionBannerDrawsOnlyForUnavailableAndOutdated) {
    using Status = client_core::RemoteStatus;
    struct Row {
        Status status;
        const char* button;  // the one button, or none
    };
    const Row rows[] = {{Status::Available, nullptr},
                        {Status::Unavailable, nullptr},
                        {Status::Outdated, "remoteBannerUpdate"},
                        {Status::SessionEnded, nullptr},
                        {Status::Disconnected, nullptr},
                        {Status::AccountDeleted, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.status));
        int updates = 0;
        QWidget page;  // as the home page holds it
        RemoteBanner& banner = *new RemoteBanner(
            row.status, [&] { ++updates; }, &page);
        page.show();
        const bool draws = RemoteBanner::shows(row.status);
        EXPECT_EQ(banner.isVisible(), draws);
        EXPECT_EQ(banner.objectName(), draws ? QStringLiteral("remoteBanner") : QString());
        const auto buttons = banner.findChildren<QAbstractButton*>();
        ASSERT_EQ(buttons.size(), row.button ? 1 : 0);  // never a close button
        if (!row.button) continue;
        EXPECT_EQ(buttons[0]->objectName(), QString::fromLatin1(row.button));
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        EXPECT_EQ(updates, 1);
    }
}

TEST(SessionBanners, TheSessionBannerOffersSignInOnce) {
    int signIns = 0;
    SessionBanner banner([&] { ++signIns; });
    banner.show();
    EXPECT_EQ(banner.objectName(), QStringLiteral("sessionBanner"));
    const auto buttons = banner.findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->objectName(), QStringLiteral("sessionBannerSignIn"));
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Sign in"));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(signIns, 1);
}

// A build that cannot update itself gets no "Update" button that does nothing: the outdated banner says where
// a newer build comes from instead.
TEST(SessionBanners, AnOutdatedBuildWithoutAnUpdaterPointsToThePackageManager) {
    QWidget page;
    RemoteBanner& banner = *new RemoteBanner(client_core::RemoteStatus::Outdated, {}, &page);
    page.show();
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(banner.findChildren<QAbstractButton*>().empty());
    QStringList texts;
    for (const QLabel* label : banner.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("package manager"))) << texts.join(' ').toStdString();
}
