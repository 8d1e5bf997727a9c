// The home page's motion on a real root store: a banner comes fading in as its place opens and goes fading
// out as it closes, the empty home and the meeting list cross over the same way, a moving banner takes its
// click, and reduced motion makes every curve a 0.15 s ease.
#include "RootDerivedFixtures.hpp"
#include "Design/Motion.hpp"
#include "App/RootHomePages.hpp"
#include "Home/HomeParts.hpp"
#include "ReducingRootStore.hpp"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

using namespace rootfix;
using State = AppFeature::State;

State signedInWithNotes() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    s.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true)});
    s.accountStatus = AppFeature::AccountStatus::ready;
    s.meetings = feature::IdentifiedArray<Meeting>({meeting(30, 1, std::nullopt, 1'796'000'000)});
    return s;
}

PageEnvironment environment(bool reduced) {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return feature::Date{1'796'000'100}; }, feature::Calendar(options), feature::Locale{"en_US"},
            [reduced] { return reduced; }};
}

const QVariantAnimation* motionOf(const QWidget* widget) {
    for (const auto* animation :
         widget->findChildren<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly))
        if (animation->state() == QAbstractAnimation::Running) return animation;
    return nullptr;
}

bool settled(QWidget* widget) {
    return QTest::qWaitFor([widget] { return !Motion::isMoving(widget); }, 3000);
}

TEST(HomeMotion, BannersAndTheContentComeAndGoWithTheirMotionAndTakeClicksMeanwhile) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        viewfix::ReducingRootStore root(signedInWithNotes());
        HomeView view(RootHomePages::homePage(root.store()), environment(reduced));
        view.resize(800, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_TRUE(view.banners().empty());
        // The first render stands still.
        EXPECT_FALSE(Motion::isMoving(view.sections()));

        root.store().send(AppFeature::RemoteStatusChanged{client_core::RemoteStatus::SessionEnded});
        ASSERT_EQ(view.banners().size(), 1u);
        QPointer<QWidget> banner = view.banners().front();
        ASSERT_TRUE(Motion::isMoving(banner));
        const QVariantAnimation* arriving = motionOf(banner);
        ASSERT_NE(arriving, nullptr);
        EXPECT_EQ(arriving->duration(), reduced ? 150 : 300);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(banner->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_LT(fade->opacity(), 1.0);

        // Moving, it takes its click: the sign-in opens and the new-note button is disabled by the reducer.
        QTest::qWait(40);
        auto* signIn = banner->findChild<QAbstractButton*>(QStringLiteral("sessionBannerSignIn"));
        ASSERT_NE(signIn, nullptr);
        ASSERT_TRUE(Motion::isMoving(banner));
        signIn->click();
        EXPECT_TRUE(root.state().signIn.has_value());

        ASSERT_TRUE(settled(banner));
        EXPECT_EQ(banner->graphicsEffect(), nullptr);
        EXPECT_EQ(banner->maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_GT(banner->height(), 20);

        // It goes: still on screen while it fades and closes, then gone.
        root.change([](State& s) {
            s.accountStatus = AppFeature::AccountStatus::ready;
            s.remoteStatus = client_core::RemoteStatus::Available;
        });
        EXPECT_TRUE(view.banners().empty());
        ASSERT_FALSE(banner.isNull());
        EXPECT_TRUE(Motion::isMoving(banner));
        EXPECT_TRUE(QTest::qWaitFor([&] { return banner.isNull(); }, 3000));

        // The last note goes: the empty home comes in while the list goes, and each ends where it stands.
        root.change([](State& s) { s.meetings = {}; });
        EXPECT_TRUE(Motion::isMoving(view.emptyHome()));
        EXPECT_TRUE(Motion::isMoving(view.sections()));
        ASSERT_TRUE(settled(view.emptyHome()));
        ASSERT_TRUE(settled(view.sections()));
        EXPECT_TRUE(view.emptyHome()->isVisible());
        EXPECT_FALSE(view.sections()->isVisible());
        EXPECT_EQ(view.emptyHome()->graphicsEffect(), nullptr);
    }
}

// A list chip's hover eases its fill in and out and a changed count rolls; reduced, each in 0.15 s.
TEST(HomeMotion, AListChipEasesItsHoverFillAndRollsItsCount) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        HomeListChip chip;
        chip.list.id = id(50);
        chip.list.name = "Errands";
        chip.open = 2;
        HomeListButton button([](bool) {}, [](const HomeListChip&) {}, nullptr,
                              [reduced] { return reduced; });
        button.render(chip, false);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        EXPECT_EQ(button.hoverFill(), 0.0);

        button.render(chip, true);
        ASSERT_EQ(button.hoverAnimation()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(button.hoverAnimation()->duration(), reduced ? 150 : 260);
        EXPECT_LT(button.hoverFill(), 1.0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return button.hoverAnimation()->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_DOUBLE_EQ(button.hoverFill(), 1.0);

        button.render(chip, false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return button.hoverAnimation()->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_DOUBLE_EQ(button.hoverFill(), 0.0);

        // A new open reminder on the list rolls its count.
        EXPECT_NE(button.countRoll()->state(), QAbstractAnimation::Running);
        chip.open = 3;
        button.render(chip, false);
        EXPECT_EQ(button.countRoll()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(button.countRoll()->duration(), reduced ? 150 : 260);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return button.countRoll()->state() == QAbstractAnimation::Stopped; }, 2000));
    }
}

}  // namespace
